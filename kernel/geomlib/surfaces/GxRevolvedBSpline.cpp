/*
 * Turns B-spline curves about an axis and sweeps them into rational B-spline surfaces. Both entry
 * points check the axis, read the curve's definition into local arrays, move its control points
 * through one shared rotation helper and return the status of the Create function they end in.
 * Turning keeps the weights and knots; sweeping forms the product of a circular arc in quadratic
 * pieces with the curve's own points and weights.
 */
#include "geomlib/surfaces/GxRevolvedBSpline.h"

#include <cmath>
#include <numbers>

#include "geomlib/base/GxTA.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/surfaces/GxBSplineSurface.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

// p turned about the line (c, k) by the angle in radians, with the
// turning part scaled by the factor (1 for a point of the circle).
GxVector3d Turn(const GxVector3d& p, const GxVector3d& c, const GxVector3d& k, double angle, double factor) {
  const GxVector3d d = p - c;
  // The part along the axis stays put. This projection holds for a k of unit length, which both
  // callers check first.
  const GxVector3d along = Dot(k, d) * k;
  return c + along + factor * (std::cos(angle) * (d - along) + std::sin(angle) * Cross(k, d));
}

bool UnitAxis(const GxVector3d& axis) { return std::isfinite(axis.SquaredLength()) && axis.IsUnit(); }

}  // namespace

GxStatus GxTurnBSplineCurve(GxContext* context, const GxBSplineCurve& curve, const GxVector3d& point,
                            const GxVector3d& axis, double angle, GxBSplineCurve*& turned) {
  if (!UnitAxis(axis) || !std::isfinite(angle)) return kGxBadArgument;
  uint32_t dimension = 0, degree = 0, form = 0, knotType = 0;
  GxTA<GxVector3d> points;
  GxTA<unsigned long> multiplicities;
  GxTA<double> knots, weights;
  GxStatus status = curve.GetDefinition(&dimension, &degree, points, &form, multiplicities, knots, &knotType, weights);
  if (status != kGxSuccess) return status;
  // A rotation is affine, so moving the control points moves the whole curve alike, and the
  // weights and knots stay valid as read.
  for (uint32_t i = 0; i < points.GetCount(); ++i) points[i] = Turn(points[i], point, axis, angle * kDegree, 1.0);
  return GxBSplineCurve::CreateWithMultiplicities(context, 3, degree, points, form, multiplicities, knots, knotType,
                                                  weights.GetCount() > 0 ? &weights : nullptr, nullptr, turned);
}

GxStatus GxRevolveBSplineCurve(GxContext* context, const GxBSplineCurve& curve, const GxVector3d& point,
                               const GxVector3d& axis, double startAngle, double endAngle, uint32_t uvSwapped,
                               GxBSplineSurface*& surface) {
  const double sweep = endAngle - startAngle;
  if (!UnitAxis(axis) || !std::isfinite(startAngle) || !std::isfinite(endAngle) || !(sweep > 1e-9) ||
      sweep > 360.0 + 1e-9)
    return kGxBadArgument;
  uint32_t dimension = 0, degree = 0, form = 0, knotType = 0;
  GxTA<GxVector3d> profile;
  GxTA<unsigned long> profileMultiplicities;
  GxTA<double> profileKnots, profileWeights;
  GxStatus status = curve.GetDefinition(&dimension, &degree, profile, &form, profileMultiplicities, profileKnots,
                                        &knotType, profileWeights);
  if (status != kGxSuccess) return status;
  const uint32_t count = profile.GetCount();
  if (count == 0) return kGxBadArgument;
  // Arcs of at most a quarter turn: 2 n + 1 rational quadratic points.
  const uint32_t arcs = static_cast<uint32_t>(std::ceil(sweep / 90.0 - 1e-9));
  // A sweep of 270 degrees gives 3 arcs with a step of 90, half is 45 degrees in radians, and 7
  // points go around.
  const double step = sweep / arcs, half = step * kDegree / 2;
  const uint32_t around = 2 * arcs + 1;
  GxTA<GxVector3d> points;
  GxTA<double> weights;
  points.SetSize(around * count);
  weights.SetSize(around * count);
  if (points.GetCount() != around * count || weights.GetCount() != around * count) return kGxOutOfMemory;
  for (uint32_t i = 0; i < around; ++i) {
    const bool middle = i % 2 == 1;
    const double angle = (startAngle + (i / 2) * step) * kDegree + (middle ? half : 0.0);
    // Odd rows hold the point where the tangents at the two arc ends meet. For a quarter turn it
    // lies 1.414 times as far from the axis as the circle and weighs 0.707.
    const double factor = middle ? 1.0 / std::cos(half) : 1.0;
    for (uint32_t j = 0; j < count; ++j) {
      // The surface's second direction runs fastest in the net, so the swap changes the stride as
      // well as the order.
      const uint32_t at = uvSwapped != 0 ? j * around + i : i * count + j;
      points[at] = Turn(profile[j], point, axis, angle, factor);
      weights[at] = (middle ? std::cos(half) : 1.0) * (profileWeights.GetCount() > 0 ? profileWeights[j] : 1.0);
    }
  }
  GxTA<unsigned long> arcMultiplicities;
  GxTA<double> arcKnots;
  for (uint32_t i = 0; i <= arcs; ++i) {
    // From 0 to 180 degrees the knots 0, 90, 180 get 3, 2, 3, in sum 8: 5 points plus degree 2
    // plus 1.
    arcMultiplicities.Add(i == 0 || i == arcs ? 3 : 2);
    // The last knot is the end angle itself, which startAngle + i * step could miss by rounding.
    arcKnots.Add(i == arcs ? endAngle : startAngle + i * step);
  }
  if (uvSwapped != 0)
    return GxBSplineSurface::CreateWithMultiplicities(context, degree, 2, points, profileMultiplicities,
                                                      arcMultiplicities, profileKnots, arcKnots, &weights, surface);
  return GxBSplineSurface::CreateWithMultiplicities(context, 2, degree, points, arcMultiplicities,
                                                    profileMultiplicities, arcKnots, profileKnots, &weights, surface);
}
