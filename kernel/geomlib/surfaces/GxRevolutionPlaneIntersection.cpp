// A surface of revolution met with a plane through or across its axis.
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "geomlib/base/GxVectorRelations.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxAnalyticIntersection.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/surfaces/GxSurfOfRevolution.h"

namespace {

constexpr double kRightAngle = std::numbers::pi / 2;
constexpr double kAngleTolerance = 1.7453292519943295e-8;  // radians
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
// Samples of a profile checked to run along a half circle.
constexpr int kProfileSamples = 64;

// The centre and radius of the sphere a whole turn of the profile makes:
// a profile running from the axis back to it along a half circle centred
// on the axis, its position along the axis steadily rising or falling.
// false for any other profile.
bool stSphereOfProfile(const GxCurve& profile, const GxVector3d& origin, const GxVector3d& axis, GxVector3d* centre,
                       double* radius) {
  GxExtent1d interval;
  profile.GetNaturalInterval(&interval);
  GxVector3d ends[2];
  if (profile.EvaluatePoint(interval.m_dMin, &ends[0]) != kGxSuccess ||
      profile.EvaluatePoint(interval.m_dMax, &ends[1]) != kGxSuccess)
    return false;
  *centre = 0.5 * (ends[0] + ends[1]);
  *radius = 0.5 * (ends[1] - ends[0]).Length();
  const double r = *radius;
  if (!(r > 1e-9) || !std::isfinite(r)) return false;
  const double close = 1e-10 * r;
  for (const GxVector3d& end : ends) {
    const GxVector3d w = end - origin;
    if (!((w - Dot(w, axis) * axis).Length() <= close)) return false;
  }
  double last = Dot(ends[0] - *centre, axis);
  const double sense = Dot(ends[1] - ends[0], axis) > 0.0 ? 1.0 : -1.0;
  for (int k = 1; k <= kProfileSamples; ++k) {
    GxVector3d p;
    const double t = interval.m_dMin + (interval.m_dMax - interval.m_dMin) * k / kProfileSamples;
    if (profile.EvaluatePoint(t, &p) != kGxSuccess) return false;
    if (!(std::fabs((p - *centre).Length() - r) <= close)) return false;
    const double along = Dot(p - *centre, axis);
    if (k < kProfileSamples && !((along - last) * sense > 0.0)) return false;
    last = along;
  }
  return true;
}

}  // namespace

GxStatus GxSurfOfRevolution::IntersectWithPlane(GxContext* context, const GxPlane& plane, const double*,
                                                GxAnalyticIntersection& answer) const {
  answer.Clear();
  const GxVector3d& z = m_oFrame.m_oZ;
  const GxVector3d& n = plane.GetFrame().m_oZ;
  const GxVector3d& q0 = plane.GetFrame().m_oOrigin;
  if (m_uiProfileInAxisPlane == 0 || m_pProfile == nullptr || !(z.SquaredLength() > 1e-24)) return answer.GiveUp();
  double angle = 0.0;
  if (z.AngleBetween(n, &angle) != kGxSuccess) return answer.GiveUp();
  GxStatus status = kGxSuccess;
  if (std::fabs(angle - kRightAngle) < kAngleTolerance) {
    // The axis lies along the plane: meridians when it lies in it.
    if (!(std::fabs(Dot(m_oFrame.m_oOrigin - q0, n)) <= 1e-12)) return answer.GiveUp();
    const GxVector3d w = Cross(z, n);
    const double lo = (m_oDomain.UMin() - 1e-6) / kDegreesPerRadian, hi = (m_oDomain.UMax() + 1e-6) / kDegreesPerRadian;
    for (const GxVector3d& d : {w, -1.0 * w}) {
      double a = std::atan2(Dot(d, m_oFrame.m_oY), Dot(d, m_oFrame.m_oX));
      if (a < 0) a += 2 * std::numbers::pi;
      if (!(a > lo && a < hi)) continue;
      GxCurve* meridian = nullptr;
      if ((status = CreateMeridianCurve(context, a * kDegreesPerRadian, &meridian)) != kGxSuccess) {
        answer.Clear();
        return status;
      }
      if (!answer.Append(meridian, kGxIntersectionCurve)) {
        answer.Clear();
        return kGxOutOfMemory;
      }
    }
    return kGxSuccess;
  }
  if (!(angle < kAngleTolerance || std::numbers::pi - angle < kAngleTolerance)) {
    // An oblique plane through a whole sphere: one circle about the
    // centre's foot on the plane.
    GxVector3d centre;
    double radius = 0.0;
    // The whole sphere: the whole turn, and the whole profile within the
    // v domain (a cap or a zone of it is left to the tracer).
    GxExtent1d profileRange;
    m_pProfile->GetNaturalInterval(&profileRange);
    const double slack = 1e-9 * std::fabs(profileRange.m_dMax - profileRange.m_dMin);
    if (m_uiUVSwapped != 0 || !(m_oDomain.UMax() - m_oDomain.UMin() >= 360.0 - 1e-9) ||
        !(m_oDomain.VMin() <= profileRange.m_dMin + slack && m_oDomain.VMax() >= profileRange.m_dMax - slack) ||
        !stSphereOfProfile(*m_pProfile, m_oFrame.m_oOrigin, z, &centre, &radius))
      return answer.GiveUp();
    const double height = Dot(centre - q0, n);
    const double squared = radius * radius - height * height;
    if (std::fabs(height) > radius) return kGxSuccess;
    // A plane about touching the sphere is left to the tracer.
    if (!(squared > 1e-6 * radius * radius)) return answer.GiveUp();
    const GxVector3d foot = centre - height * n;
    GxVector3d x = Cross(n, std::fabs(n.x) < 0.6 ? GxVector3d{1, 0, 0} : GxVector3d{0, 1, 0});
    x = (1.0 / x.Length()) * x;
    const GxVector3d y = Cross(n, x);
    const double frame[9] = {foot.x, foot.y, foot.z, x.x, x.y, x.z, y.x, y.y, y.z};
    GxBSplineCurve* circle = nullptr;
    if ((status = GxBSplineCurve::CreateCircularArc(context, 3, frame, std::sqrt(squared), 0.0, 360.0, 0, circle)) !=
        kGxSuccess) {
      delete circle;
      return status;
    }
    if (circle == nullptr) return kGxOutOfMemory;
    if (!answer.Append(circle, kGxIntersectionCurve)) {
      answer.Clear();
      return kGxOutOfMemory;
    }
    return kGxSuccess;
  }
  // The plane lies across the axis: a parallel circle at each crossing of
  // the profile.
  GxExtent1d interval;
  m_pProfile->GetNaturalInterval(&interval);
  GxSolutionArray crossings;
  if ((status = plane.IntersectCurve(plane.GetNaturalUVDomain(), *m_pProfile, interval, 1e-5, crossings)) !=
      kGxSuccess)
    return status;
  const bool closedProfile = m_pProfile->IsClosed(interval, 1e-9);
  for (uint32_t i = 0; i < crossings.GetCount(); ++i) {
    const double t = crossings[i].a.t1;
    GxVector3d d[3];
    if ((status = m_pProfile->Evaluate(t, 2, true, d)) != kGxSuccess) {
      answer.Clear();
      return status;
    }
    // A straight piece of profile lying in the plane: a whole ring of it.
    if (crossings[i].kind == kGxSolutionRange || (GxIsNearlyPerpendicular(d[1], n, 1e-6) && d[2].Length() < 1e-6))
      return answer.GiveUp();
    if (closedProfile && std::fabs(t - interval.m_dMax) <= (std::fabs(t) + 1.0) * 1e-12) continue;
    GxBSplineCurve* circle = nullptr;
    if ((status = CreateIsoCurveApproximation(context, m_uiUVSwapped == 0 ? 1 : 0, t, 0.0, &circle, nullptr)) !=
        kGxSuccess)
      continue;  // no circle there (the profile meets the axis)
    if (circle != nullptr && !answer.Append(circle, kGxIntersectionCurve)) {
      answer.Clear();
      return kGxOutOfMemory;
    }
  }
  return kGxSuccess;
}
