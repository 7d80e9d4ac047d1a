// Closed-form intersections of two cones.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "geomlib/base/GxContext.h"
#include "geomlib/base/GxLineGeometry.h"
#include "geomlib/curves/GxEllipse.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/surfaces/GxAnalyticIntersection.h"
#include "geomlib/surfaces/GxCone.h"

// Finds where two cones meet without iterating, choosing the case by the angle and distance
// between the axes. Axes that are not parallel go to IntersectCrossingCylinders. Parallel axes a
// distance apart give straight lines, for cylinders only. A shared axis gives circles where the
// radii agree, or the circles bounding the overlap of equal cylinders. Heights are measured on
// this cone's axis, so the other cone's range and radii are first carried over to it. Success with
// nothing appended covers surfaces that do not meet and a cone passed to itself, while GiveUp
// reports a case not solved here.
GxStatus GxCone::IntersectWithCone(GxContext* context, const GxCone& other, const double* tolerance,
                                   GxAnalyticIntersection& answer) const {
  answer.Clear();
  if (&other == this) return kGxSuccess;
  if (GetFrameStatus() != kGxSuccess || other.GetFrameStatus() != kGxSuccess) return kGxBadArgument;
  const GxExtent2d& d1 = GetAnalyticDomain();
  const GxExtent2d& d2 = other.GetAnalyticDomain();
  if (!(d1.VMin() <= d1.VMax()) || !(d2.VMin() <= d2.VMax())) return kGxBadArgument;
  const GxAxis2Placement& f = m_oFrame;
  const GxAxis2Placement& g = other.m_oFrame;
  const GxVector3d& z = f.m_oZ;
  const double size = std::max({d1.VMax() - d1.VMin(), d2.VMax() - d2.VMin(), std::fabs(m_dRadius1),
                                std::fabs(m_dRadius2), std::fabs(other.m_dRadius1), std::fabs(other.m_dRadius2),
                                (g.m_oOrigin - f.m_oOrigin).Length()});
  const double e = tolerance != nullptr ? std::fabs(*tolerance) : (size + 1.0) * 1e-6;
  if (!std::isfinite(e) || !std::isfinite(size)) return kGxBadArgument;
  // The limit is about 1e-6 radians between the axes, since cos x is near 1 - x^2 / 2. The
  // absolute value lets axes that point opposite ways count as parallel.
  if (std::fabs(Dot(z, g.m_oZ)) < 1.0 - 5e-13) return IntersectCrossingCylinders(context, other, e, answer);

  // The other cone's height range and signed radii on this cone's axis.
  const GxVector3d bottom = g.m_oOrigin + d2.VMin() * g.m_oZ, top = g.m_oOrigin + d2.VMax() * g.m_oZ;
  // With opposite axes hb lies above ht, so each radius stays paired with its own height and the
  // common range is ordered by min and max.
  const double hb = Dot(bottom - f.m_oOrigin, z), ht = Dot(top - f.m_oOrigin, z);
  const double rb = other.RadiusAtHeight(d2.VMin()), rt = other.RadiusAtHeight(d2.VMax());
  const double lo = std::max(d1.VMin(), std::min(hb, ht)), hi = std::min(d1.VMax(), std::max(hb, ht));
  if (hi < lo - e) return kGxSuccess;  // no common heights
  const GxVector3d offAxis = g.m_oOrigin - f.m_oOrigin - Dot(g.m_oOrigin - f.m_oOrigin, z) * z;
  const double delta = offAxis.Length();

  if (delta > e) {
    // Distinct parallel axes: lines where the cross-section circles of two
    // cylinders meet.
    if (!IsCylinder() || !other.IsCylinder()) return answer.GiveUp();
    const double r = std::fabs(m_dRadius1), s = std::fabs(other.m_dRadius1);
    // The circles miss each other either side by side or with one inside the other.
    if (delta > r + s + e || delta + e < std::fabs(r - s)) return kGxSuccess;
    const GxVector3d u = (1.0 / delta) * offAxis, w = Cross(z, u);
    // Distance from this axis, along u, of the chord the two circles share. With r = 5, s = 3 and
    // delta = 4 it is (16 + 25 - 9) / 8 = 4, and half becomes sqrt(25 - 16) = 3.
    const double along = (delta * delta + r * r - s * s) / (2.0 * delta);
    const bool touching = std::fabs(delta - (r + s)) <= e || std::fabs(delta - std::fabs(r - s)) <= e;
    const double half = touching ? 0.0 : std::sqrt(std::fmax(0.0, r * r - along * along));
    // Ranges that merely touch leave hi - lo near zero or up to e below it, so the line gets a
    // short positive length instead.
    const double length = hi - lo < e ? 100.0 * e : hi - lo;
    for (double sign : {1.0, -1.0}) {
      if (touching && sign < 0.0) break;
      GxExtent1d interval;
      interval.m_dMin = 0.0;
      interval.m_dMax = length;
      GxLine* line = new (context) GxLine(f.m_oOrigin + lo * z + along * u + (sign * half) * w, z, interval, 1.0, 3);
      if (line != nullptr) answer.Append(line, kGxIntersectionCurve);
    }
    return kGxSuccess;
  }

  // Coaxial: circles at the heights where the radii agree.
  auto circleAt = [&](double h, uint32_t mark) -> GxStatus {
    // CreateParallelCircleAtPoint refuses an apex as degenerate, so a vanishing radius becomes a
    // point curve here.
    if (std::fabs(RadiusAtHeight(h)) < 1e-12) {
      GxBSplineCurve* apex = nullptr;
      const GxStatus status = GxBSplineCurve::CreatePointCurve(context, 3, f.m_oOrigin + h * z, apex);
      if (status == kGxSuccess) answer.Append(apex, mark);
      return status;
    }
    GxBSplineCurve* circle = nullptr;
    const GxStatus status = CreateParallelCircleAtPoint(context, f.m_oOrigin + h * z, e, &circle);
    if (status == kGxSuccess) answer.Append(circle, mark);
    return status;
  };
  if (IsCylinder() && other.IsCylinder()) {
    if (std::fabs(std::fabs(m_dRadius1) - std::fabs(other.m_dRadius1)) > e) return kGxSuccess;
    GxStatus status = circleAt(lo, kGxOverlapBoundary);
    // Cylinders that only touch end to end share one circle, so the second is added only when the
    // overlap is longer than e.
    if (status == kGxSuccess && hi - lo > e) status = circleAt(hi, kGxOverlapBoundary);
    return status;
  }
  // |R1(h)| = |R2(h)| with both radii linear in h: R1 = +R2 or R1 = -R2.
  const double b1 = m_dHalfAngle == 0.0 ? 0.0 : (RadiusAtHeight(1.0) - RadiusAtHeight(0.0));
  const double a1 = RadiusAtHeight(0.0);
  // Slope and height-0 value of the other radius on this axis. With hb = 2, rb = 1, ht = 6 and rt
  // = 3, b2 is 0.5 and a2 is 0.
  const double b2 = ht != hb ? (rt - rb) / (ht - hb) : 0.0, a2 = rb - b2 * hb;
  double heights[2] = {0.0, 0.0};
  uint32_t count = 0;
  for (double sign : {1.0, -1.0}) {
    // Solves a1 + b1 h = sign (a2 + b2 h). With a1 = 0, b1 = 1, a2 = 6 and b2 = -0.5, the plus
    // sign gives h = 6 / 1.5 = 4, where both radii are 4. The minus sign gives h = -12, where they
    // are -12 and 12, beyond this cone's apex.
    const double slope = b1 - sign * b2, gap = sign * a2 - a1;
    if (std::fabs(slope) < 1e-12) {
      if (std::fabs(gap) <= e) return answer.GiveUp();  // the cones coincide over a range
      continue;
    }
    const double h = gap / slope;
    if (h < lo - e || h > hi + e) continue;
    // At a shared apex both radii are 0 and both signs give the same height, which must be
    // recorded once.
    if (count == 1 && std::fabs(heights[0] - h) <= e) continue;
    // A height accepted up to e outside the range is pulled back onto this cone's own range before
    // its circle is made.
    heights[count++] = std::clamp(h, d1.VMin(), d1.VMax());
  }
  if (count == 2 && heights[1] < heights[0]) std::swap(heights[0], heights[1]);
  for (uint32_t i = 0; i < count; ++i) {
    const GxStatus status = circleAt(heights[i], kGxIntersectionCurve);
    if (status != kGxSuccess) return status;
  }
  return kGxSuccess;
}

GxStatus GxCone::IntersectCrossingCylinders(GxContext* context, const GxCone& other, double e,
                                            GxAnalyticIntersection& answer) const {
  // Two cylinders of one radius whose axes meet within both height ranges
  // meet in two ellipses centred where the axes cross, in the planes that
  // bisect the axes; anything else has no closed form here.
  if (!IsCylinder() || !other.IsCylinder() || std::fabs(std::fabs(m_dRadius1) - std::fabs(other.m_dRadius1)) > e)
    return answer.GiveUp();
  const GxAxis2Placement& f = m_oFrame;
  const GxAxis2Placement& g = other.m_oFrame;
  double s = 0.0, t = 0.0;
  if (GxClosestPointsLineLine(f.m_oOrigin, f.m_oZ, g.m_oOrigin, g.m_oZ, &s, &t) != kGxSuccess) return answer.GiveUp();
  const GxVector3d p = f.m_oOrigin + s * f.m_oZ, q = g.m_oOrigin + t * g.m_oZ;
  const GxExtent2d& d1 = GetAnalyticDomain();
  const GxExtent2d& d2 = other.GetAnalyticDomain();
  if ((p - q).Length() > e || s < d1.VMin() - e || s > d1.VMax() + e || t < d2.VMin() - e || t > d2.VMax() + e)
    return answer.GiveUp();
  const double r = std::fabs(m_dRadius1);
  // Perpendicular to both axes, this is the minor axis direction of both ellipses, where the
  // half-width is the radius itself.
  GxVector3d normal = Cross(f.m_oZ, g.m_oZ);
  if (normal.Normalize() != kGxSuccess || !(r > 1e-12)) return answer.GiveUp();
  GxExtent1d angles;
  angles.m_dMin = 0.0;
  angles.m_dMax = 360.0;
  for (double sign : {1.0, -1.0}) {
    // The major axis along the bisector of the two axis directions, its
    // half-length r / sin of the angle between the bisector and an axis.
    GxVector3d major = f.m_oZ + sign * g.m_oZ;
    // Half the length of the sum or difference of two unit vectors is the cosine of the angle
    // between the bisector and an axis. For axes 60 degrees apart the sum gives 0.866, so across
    // is 0.5 and the major half-length 2r; the difference gives 0.5, 0.866 and about 1.155r.
    const double along = major.Length() / 2.0;
    if (major.Normalize() != kGxSuccess) return answer.GiveUp();
    const double across = std::sqrt(std::fmax(0.0, 1.0 - along * along));
    if (!(across > 1e-12)) return answer.GiveUp();
    GxEllipse* ellipse = new (context) GxEllipse(p, major, normal, angles, r / across, r, 3);
    if (ellipse == nullptr) return kGxOutOfMemory;
    answer.Append(ellipse, kGxIntersectionCurve);
  }
  return kGxSuccess;
}
