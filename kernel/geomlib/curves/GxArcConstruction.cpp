/*
 * Builds an arc in temporary work memory and returns a copy of it allocated in the caller's
 * context. Equal radii take the circular construction and unequal ones the elliptic, and both end
 * in the same copying step.
 */
#include "geomlib/curves/GxArcConstruction.h"

#include <cmath>

#include "geomlib/nurbs/GwConstruction.h"
#include "geomlib/nurbs/GwCurveRecord.h"

GwCurve* GxMakeEllipticArcCurve(GxContext* context, uint32_t dimension, const GxVector3d& origin,
                                const GxVector3d& xAxis, const GxVector3d& yAxis, double rx, double ry,
                                double startAngle, double endAngle, uint16_t kind, GxStatus* status) {
  *status = kGxDegenerate;
  // The negated comparisons also refuse a NaN radius. Only the magnitude is tested, so a radius of
  // -2 passes on to the construction.
  if (!(std::fabs(rx) >= 1e-12) || !(std::fabs(ry) >= 1e-12) || !std::isfinite(rx) || !std::isfinite(ry) ||
      !std::isfinite(startAngle) || !std::isfinite(endAngle)) {
    return nullptr;
  }
  const double centre[3] = {origin.x, origin.y, origin.z};
  const double x[3] = {xAxis.x, xAxis.y, xAxis.z};
  const double y[3] = {yAxis.x, yAxis.y, yAxis.z};
  GwWorkMemory work;
  GwInitWorkMemory(&work);
  GwCurve built;
  GwInitCurve(&built);
  // A circle needs no conversion of its angles.
  const int failed = rx == ry ? GwMakeArc(centre, x, y, rx, startAngle, endAngle, kind, &built, &work)
                              : GwMakeEllipticArc(centre, x, y, rx, ry, startAngle, endAngle, kind, &built, &work);
  GwCurve* curve = nullptr;
  if (failed == 0) {
    // The curve is made planar before it is copied, so that the copy is planar too.
    if (dimension == 2) GwMakeCurvePlanar(&built);
    curve = GwDuplicateCurve(&built, context);
    *status = curve != nullptr ? kGxSuccess : kGxOutOfMemory;
  } else {
    *status = kGxBadArgument;
  }
  // The work memory is released only after the copy has been made, and on failure as well.
  GwFreeWorkMemory(&work);
  return curve;
}
