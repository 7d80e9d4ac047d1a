#pragma once
// The rational quadratic B-spline of an elliptic arc C(θ) = O + rx cos θ X
// + ry sin θ Y from the start to the end angle (degrees): one to four
// segments for sweeps up to 91, 181, 271 and 360 degrees, interior knots
// doubled, knots over [0, 1], weights cos(half the segment's sweep) on the
// middle points. Angles are folded into [0, 360] and an end below the start
// gains a turn.
#include <cstdint>

#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxVector3d.h"
#include "geomlib/nurbs/GwRecords.h"

class GxContext;

// A one-block curve in the context (planar for dimension 2), or null with
// kGxDegenerate for radii below 1e-12 or values that are not finite, or
// kGxOutOfMemory.
GwCurve* GxMakeEllipticArcCurve(GxContext* context, uint32_t dimension, const GxVector3d& origin,
                                const GxVector3d& xAxis, const GxVector3d& yAxis, double rx, double ry,
                                double startAngle, double endAngle, GxStatus* status);
