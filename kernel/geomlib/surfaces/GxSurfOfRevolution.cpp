/*
 * Evaluates a surface of revolution exactly from its profile, frame and domain, and builds the
 * matching rational B-spline form from the same data. The constructor records whether the frame is
 * usable and whether the profile lies in the axis plane; later calls test the frame status instead
 * of building the frame again. Analytic calls meet in one routine that turns the profile's
 * derivatives about the axis. BuildBSplineData has to run before the mapping from B-spline to
 * analytic parameters, which evaluates the form. The surface owns its profile and deletes it.
 */
#include "geomlib/surfaces/GxSurfOfRevolution.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geomlib/base/GxContext.h"
#include "geomlib/base/GxPlaneGeometry.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/nurbs/GwSurfaceBlock.h"
#include "geomlib/surfaces/GxRevolvedBSpline.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

bool Finite(const GxVector3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

GxSurfOfRevolution::GxSurfOfRevolution(GxCurve* profile, const GxVector3d& origin, const GxVector3d& x,
                                       const GxVector3d& y, const GxExtent2d& domain, uint32_t uvSwapped)
    : m_pProfile(profile), m_oDomain(domain), m_uiUVSwapped(uvSwapped != 0 ? 1 : 0) {
  SetSurfaceFormCode(kGxSurfaceFormRevolution);
  // An origin with a coordinate that is not finite is recorded as kGxDegenerate, the frame then
  // being left unset.
  m_uiFrameStatus = Finite(origin) ? m_oFrame.SetOriginAndAxes(origin, x, y) : kGxDegenerate;
  if (m_uiFrameStatus != kGxSuccess || m_pProfile == nullptr) return;
  // The profile lies in the plane of the axis and the x direction when a
  // spread of its points does.
  GxExtent1d interval;
  m_pProfile->GetNaturalInterval(&interval);
  if (interval.IsEmpty()) return;
  GxVector3d middle;
  if (m_pProfile->EvaluatePoint(interval.m_dMin + interval.Length() / 2, &middle) != kGxSuccess || !Finite(middle)) {
    m_uiProfileInAxisPlane = 0;
    return;
  }
  // The tolerance grows with the size of the coordinates: a largest one of 999 at the middle point
  // gives 1e-7.
  const double tolerance = (std::max({std::fabs(middle.x), std::fabs(middle.y), std::fabs(middle.z)}) + 1.0) * 1e-10;
  constexpr int kSamples = 16;
  for (int i = 0; i <= kSamples; ++i) {
    GxVector3d p;
    // The frame's y direction is the normal of the plane tested. Seventeen points are taken, both
    // ends included, and the negated comparison counts a NaN distance as off the plane.
    if (m_pProfile->EvaluatePoint(interval.m_dMin + interval.Length() * i / kSamples, &p) != kGxSuccess ||
        !(std::fabs(Dot(p - m_oFrame.m_oOrigin, m_oFrame.m_oY)) <= tolerance)) {
      m_uiProfileInAxisPlane = 0;
      return;
    }
  }
}

GxSurfOfRevolution::GxSurfOfRevolution(const GxSurfOfRevolution& source)
    : GxBSplineSurface(source),
      m_oFrame(source.m_oFrame),
      m_uiFrameStatus(source.m_uiFrameStatus),
      m_uiProfileInAxisPlane(source.m_uiProfileInAxisPlane),
      m_oDomain(source.m_oDomain),
      m_uiUVSwapped(source.m_uiUVSwapped),
      m_oPolarConversion(source.m_oPolarConversion) {
  // The profile is copied rather than shared, because each surface's destructor deletes its own.
  if (source.m_pProfile != nullptr) {
    GxCurve* copy = nullptr;
    if (source.m_pProfile->Copy(GetContext(), &copy) == kGxSuccess) m_pProfile = copy;
  }
}

GxSurfOfRevolution::~GxSurfOfRevolution() { delete m_pProfile; }

// The old profile is deleted first, so the argument must not be the profile already held.
void GxSurfOfRevolution::SetProfile(GxCurve* profile) {
  delete m_pProfile;
  m_pProfile = profile;
}

GxStatus GxSurfOfRevolution::Copy(GxContext* context, GxSurface** copy) const {
  GxSurfOfRevolution* made = new (context) GxSurfOfRevolution(*this);
  if (made == nullptr) return kGxOutOfMemory;
  *copy = made;
  return kGxSuccess;
}

GxStatus GxSurfOfRevolution::EvaluateAnalyticPoint(double u, double v, GxVector3d* point) const {
  return EvaluateAnalyticDerivativesAt(u, v, 0, 0, point);
}

GxStatus GxSurfOfRevolution::EvaluateAnalyticDerivatives(double u, double v, uint32_t ou, uint32_t ov,
                                                         GxVector3d* out) const {
  // Infinite parameters pass this test and are brought to the domain's ends by the clamping below.
  if (std::isnan(u) || std::isnan(v) || m_oDomain.UMin() > m_oDomain.UMax()) return kGxBadArgument;
  u = std::clamp(u, m_oDomain.UMin(), m_oDomain.UMax());
  v = std::clamp(v, m_oDomain.VMin(), m_oDomain.VMax());
  return EvaluateAnalyticDerivativesAt(u, v, ou, ov, out);
}

GxStatus GxSurfOfRevolution::EvaluatePointInSTEPParameters(double u, double v, GxVector3d* point) const {
  if (point == nullptr) return kGxBadArgument;
  return EvaluateAnalyticPoint(u, v, point);
}

GxStatus GxSurfOfRevolution::EvaluateDerivativesInSTEPParameters(double u, double v, uint32_t ou, uint32_t ov,
                                                                 uint32_t, uint32_t, uint16_t,
                                                                 GxVector3d* out) const {
  if (out == nullptr || ou > 1 || ov > 1) return kGxBadArgument;
  return EvaluateAnalyticDerivatives(u, v, ou, ov, out);
}

GxStatus GxSurfOfRevolution::EvaluateAnalyticDerivativesAt(double u, double v, uint32_t ou, uint32_t ov,
                                                           GxVector3d* out) const {
  if (m_pProfile == nullptr || m_uiFrameStatus != kGxSuccess || !std::isfinite(u) || !std::isfinite(v))
    return kGxBadArgument;
  // This bound has to come before the evaluation, since the profile array has room for orders 0 to
  // kGxMaxAnalyticOrder and no more.
  if (ou > kGxMaxAnalyticOrder || ov > kGxMaxAnalyticOrder) return kGxBadArgument;
  GxVector3d profile[kGxMaxAnalyticOrder + 1];
  const GxStatus status = m_pProfile->Evaluate(v, ov, true, profile);
  if (status != kGxSuccess) return status;
  // Each partial in v of the profile turned about the axis (Rodrigues);
  // every order in u advances the angle of the turning part by 90 degrees.
  const GxVector3d& k = m_oFrame.m_oZ;
  const double a = u * kDegree;
  for (uint32_t j = 0; j <= ov; ++j) {
    // Only the point itself is measured from the origin; derivatives are free vectors and are
    // turned as they are.
    const GxVector3d d = j == 0 ? profile[0] - m_oFrame.m_oOrigin : profile[j];
    const GxVector3d along = Dot(k, d) * k;
    const GxVector3d across = d - along;
    const GxVector3d turned = Cross(k, d);
    double scale = 1.0;
    for (uint32_t i = 0; i <= ou; ++i) {
      // Differentiating a cosine or sine adds a quarter turn to its angle: at order 1 cos(a + 90
      // degrees) is -sin(a), and sin(a + 90 degrees) is cos(a).
      const double angle = a + i * (std::numbers::pi / 2);
      GxVector3d value = scale * (std::cos(angle) * across + std::sin(angle) * turned);
      // The axial part and the origin do not depend on the angle, so they drop out of the partials
      // in u.
      if (i == 0) value = value + along + (j == 0 ? m_oFrame.m_oOrigin : GxVector3d{});
      // The order in v runs fastest: with ov = 1, out[1] is the partial in v and out[2] the one in
      // u. The caller's array needs (ou + 1) * (ov + 1) entries.
      out[i * (ov + 1) + j] = value;
      // Each further derivative in u brings one factor of pi / 180, since u is in degrees while
      // the sine and cosine take radians.
      scale *= kDegree;
    }
  }
  return kGxSuccess;
}

GxStatus GxSurfOfRevolution::MapParametersToAnalytic(double s, double t, double* u, double* v) const {
  if (std::isnan(s) || std::isnan(t) || m_pProfile == nullptr) return kGxBadArgument;
  // From here on s is the angular and t the profile parameter, whichever direction comes first in
  // the form. The evaluation below puts them back in the form's own order.
  if (m_uiUVSwapped != 0) std::swap(s, t);
  GxVector3d p, c;
  GxStatus status = EvaluatePoint(m_uiUVSwapped != 0 ? t : s, m_uiUVSwapped != 0 ? s : t, &p);
  if (status == kGxSuccess) status = m_pProfile->EvaluatePoint(t, &c);
  if (status != kGxSuccess) return status;
  // The angle that turns the profile point into the surface point.
  const GxVector3d& k = m_oFrame.m_oZ;
  GxVector3d from = c - m_oFrame.m_oOrigin, to = p - m_oFrame.m_oOrigin;
  // With the axial parts removed, the two vectors lie in the plane across the axis and the angle
  // between them is the turn.
  from = from - Dot(from, k) * k;
  to = to - Dot(to, k) * k;
  // A point on the axis has no angle of its own, so the form's angular parameter stands in for it.
  double angle = s;
  if (from.Length() > 1e-12 && to.Length() > 1e-12) {
    angle = std::atan2(Dot(k, Cross(from, to)), Dot(from, to)) / kDegree;
    // Into the domain's turn, the nearer end when it lies outside.
    while (angle < m_oDomain.UMin() - 1e-9) angle += 360.0;
    while (angle > m_oDomain.UMax() + 1e-9) angle -= 360.0;
    // The second loop can step past the start of a range shorter than a turn. For a range of 0 to
    // 90, an angle of 200 becomes -160, which is 160 from the start but, as 200, 110 from the end,
    // so the result is 90.
    if (angle < m_oDomain.UMin() - 1e-9) angle = std::fabs(angle - m_oDomain.UMin()) <= std::fabs(angle + 360.0 - m_oDomain.UMax()) ? m_oDomain.UMin() : m_oDomain.UMax();
    angle = std::clamp(angle, m_oDomain.UMin(), m_oDomain.UMax());
  }
  *u = angle;
  *v = t;
  return kGxSuccess;
}

GxStatus GxSurfOfRevolution::MapParametersFromAnalytic(double u, double v, double* s, double* t) const {
  if (std::isnan(v) || m_pProfile == nullptr || s == nullptr || t == nullptr) return kGxBadArgument;
  double angular = 0.0;
  // Only the angle needs converting, as the form's profile parameter is the profile's own. The
  // outputs are written after the angle has been accepted.
  const GxStatus status = MapAngleToBSplineParameter(u, &angular);
  if (status != kGxSuccess) return status;
  *s = m_uiUVSwapped != 0 ? v : angular;
  *t = m_uiUVSwapped != 0 ? angular : v;
  return kGxSuccess;
}

GxStatus GxSurfOfRevolution::CreateMeridianCurve(GxContext* context, double angle, GxCurve** curve) const {
  if (m_pProfile == nullptr || !std::isfinite(angle)) return kGxBadArgument;
  // The cast below relies on this test of the profile's kind.
  if (!m_pProfile->IsKindOf(kGxClassBSplineCurve)) return kGxBadArgument;
  GxBSplineCurve* turned = nullptr;
  const GxStatus status = GxTurnBSplineCurve(context, *static_cast<const GxBSplineCurve*>(m_pProfile),
                                             m_oFrame.m_oOrigin, m_oFrame.m_oZ, angle, turned);
  if (status != kGxSuccess) return status;
  *curve = turned;
  return kGxSuccess;
}

GxStatus GxSurfOfRevolution::BuildBSplineData() {
  if (m_pProfile == nullptr) return kGxBadArgument;
  if (m_uiFrameStatus != kGxSuccess) return kGxDegenerate;
  const double a0 = m_oDomain.UMin(), a1 = m_oDomain.UMax();
  // The negated comparisons also reject NaN bounds. An angular range of zero width passes here but
  // is refused by GxRevolveBSplineCurve, which needs a sweep above 1e-9.
  if (!(a0 <= a1) || !(m_oDomain.VMin() <= m_oDomain.VMax()) || a1 - a0 > 360.0 + 1e-9 || a0 < -360.0 || a1 > 720.0)
    return kGxBadArgument;
  // The profile over the profile range, when that differs from its own.
  GxExtent1d interval;
  m_pProfile->GetNaturalInterval(&interval);
  const double c0 = m_oDomain.VMin(), c1 = m_oDomain.VMax();
  const double e1 = (std::fabs(c0) + std::fabs(c1) + 1.0) * 1e-12;
  const double e2 = (std::fabs(interval.m_dMin) + std::fabs(interval.m_dMax) + 1.0) * 1e-12;
  // The tolerances keep rounding from counting as a difference: a domain of 0 to 1 against an
  // interval of 0 to 1 + 1e-13 leaves the profile alone. Otherwise the interval is set on the
  // owned profile itself, not on a copy.
  if (c0 + e1 < interval.m_dMin || interval.m_dMax < c1 - e1 || interval.m_dMin + e2 < c0 ||
      c1 < interval.m_dMax - e2) {
    GxExtent1d range;
    range.m_dMin = c0;
    range.m_dMax = c1;
    const GxStatus status = m_pProfile->SetInterval(range);
    if (status != kGxSuccess) return status;
  }
  if (!m_pProfile->IsKindOf(kGxClassBSplineCurve)) return kGxBadArgument;
  GxBSplineSurface* swept = nullptr;
  const GxStatus status = GxRevolveBSplineCurve(GetContext(), *static_cast<const GxBSplineCurve*>(m_pProfile),
                                                m_oFrame.m_oOrigin, m_oFrame.m_oZ, a0, a1, m_uiUVSwapped, swept);
  if (status != kGxSuccess) return status;
  // The swept surface is temporary, so its data is duplicated into this surface's pool before it
  // is deleted. The deletion comes before the null check so that both outcomes release it.
  GwSurface* data = GwDuplicateSurface(swept->GetSurfaceData(), GetMemPool());
  delete swept;
  if (data == nullptr) return kGxOutOfMemory;
  AdoptData(data);
  // The polar tables describe the current form, so they are built after the new data is adopted.
  return BuildPolarConversion();
}

GxStatus GxSurfOfRevolution::CreateParallelCircle(GxContext* context, double t, GxBSplineCurve** circle,
                                                  double* radius, GxVector3d* centre) const {
  if (m_pProfile == nullptr || m_uiFrameStatus != kGxSuccess) return kGxBadArgument;
  GxExtent1d interval;
  m_pProfile->GetNaturalInterval(&interval);
  // Written as a negation so that a NaN parameter is refused as well.
  if (!(t >= interval.m_dMin && t <= interval.m_dMax)) return kGxBadArgument;
  GxVector3d p;
  GxStatus status = m_pProfile->EvaluatePoint(t, &p);
  if (status != kGxSuccess) return status;
  double h = 0.0;
  status = GxProjectPointOnLine(m_oFrame.m_oOrigin, m_oFrame.m_oZ, p, &h);
  if (status != kGxSuccess) return status;
  // The centre is the foot of the profile point on the axis. With the origin at zero and the axis
  // along z, the point (3, 0, 5) gives h = 5, the centre (0, 0, 5) and a radius of 3.
  const GxVector3d c = m_oFrame.m_oOrigin + h * m_oFrame.m_oZ;
  const double r = (p - c).Length();
  // Angle 0 of the circle is the frame's x direction, as on the surface.
  const double frame[9] = {c.x, c.y, c.z, m_oFrame.m_oX.x, m_oFrame.m_oX.y, m_oFrame.m_oX.z,
                           m_oFrame.m_oY.x, m_oFrame.m_oY.y, m_oFrame.m_oY.z};
  GxBSplineCurve* made = nullptr;
  // The arc covers the analytic domain's angles, so a partial surface gives a partial circle.
  status = GxBSplineCurve::CreateCircularArc(context, 3, frame, r, m_oDomain.UMin(), m_oDomain.UMax(), 0, made);
  if (status != kGxSuccess) return status;
  if (made == nullptr) return kGxOutOfMemory;
  *circle = made;
  *radius = r;
  *centre = c;
  return kGxSuccess;
}
