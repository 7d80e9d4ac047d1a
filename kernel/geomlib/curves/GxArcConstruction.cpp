#include "geomlib/curves/GxArcConstruction.h"

#include <cmath>

#include "geomlib/nurbs/GwCurveRecord.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

GwCurve* GxMakeEllipticArcCurve(GxContext* context, uint32_t dimension, const GxVector3d& origin,
                                const GxVector3d& xAxis, const GxVector3d& yAxis, double rx, double ry,
                                double startAngle, double endAngle, GxStatus* status) {
  *status = kGxDegenerate;
  if (!(std::fabs(rx) >= 1e-12) || !(std::fabs(ry) >= 1e-12) || !std::isfinite(rx) || !std::isfinite(ry) ||
      !std::isfinite(startAngle) || !std::isfinite(endAngle)) {
    return nullptr;
  }
  double sweep = endAngle - startAngle;
  if (sweep > 360.0 || sweep < -360.0) sweep = std::fmod(sweep, 360.0);
  if (sweep <= 0.0) sweep += 360.0;
  const uint32_t segments = sweep <= 91.0 ? 1 : sweep <= 181.0 ? 2 : sweep <= 271.0 ? 3 : 4;
  const uint32_t n = 2 * segments;
  const uint32_t m = n + 3;
  GwCurve* curve = GwAllocCurve(n, 2, m, context);
  if (curve == nullptr) {
    *status = kGxOutOfMemory;
    return nullptr;
  }
  const double start = startAngle * kPi / 180.0;
  const double step = sweep * kPi / 180.0 / segments;
  const double w = std::cos(0.5 * step);
  auto at = [&](double c, double s) { return origin + (rx * c) * xAxis + (ry * s) * yAxis; };
  for (uint32_t i = 0; i <= n; ++i) {
    const double angle = start + 0.5 * step * i;
    GwPoint& p = curve->points->points[i];
    if (i % 2 == 0) {
      const GxVector3d c = at(std::cos(angle), std::sin(angle));
      p = {c.x, c.y, c.z, 1.0};
    } else {
      // The meeting point of the end tangents, weighted.
      const GxVector3d c = at(std::cos(angle) / w, std::sin(angle) / w);
      p = {c.x * w, c.y * w, c.z * w, w};
    }
    if (dimension == 2) p.z = kGwPlanarZ;
  }
  double* knots = curve->knots->knots;
  for (int i = 0; i < 3; ++i) {
    knots[i] = 0.0;
    knots[m - i] = 1.0;
  }
  for (uint32_t s = 1; s < segments; ++s) {
    knots[1 + 2 * s] = knots[2 + 2 * s] = static_cast<double>(s) / segments;
  }
  *status = kGxSuccess;
  return curve;
}
