#pragma once
// Curve tessellation by chord height and angle.
#include "qmkgeom/QmgInterval.h"
#include "tessellation/tessellationi/QmEdgeTessPoint.h"

class QmgCurve;

// The curve (null: -1) over the interval (null: its own) with the chord
// height and the angle in degrees; the output is emptied first. 0 on
// success, else the failure status.
int TessellateCurveWithTolerances(const QmgCurve* curve, const QmgInterval* interval, double chordHeight,
                                  double angleDegrees, QmEdgeTessPointArray& out);
