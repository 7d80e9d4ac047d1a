// Closed-form intersections of cones with planes.
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "geomlib/base/GxContext.h"
#include "geomlib/base/GxLineGeometry.h"
#include "geomlib/curves/GxEllipse.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/surfaces/GxAnalyticIntersection.h"
#include "geomlib/surfaces/GxCone.h"
#include "geomlib/surfaces/GxPlane.h"

namespace {

// Cuts a cone with a plane in closed form, choosing the case by theta, the angle between the axis
// and the plane's normal. Near 90 degrees the result is generator lines, near 0 a circle or an
// apex point, and in between an ellipse built from the two opposite generators that the plane cuts
// at its extremes. The lines are kept only where they fall in the cone's angular range, while the
// ellipse is appended whole. Success with an empty answer means no contact within the ranges, and
// GiveUp marks the cases not solved here.
constexpr double kPi = std::numbers::pi;

// The status of Normalize is dropped, so a caller whose vector may be zero has to test for that
// itself.
GxVector3d Unit(GxVector3d v) {
  v.Normalize();
  return v;
}

}  // namespace

GxStatus GxCone::IntersectWithPlane(GxContext* context, const GxPlane& plane, const double* tolerance,
                                    GxAnalyticIntersection& answer) const {
  answer.Clear();
  if (GetFrameStatus() != kGxSuccess || plane.GetFrameStatus() != kGxSuccess) return kGxBadArgument;
  const GxExtent2d& domain = GetAnalyticDomain();
  if (!(domain.UMin() <= domain.UMax()) || !std::isfinite(m_dRadius1) || !std::isfinite(m_dRadius2))
    return kGxBadArgument;
  const double e = tolerance != nullptr ? std::fabs(*tolerance) : 1e-6;
  if (!std::isfinite(e)) return kGxBadArgument;
  const GxAxis2Placement& f = m_oFrame;
  const GxVector3d& z = f.m_oZ;
  const GxVector3d q0 = plane.GetFrame().m_oOrigin;
  GxVector3d n = plane.GetFrame().m_oZ;
  double theta = GxSafeAcos(Dot(z, n));
  // Turning the normal keeps theta within 0 to 90 degrees, so 120 becomes 60 and the cases below
  // need one test each. It must happen before d is taken, because the sign of d follows n.
  if (theta > kPi / 2) {
    theta = kPi - theta;
    n = -1.0 * n;
  }
  const double d = Dot(f.m_oOrigin - q0, n);
  const double v0 = domain.VMin(), v1 = domain.VMax(), height = v1 - v0;
  // A direction across the axis lies in the angular range.
  auto inRange = [&](const GxVector3d& direction) {
    double angle = 0.0;
    if (GxAngleAroundAxis(z, f.m_oX, direction, &angle) != kGxSuccess) return false;
    if (m_uiReversedSense != 0) angle = -angle;
    if (angle < 0.0) angle += 2 * kPi;
    const double degrees = angle * 180.0 / kPi;
    // The domain may run past a full turn, so the angle is tried one turn on as well: in a range
    // of [300, 420], a direction at 30 degrees is accepted as 390.
    return (degrees >= domain.UMin() && degrees <= domain.UMax()) ||
           (degrees + 360.0 >= domain.UMin() && degrees + 360.0 <= domain.UMax());
  };
  // The line of the axis direction over the height range through the
  // point at height 0 of the axis' side.
  auto axial = [&](const GxVector3d& atZero, uint32_t mark) {
    GxExtent1d interval;
    interval.m_dMin = 0.0;
    interval.m_dMax = height;
    GxLine* line = new (context) GxLine(atZero + v0 * z, z, interval, 1.0, 3);
    if (line != nullptr) answer.Append(line, mark);
  };

  if (kPi / 2 - theta < 1e-6) {
    // The axis is parallel to the plane.
    const GxVector3d w = Unit(Cross(z, n));
    if (IsCylinder()) {
      const double r = m_dRadius1;
      if (std::fabs(d) > r + e) return kGxSuccess;
      // Within e of the radius the two lines would nearly merge, so a single touching line is
      // given.
      if (std::fabs(d) > r - e) {
        // d is the signed distance of the axis from the plane along n, so the side facing the
        // plane is n when d is negative and -n when it is positive.
        const GxVector3d side = d <= 0.0 ? n : -1.0 * n;
        if (inRange(side)) axial(f.m_oOrigin + r * side, kGxTouchingLine);
        return kGxSuccess;
      }
      const GxVector3d foot = f.m_oOrigin - d * n;
      const double c = std::sqrt(std::fmax(0.0, r * r - d * d));
      for (double sign : {1.0, -1.0}) {
        const GxVector3d p = foot + (sign * c) * w;
        if (inRange(p - f.m_oOrigin)) axial(p, kGxIntersectionCurve);
      }
      return kGxSuccess;
    }
    if (std::fabs(d) > 1e-12) return answer.GiveUp();  // a hyperbola
    // Through the axis: the generators on both sides.
    for (double sign : {-1.0, 1.0}) {
      const GxVector3d across = sign * w;
      if (!inRange(across)) continue;
      // The radius is signed, so a generator that passes the apex ends on the opposite side of the
      // axis.
      const GxVector3d b = f.m_oOrigin + v0 * z + RadiusAtHeight(v0) * across;
      const GxVector3d t = f.m_oOrigin + v1 * z + RadiusAtHeight(v1) * across;
      const double length = (t - b).Length();
      if (!(length > 0.0)) continue;
      GxExtent1d interval;
      interval.m_dMin = 0.0;
      interval.m_dMax = 1.0;
      GxLine* line = new (context) GxLine(b, Unit(t - b), interval, length, 3);
      if (line != nullptr) answer.Append(line, kGxIntersectionCurve);
    }
    return kGxSuccess;
  }

  if (theta < 1e-6) {
    // Perpendicular to the axis: the circle at the plane's height, or the
    // apex as a point curve.
    double h = Dot(q0 - f.m_oOrigin, z);
    // A plane just outside the range would otherwise miss the end circle, so a height within e of
    // an end is moved onto it.
    if (std::fabs(h - v0) < e) h = v0;
    if (std::fabs(h - v1) < e) h = v1;
    if (!(h >= v0 && h <= v1)) return kGxSuccess;
    if (std::fabs(RadiusAtHeight(h)) < 1e-12) {
      GxBSplineCurve* apex = nullptr;
      const GxStatus status = GxBSplineCurve::CreatePointCurve(context, 3, f.m_oOrigin + h * z, apex);
      if (status != kGxSuccess) return status;
      answer.Append(apex, kGxIntersectionCurve);
      return kGxSuccess;
    }
    GxBSplineCurve* circle = nullptr;
    const GxStatus status = CreateParallelCircleAtPoint(context, f.m_oOrigin + h * z, e, &circle);
    if (status != kGxSuccess) return status;
    answer.Append(circle, kGxIntersectionCurve);
    return kGxSuccess;
  }

  // Oblique: an ellipse unless the plane is as steep as a generator (a
  // parabola or hyperbola) or too close to the axis direction.
  const double lean = std::fabs(m_dHalfAngle) * kPi / 180.0;
  // The plane makes an angle of 90 degrees less theta with the axis, and the cut is closed only
  // while that exceeds the half-angle. For a half-angle of 30 degrees, theta must stay below 60.
  if ((!IsCylinder() && theta >= kPi / 2 - lean) || kPi / 2 - theta < 2.0 * kPi / 180.0) return answer.GiveUp();
  // The direction across the axis in the plane of the axis and the normal, where the cut runs
  // steepest; the generators on its two sides therefore hold the ends of the major axis.
  const GxVector3d across = Unit(Cross(z, Cross(z, n)));
  GxVector3d ends[2];
  for (int k = 0; k < 2; ++k) {
    const double sign = k == 0 ? -1.0 : 1.0;
    const GxVector3d p1 = f.m_oOrigin + v0 * z + (sign * RadiusAtHeight(v0)) * across;
    const GxVector3d p2 = f.m_oOrigin + v1 * z + (sign * RadiusAtHeight(v1)) * across;
    const GxVector3d direction = Unit(p2 - p1);
    double t = 0.0;
    // Without height p1 and p2 coincide and the generator has no direction. t is not held to the
    // height range, so the ends may lie beyond it.
    if (!(height > 0.0) || GxIntersectLinePlane(p1, direction, q0, n, &t) != kGxSuccess) return answer.GiveUp();
    ends[k] = p1 + t * direction;
  }
  const GxVector3d centre = 0.5 * (ends[0] + ends[1]);
  const double a = 0.5 * (ends[1] - ends[0]).Length();
  GxVector3d major = Unit(ends[1] - ends[0]);
  // When only the end that major points to lies in the angular range, it is reversed to point to
  // the side outside.
  if (inRange(major) && !inRange(-1.0 * major)) major = -1.0 * major;
  const GxVector3d minor = Cross(n, major);
  double b = m_dRadius1;
  if (!IsCylinder()) {
    const double hc = Dot(centre - f.m_oOrigin, z);
    const double rc = RadiusAtHeight(hc);
    const GxVector3d off = centre - f.m_oOrigin - hc * z;
    // On a cone the ellipse's centre lies off the axis, so the minor half-length is half the chord
    // through it in the circle at that height: a radius of 5 with the centre 3 off the axis gives
    // 4.
    b = std::sqrt(std::fmax(0.0, rc * rc - off.SquaredLength()));
  }
  // A plane through the apex brings both ends together there, leaving no ellipse to build.
  if (!(a > 1e-12) || !(b > 1e-12)) return answer.GiveUp();
  GxExtent1d angles;
  angles.m_dMin = 0.0;
  angles.m_dMax = 360.0;
  GxEllipse* ellipse = new (context) GxEllipse(centre, major, minor, angles, a, b, 3);
  if (ellipse == nullptr) return kGxOutOfMemory;
  answer.Append(ellipse, kGxIntersectionCurve);
  return kGxSuccess;
}
