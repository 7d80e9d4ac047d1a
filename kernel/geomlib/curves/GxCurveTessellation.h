#pragma once
// Step helpers of the curve tessellation.
#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxVector3d.h"

// The longest chord of a circle of the radius whose sagitta stays within
// the chord height and whose ends turn by at most the angle (degrees);
// 1e20 when neither tolerance is above 1e-12.
QM_GEOMLIB_API double GxMaxChordLength(double radius, double chordHeight, double angleDegrees);
// A first parameter step from the point's derivatives: the speed times the
// longest chord of the osculating circle (the speed alone where the curve
// does not bend).
QM_GEOMLIB_API double GxInitialTessellationStep(const GxVector3d derivatives[3], double chordHeight,
                                                double angleDegrees);
