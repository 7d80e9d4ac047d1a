#pragma once
// The rational B-spline of an elliptic arc C(θ) = O + rx cos θ X + ry sin θ
// Y from the start to the end angle (degrees) as a one-block curve in a
// context: kind 2 the rational quadratic (one to four segments for sweeps
// up to 91, 181, 271 and 360 degrees, interior knots doubled, knots over
// [0, 1]), kind 5 one rational quintic piece.
#include <cstdint>

#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxVector3d.h"
#include "geomlib/nurbs/GwRecords.h"

class GxContext;

// Planar for dimension 2; null with kGxDegenerate for radii below 1e-12 or
// values that are not finite, kGxBadArgument when the construction fails,
// or kGxOutOfMemory.
GwCurve* GxMakeEllipticArcCurve(GxContext* context, uint32_t dimension, const GxVector3d& origin,
                                const GxVector3d& xAxis, const GxVector3d& yAxis, double rx, double ry,
                                double startAngle, double endAngle, uint16_t kind, GxStatus* status);
