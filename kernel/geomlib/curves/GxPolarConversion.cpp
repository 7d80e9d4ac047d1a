/*
 * Converts between the polar angle of a circular arc and the parameter of its quadratic B-spline
 * form. Build reads the distinct knots, checks that the form is an arc lying in the given frame,
 * and tabulates one angle per knot; BuildFromArc does the same for an arc starting elsewhere by
 * turning the frame first and shifting the angles afterwards. The two lookups find the segment in
 * these parallel tables and leave the rest to the free functions, which work in radians while the
 * tables hold degrees. A lookup needs a preceding build that left the tables valid.
 */
#include "geomlib/curves/GxPolarConversion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geomlib/base/GxLineGeometry.h"
#include "geomlib/curves/GxBSplineCurve.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
// Half a second of arc: a breakpoint this close below 360 degrees is 360.
constexpr double kFullTurnSnap = 359.99964;

double stLargestCoordinate(const GxVector3d& p) {
  return std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
}

}  // namespace

GxPolarConversion::~GxPolarConversion() = default;

// On the standard segment of sweep theta the angle from the segment's
// middle, alpha, and the local parameter s satisfy
// tan(alpha / 2) = tan(theta / 4) (2 s - 1): both ways round in closed
// form, to rounding at every angle, the ends included (the cosine of the
// angle loses half its digits near them).

GxStatus GxArcAngleAtParameter(double p0, double p1, double a0, double a1, double p, double* angle) {
  // Needs p0 and p1 to differ, as s divides by their gap. Halfway through a segment from 0 to
  // pi/2, s = 0.5 makes the arctangent 0 and the angle pi/4.
  const double theta = a1 - a0;
  const double s = (p - p0) / (p1 - p0);
  *angle = a0 + 0.5 * theta + 2.0 * std::atan(std::tan(0.25 * theta) * (2.0 * s - 1.0));
  return kGxSuccess;
}

GxStatus GxArcParameterAtAngle(double a0, double a1, double alpha, double* s) {
  const double theta = a1 - a0;
  // The negated comparison also catches NaN. At a whole turn tan(theta / 4) would have no finite
  // value.
  if (!std::isfinite(a0) || !std::isfinite(a1) || !std::isfinite(alpha) || !(theta < 2.0 * std::numbers::pi))
    return kGxBadArgument;
  // An empty or reversed sweep leaves here, before the division by tan(theta / 4) and before a
  // clamp that needs a0 <= a1.
  if (!(theta > 0.0)) {
    *s = 0.0;
    return kGxSuccess;
  }
  // For a segment from 0 to 90 degrees and alpha at 30, the tangents are tan(-7.5) = -0.1317 and
  // tan(22.5) = 0.4142, so s = 0.341 and not the 0.333 of a linear split.
  const double x = std::clamp(alpha, a0, a1) - a0;
  *s = std::clamp(0.5 * (std::tan(0.5 * (x - 0.5 * theta)) / std::tan(0.25 * theta) + 1.0), 0.0, 1.0);
  return kGxSuccess;
}

GxStatus GxPolarConversion::AngleToParameter(double angle, double* parameter, uint32_t* segmentKind) const {
  const uint32_t n = m_aAngles.GetCount();
  // Only the table sizes are checked: a Build that stops early can leave new parameters beside
  // older angles, so the caller asks IsValid first.
  if (n == 0 || m_aParameters.GetCount() != n) return kGxBadArgument;
  const GxTA<double>& A = m_aParameters;
  const GxTA<double>& B = m_aAngles;
  if (!(angle >= B[0] - 1e-6 && angle <= B[n - 1] + 1e-6)) return kGxBadArgument;
  // The first angle not below the wanted one closes the segment, so a joint belongs to the segment
  // before it. With parameters 0, 1, 2 and angles 0, 90, 180, the angle 135 gives s = 0.5 in the
  // second segment and the parameter 1.5.
  for (uint32_t i = 1; i < n; ++i) {
    if (!(B[i] >= angle)) continue;
    double s = 0.0;
    const GxStatus status = GxArcParameterAtAngle(B[i - 1] * kDegree, B[i] * kDegree, angle * kDegree, &s);
    if (status != kGxSuccess) return status;
    // Within a Bezier segment the B-spline parameter is linear in s.
    *parameter = A[i - 1] + (A[i] - A[i - 1]) * s;
    *segmentKind = static_cast<uint32_t>(m_aSegmentKinds[i - 1]);
    return kGxSuccess;
  }
  // Reached by an angle just above the last entry, inside the 1e-6 allowance; it is answered with
  // the end itself.
  if (angle > B[n - 1] - 1e-6) {
    *parameter = A[n - 1];
    *segmentKind = 1;
    return kGxSuccess;
  }
  return kGxBadArgument;
}

GxStatus GxPolarConversion::ParameterToAngle(double parameter, double* angle, uint32_t* segmentKind) const {
  const uint32_t n = m_aParameters.GetCount();
  if (n == 0 || m_aAngles.GetCount() != n) return kGxBadArgument;
  const GxTA<double>& A = m_aParameters;
  const GxTA<double>& B = m_aAngles;
  if (!(parameter >= A[0] - 1e-6 && parameter <= A[n - 1] + 1e-6)) return kGxBadArgument;
  for (uint32_t i = 1; i < n; ++i) {
    if (!(A[i] >= parameter)) continue;
    double radians = 0.0;
    // The status is not read because this function has no failing path. A parameter just below the
    // first knot is not clamped, so its angle may fall slightly before the first one.
    GxArcAngleAtParameter(A[i - 1], A[i], B[i - 1] * kDegree, B[i] * kDegree, parameter, &radians);
    *angle = radians / kDegree;
    *segmentKind = static_cast<uint32_t>(m_aSegmentKinds[i - 1]);
    return kGxSuccess;
  }
  if (parameter > A[n - 1] - 1e-6) {
    *angle = B[n - 1];
    *segmentKind = 1;
    return kGxSuccess;
  }
  return kGxBadArgument;
}

GxStatus GxPolarConversion::Build(const GxBSplineCurve& curve, const GxAxis2Placement& frame) {
  // Cleared first, so that every early return below leaves the tables marked invalid, even with
  // the parameters already overwritten.
  m_uiValid = 0;
  if (curve.GetDegree() != 2) return kGxBadArgument;
  GxTA<unsigned long> multiplicities;
  GxStatus status = curve.GetKnots(m_aParameters, &multiplicities);
  if (status != kGxSuccess) return status;
  const uint32_t n = m_aParameters.GetCount();
  if (n < 2 || multiplicities[0] != 3 || multiplicities[n - 1] != 3) return kGxBadArgument;
  // Segments joined with positional continuity only: one arc each.
  for (uint32_t i = 1; i + 1 < n; ++i)
    if (multiplicities[i] != 2) return kGxSuccess;
  GxExtent1d natural;
  curve.GetNaturalInterval(&natural);
  const double t0 = natural.m_dMin, t1 = natural.m_dMax;
  GxVector3d first, probe;
  if ((status = curve.EvaluatePoint(t0, &first)) != kGxSuccess) return status;
  if ((status = curve.EvaluatePoint(std::clamp(t0 + 0.4567 * (t1 - t0), t0, t1), &probe)) != kGxSuccess)
    return status;
  // Scales with the size of the coordinates: largest components of 100 and 50 give 151e-6.
  const double tolerance = (stLargestCoordinate(first) + 1.0 + stLargestCoordinate(probe)) * 1e-6;
  GxAxis2Placement arc;
  double radius = 0.0, startAngle = 0.0, endAngle = 0.0;
  if (curve.IsCircularArc(20, tolerance, &arc, &radius, &startAngle, &endAngle) != 1) return kGxSuccess;
  // Only the axis directions are compared with the frame; the angles below are measured about the
  // arc's own centre.
  if ((arc.m_oX - frame.m_oX).Length() > 1e-6 || (arc.m_oY - frame.m_oY).Length() > 1e-6) return kGxSuccess;
  GxTA<GxVector3d> points;
  GxTA<double> weights;
  if ((status = curve.GetControlPointsAndWeights(points, weights)) != kGxSuccess) return status;
  // Neighbouring quadratic segments share an end point: three distinct knots make two segments and
  // five control points.
  if (points.GetCount() != 2 * (n - 1) + 1) return kGxBadArgument;
  const auto unitWeight = [&](uint32_t i) { return weights.GetCount() == 0 || std::fabs(weights[i] - 1.0) < 1e-12; };
  m_aAngles.SetSize(0);
  m_aAngles.SetCapacity(n);
  m_aSegmentKinds.SetSize(0);
  m_aAngles.Add(startAngle);
  for (uint32_t i = 1; i < n; ++i) {
    GxVector3d P;
    if ((status = curve.EvaluatePoint(m_aParameters[i], &P)) != kGxSuccess) return status;
    double angle = 0.0;
    if ((status = GxAngleAroundAxis(arc.m_oZ, arc.m_oX, P - arc.m_oOrigin, &angle)) != kGxSuccess) return status;
    if (angle < 0.0) angle += 2.0 * std::numbers::pi;
    angle /= kDegree;
    // The end angle comes from the arc test, since the closing point of a full circle would
    // measure as 0 and break the ascending order the lookups scan by.
    if (i == n - 1) angle = endAngle;
    if (angle > kFullTurnSnap) angle = 360.0;
    m_aAngles.Add(angle);
    // Segment i - 1 has its end control points at 2i - 2 and 2i; the middle weight at 2i - 1 is
    // not looked at.
    m_aSegmentKinds.Add(unitWeight(2 * i - 2) && unitWeight(2 * i) ? 1 : 0);
  }
  if (m_aAngles.GetCount() != n || m_aSegmentKinds.GetCount() != n - 1) return kGxBadArgument;
  m_uiValid = 1;
  return kGxSuccess;
}

GxStatus GxPolarConversion::BuildFromArc(const GxBSplineCurve& arc, const GxAxis2Placement& frame, double startAngle) {
  m_uiValid = 0;
  if (arc.GetDegree() != 2 || !std::isfinite(startAngle)) return kGxBadArgument;
  uint32_t dimension = 0, degree = 0, form = 0, knotType = 0;
  GxTA<GxVector3d> points;
  GxTA<unsigned long> multiplicities;
  GxTA<double> knots, weights;
  GxStatus status = arc.GetDefinition(&dimension, &degree, points, &form, multiplicities, knots, &knotType, weights);
  if (status != kGxSuccess) return status;
  GxBSplineCurve* scaled = nullptr;
  // Dividing all weights by one factor leaves the rational curve unchanged, but lets end weights
  // such as 2 and 2 count as 1 in the segment kinds.
  if (weights.GetCount() > 0 && weights[0] != 1.0) {
    const double first = weights[0];
    if (!(first > 0.0) || !std::isfinite(first)) return kGxBadArgument;
    for (uint32_t i = 0; i < weights.GetCount(); ++i) weights[i] /= first;
    if ((status = GxBSplineCurve::CreateWithMultiplicities(arc.GetContext(), dimension, degree, points, form,
                                                           multiplicities, knots, knotType, &weights, nullptr,
                                                           scaled)) != kGxSuccess)
      return status;
  }
  // Build expects the arc to start on the x axis, so the frame is turned there: a start of 90
  // degrees makes the old y axis the new x axis and the reversed x axis the new y axis.
  const double a = startAngle * kDegree;
  GxAxis2Placement turned = frame;
  turned.m_oX = std::cos(a) * frame.m_oX + std::sin(a) * frame.m_oY;
  turned.m_oY = std::cos(a) * frame.m_oY - std::sin(a) * frame.m_oX;
  status = Build(scaled != nullptr ? *scaled : arc, turned);
  // Build keeps only tables and no pointer to the curve, so the scaled one can go; it is null when
  // no scaling was needed.
  delete scaled;
  if (status != kGxSuccess || m_uiValid == 0) return status;
  // The angles are not wrapped: a quarter arc starting at 300 runs to 390, and a lookup must ask
  // for 390, not 30.
  for (uint32_t i = 0; i < m_aAngles.GetCount(); ++i) m_aAngles[i] += startAngle;
  return kGxSuccess;
}
