// Questions about points answered from the analytic description of a
// surface of revolution.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "geomlib/base/GxAObject.h"
#include "geomlib/base/GxAxis2Placement.h"
#include "geomlib/base/GxLineGeometry.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxOffsetCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/nurbs/GwSurfaceBlock.h"
#include "geomlib/surfaces/GxOffsetSurface.h"
#include "geomlib/surfaces/GxRevolvedBSpline.h"
#include "geomlib/surfaces/GxSurfOfRevolution.h"

namespace {
constexpr double kSeamWindow = 10.0;  // degrees
constexpr double kDegrees = 180.0 / std::numbers::pi;
constexpr uint32_t kGxAllSolutions = 16;
}  // namespace

GxStatus GxSurfOfRevolution::ComputeAngleParameters(const GxVector3d& point, GxVector3d* profilePoint,
                                                    uint32_t* count, double angles[2]) const {
  if (profilePoint == nullptr || count == nullptr || angles == nullptr) return kGxBadArgument;
  const GxVector3d& origin = m_oFrame.m_oOrigin;
  const GxVector3d& axis = m_oFrame.m_oZ;
  const double uMin = m_oDomain.UMin(), uMax = m_oDomain.UMax();
  double distance = 0;
  GxStatus status = GxDistancePointToLine(origin, axis, point, &distance);
  if (status != kGxSuccess) return status;
  const double largest = std::max({std::fabs(point.x), std::fabs(point.y), std::fabs(point.z)});
  if (distance < (largest + 1) * 1e-12) {
    angles[0] = uMin;
    angles[1] = uMax;
    *count = 2;
    *profilePoint = point;
    return kGxSuccess;
  }
  const GxVector3d w = point - origin;
  double a = 0;
  status = GxAngleAroundAxis(axis, m_oFrame.m_oX, w, &a);
  if (status != kGxSuccess) return status;
  // The point's angle and its copies a whole turn either way that lie
  // within 10 degrees of the range (an inverted range read with its ends
  // ordered), lowest first, clamped into it: near the seam of a range
  // from 0 to 360 both the angle and the seam's other end, and a range
  // reaching below 0 or past 360 meets the point where it lies.
  const double g = (a < 0.0 ? a + 2.0 * std::numbers::pi : a) * kDegrees;
  const double lo = std::min(uMin, uMax), hi = std::max(uMin, uMax);
  uint32_t n = 0;
  for (const double turn : {-360.0, 0.0, 360.0}) {
    const double angle = g + turn;
    if (n < 2 && angle >= lo - kSeamWindow && angle <= hi + kSeamWindow) angles[n++] = std::clamp(angle, lo, hi);
  }
  *count = n;
  GxVector3d radial;
  status = GxProjectVectorOnPlane(w, axis, &radial);
  if (status != kGxSuccess) return status;
  *profilePoint = origin + Dot(w, axis) * axis + radial.Length() * m_oFrame.m_oX;
  return kGxSuccess;
}

GxStatus GxSurfOfRevolution::LocatePointParameter(const GxExtent2d& extent, const GxVector3d& point, double tolerance,
                                                  double* u, double* v, uint32_t* location) const {
  if (u == nullptr || v == nullptr || location == nullptr || m_pProfile == nullptr) return kGxBadArgument;
  if (m_uiProfileInAxisPlane == 0) {
    GxSolutionArray solutions;
    GxStatus status = SolvePointDistance(extent, kGxProblemNearest, point, tolerance, nullptr, false, solutions);
    if (status != kGxSuccess) return status;
    if (solutions.GetCount() == 0) return kGxBadArgument;
    status = MapParametersToAnalytic(solutions[0].a.t1, solutions[0].a.t2, u, v);
    if (status == kGxSuccess) *location = kGxLocationUnique;
    return status;
  }
  GxVector3d profilePoint;
  uint32_t count = 0;
  double angles[2] = {0, 0};
  GxStatus status = ComputeAngleParameters(point, &profilePoint, &count, angles);
  if (status != kGxSuccess) return status;
  if (count == 0) return kGxBadArgument;
  const double angle = count > 1 && angles[1] < 359.999999999999 ? angles[1] : angles[0];
  double axisDistance = 0;
  status = GxDistancePointToLine(m_oFrame.m_oOrigin, m_oFrame.m_oZ, point, &axisDistance);
  if (status != kGxSuccess) return status;
  uint32_t where = kGxLocationUnique;
  if (axisDistance < tolerance)
    where = kGxLocationOnAxis;
  else if (count == 2)
    where = kGxLocationAtSeam;
  GxExtent1d interval;
  m_pProfile->GetInterval(&interval);
  // Every nearest foot of the profile, so that a closed profile's two ends
  // are both seen.
  GxSolutionArray solutions;
  status = m_pProfile->SolvePointDistance(interval, kGxProblemNearest, profilePoint, tolerance, nullptr, nullptr,
                                          kGxAllSolutions, solutions);
  if (status != kGxSuccess) return status;
  if (solutions.GetCount() == 0) return kGxBadArgument;
  // The nearest of the profile's feet.
  uint32_t nearest = 0;
  for (uint32_t i = 1; i < solutions.GetCount(); ++i)
    if (solutions[i].a.value < solutions[nearest].a.value) nearest = i;
  const double t = solutions[nearest].a.t1;
  if (solutions.GetCount() > 1 && m_pProfile->IsClosed(interval, tolerance) &&
      (std::fabs(t - interval.m_dMin) <= 1e-12 || std::fabs(t - interval.m_dMax) <= 1e-12)) {
    if (where == kGxLocationUnique)
      where = kGxLocationAtProfileEnd;
    else if (where == kGxLocationAtSeam)
      where = kGxLocationAtSeamAndProfileEnd;
  }
  *u = angle;
  *v = t;
  *location = where;
  return kGxSuccess;
}

GxStatus GxSurfOfRevolution::SwapUV() {
  const GxStatus status = GxBSplineSurface::SwapUV();
  if (status == kGxSuccess) m_uiUVSwapped = m_uiUVSwapped != 0 ? 0 : 1;
  return status;
}

GxStatus GxSurfOfRevolution::CreateRotatedSurface(GxContext* context, double angle,
                                                  GxSurfOfRevolution** surface) const {
  if (surface == nullptr || !std::isfinite(angle)) return kGxBadArgument;
  *surface = nullptr;
  GxCurve* meridian = nullptr;
  GxStatus status = CreateMeridianCurve(context, angle, &meridian);
  if (status != kGxSuccess) return status;
  if (meridian == nullptr) return kGxOutOfMemory;
  GxAxis2Placement turn, frame;
  status = turn.RotateAboutAxisThroughPoint(angle / kDegrees, m_oFrame.m_oOrigin, m_oFrame.m_oZ);
  if (status == kGxSuccess) status = GxAxis2Placement::Compose(m_oFrame, turn, &frame);
  if (status != kGxSuccess) {
    delete meridian;
    return status;
  }
  // The new surface owns the meridian from here on.
  auto* made = new (context) GxSurfOfRevolution(meridian, frame.m_oOrigin, frame.m_oX, frame.m_oY, m_oDomain,
                                                m_uiUVSwapped);
  if (made == nullptr) {
    delete meridian;
    return kGxOutOfMemory;
  }
  if (GetSurfaceData() != nullptr && (status = made->BuildBSplineData()) != kGxSuccess) {
    delete made;
    return status;
  }
  *surface = made;
  return kGxSuccess;
}

GxStatus GxSurfOfRevolution::RecogniseForm(GxContext* context, const GxBSplineSurface& form, double tolerance,
                                           GxSurfOfRevolution*& recognised) const {
  return CreateFromBSplineSurface(context, form, tolerance, recognised);
}

void GxSurfOfRevolution::TakeAnalyticData(GxSurfOfRevolution& recognised) {
  std::swap(m_pProfile, recognised.m_pProfile);
  m_oFrame = recognised.m_oFrame;
  m_uiFrameStatus = recognised.m_uiFrameStatus;
  m_oDomain = recognised.m_oDomain;
  m_uiUVSwapped = recognised.m_uiUVSwapped;
  m_uiProfileInAxisPlane = recognised.m_uiProfileInAxisPlane;
}

GxStatus GxSurfOfRevolution::Transform(const GxAxis2Placement& frame, const double* scales) {
  if (!GxIsUniformScale(scales)) return kGxBadArgument;
  // The form is moved and recognised on a copy first, so that a form no
  // longer recognised leaves this surface as it was.
  uint32_t p = 0, q = 0;
  GxTA<GxVector3d> points;
  GxTA<unsigned long> mu, mv;
  GxTA<double> ku, kv, weights;
  GxStatus status = GetDefinition(&p, &q, points, mu, mv, ku, kv, weights);
  if (status != kGxSuccess) return status;
  GxBSplineSurface* form = nullptr;
  if ((status = GxBSplineSurface::CreateWithMultiplicities(GetContext(), p, q, points, mu, mv, ku, kv,
                                                           weights.GetCount() != 0 ? &weights : nullptr, form)) !=
      kGxSuccess)
    return status;
  GxSurfOfRevolution* recognised = nullptr;
  status = form->Transform(frame, scales);
  if (status == kGxSuccess) {
    const GxExtent2d n = form->GetNaturalUVDomain();
    GxVector3d a, b;
    status = form->EvaluatePoint(n.UMin(), n.VMin(), &a);
    if (status == kGxSuccess) status = form->EvaluatePoint(n.UMax(), n.VMax(), &b);
    const double tolerance = (std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)}) + 1.0 +
                              std::max({std::fabs(b.x), std::fabs(b.y), std::fabs(b.z)})) *
                             1e-12;
    if (status == kGxSuccess && (RecogniseForm(GetContext(), *form, tolerance, recognised) != kGxSuccess ||
                                 recognised == nullptr))
      status = kGxBadArgument;
  }
  if (status != kGxSuccess) {
    delete form;
    return status;
  }
  // The recognised surface's own form: its parameters match its analytic
  // data (a cone's heights start at its bottom).
  delete form;
  GwSurface* data =
      recognised->GetSurfaceData() != nullptr ? GwDuplicateSurface(recognised->GetSurfaceData(), GetMemPool()) : nullptr;
  if (data == nullptr) {
    delete recognised;
    return kGxOutOfMemory;
  }
  Notify(kGxEventAboutToChange, nullptr, nullptr);
  AdoptData(data);
  TakeAnalyticData(*recognised);
  delete recognised;
  status = BuildPolarConversion();
  Notify(kGxEventChanged, nullptr, nullptr);
  return status;
}

GxStatus GxSurfOfRevolution::CreateOffsetSurfaces(GxContext* context, double distance, double tolerance,
                                                  GxTA<GxSurface*>& surfaces) const {
  surfaces.SetSize(0);
  if (m_pProfile == nullptr || !std::isfinite(distance) || !(tolerance > 0.0) || !std::isfinite(tolerance))
    return kGxBadArgument;
  const GxExtent2d natural = GetNaturalUVDomain();
  if (!(natural.UMin() <= natural.UMax() && natural.VMin() <= natural.VMax())) return kGxBadArgument;
  // A profile off the axis plane has no offset in that plane: the general
  // offset surface.
  if (distance == 0.0 || m_uiProfileInAxisPlane == 0)
    return GxSurface::CreateOffsetSurfaces(context, distance, tolerance, surfaces);
  // The normal Su x Sv points along C' x (-y) in the profile's plane (the
  // frame's xz plane), the other way when the directions are exchanged.
  const bool along = (m_uiUVSwapped == 0) == (distance >= 0.0);
  const GxVector3d direction = (along ? -1.0 : 1.0) * m_oFrame.m_oY;
  GxExtent1d interval;
  m_pProfile->GetInterval(&interval);
  // The offset curve holds a reference to its base and releases it with
  // itself: it gets a copy of the profile.
  GxCurve* base = nullptr;
  GxStatus status = m_pProfile->Copy(context, &base);
  if (status != kGxSuccess) return status;
  if (base == nullptr) return kGxOutOfMemory;
  GxOffsetCurve* offset = new (context) GxOffsetCurve(3, base, interval, direction, std::fabs(distance));
  if (offset == nullptr) {
    delete base;
    return kGxOutOfMemory;
  }
  double deviation = 0.0;
  GxCurve* approximated = nullptr;
  status = offset->CreateSubCurve(context, &interval, true, tolerance, &deviation, &approximated);
  delete offset;
  if (status != kGxSuccess) return status;
  if (approximated == nullptr) return kGxOutOfMemory;
  GxExtent1d range;
  approximated->GetNaturalInterval(&range);
  if (approximated->IsClosed(range, tolerance) || !approximated->IsKindOf(kGxClassBSplineCurve)) {
    // A closed offset profile (the profile was a closed curve shrunk onto
    // itself) sweeps no surface.
    delete approximated;
    return kGxSuccess;
  }
  GxBSplineSurface* swept = nullptr;
  status = GxRevolveBSplineCurve(context, static_cast<const GxBSplineCurve&>(*approximated), m_oFrame.m_oOrigin,
                                 m_oFrame.m_oZ, m_oDomain.UMin(), m_oDomain.UMax(), m_uiUVSwapped, swept);
  delete approximated;
  if (status != kGxSuccess) return status;
  if (swept == nullptr) return kGxOutOfMemory;
  if ((status = swept->Reparametrize(natural)) != kGxSuccess) {
    delete swept;
    return status;
  }
  return GxAppendOwnedSurface(surfaces, swept);
}
