// Operations of adapter surfaces over whole parameter ranges: bounding
// volumes, the kernel box of the domain, iso-curves, domain extension,
// offsets and the unscaled copy. A library range that crosses the seam of
// a periodic kernel direction is two kernel ranges: each is asked of the
// kernel side and the answers are joined.
#include <cmath>

#include "geomlib/adapters/GxQmAnalyticIsoCurve.h"
#include "geomlib/adapters/GxQmCurve.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/base/GxParallelepiped.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/surfaces/GxQmSurface.h"

namespace {

// A bound equal to the unbounded mark is never scaled.
constexpr double kUnbounded = 12345.0;

// The test ignores the sign, so both the negative and the positive mark come back unchanged, while
// an ordinary bound of 3 with factor 2 becomes 6. A scaled mark would no longer compare equal to
// it.
double stScaleBound(double bound, double factor) {
  return std::fabs(bound) == kUnbounded ? bound : bound * factor;
}

}  // namespace

// The total is built in kernel space, and only the finished total goes through the transformation,
// if there is one. Each of the three outputs may be null. Without a transformation, box is
// enlarged by the corners rather than reset, while slab is overwritten.
GxStatus GxQmSurface::ComputeBoundingVolume(const GxExtent2d& extent, GxExtent3d* box, GxParallelepiped* slab,
                                            GxDirectionCone* normalCone) const {
  GxTA<GxQmKernelBox> boxes;
  GxStatus status = m_oMap.DomainToKernel(extent, boxes, true, nullptr);
  if (status != kGxSuccess) return status;
  if (boxes.GetCount() == 0) return kGxBadArgument;
  GxParallelepiped total;
  for (uint32_t i = 0; i < boxes.GetCount(); ++i) {
    GxParallelepiped piece;
    if ((status = ComputeKernelBoundingVolume(boxes[i], &piece)) != kGxSuccess) return status;
    // The first piece replaces the total, so the default-constructed parallelepiped never
    // contributes to the result.
    if (i == 0) {
      total = piece;
      continue;
    }
    // A parallelepiped is the convex hull of its corners, so a total that holds all eight holds
    // the whole piece.
    GxVector3d corners[8];
    if ((status = piece.GetCorners(corners)) != kGxSuccess) return status;
    for (const GxVector3d& corner : corners) total.AddPoint(corner);
  }
  if (m_pTransformation != nullptr) {
    if ((status = m_pTransformation->MapBoundingVolume(total, box, slab)) != kGxSuccess) return status;
  } else {
    if (box != nullptr) {
      GxVector3d corners[8];
      if ((status = total.GetCorners(corners)) != kGxSuccess) return status;
      for (const GxVector3d& corner : corners) box->Add(corner);
    }
    if (slab != nullptr) *slab = total;
  }
  if (normalCone != nullptr) return GxSurface::ComputeBoundingVolume(extent, nullptr, nullptr, normalCone);
  return kGxSuccess;
}

// Failure is not reported as a status: it gives a value-initialised box instead of the hull.
GxQmKernelBox GxQmSurface::GetKernelUVBox() const {
  GxTA<GxQmKernelBox> boxes;
  if (GetKernelBoxes(boxes) != kGxSuccess) return GxQmKernelBox{};
  return KernelHull(boxes);
}

// Direction 0 fixes U at value and runs along V; any other direction fixes V. The caller owns the
// curve. When the kernel side answers, *curve is set only at the very end, so a failure on the way
// leaves it null.
GxStatus GxQmSurface::CreateIsoCurveApproximation(GxContext* context, uint32_t direction, double value,
                                                  double tolerance, GxBSplineCurve** curve,
                                                  const GxExtent2d* extent) const {
  if (curve == nullptr) return kGxBadArgument;
  *curve = nullptr;
  if (!m_oMap.HasMaps()) return kGxOutOfMemory;
  // The negated comparison also refuses a NaN tolerance.
  if (!std::isfinite(value) || !(tolerance >= 0.0)) return kGxBadArgument;
  const bool alongV = direction == 0;
  const uint32_t kernelDirection = m_oMap.IsSwapped() ? 1 - (alongV ? 0 : 1) : (alongV ? 0 : 1);
  GxTA<GxQmKernelBox> boxes;
  GxStatus status = GetKernelBoxes(boxes);
  if (status != kGxSuccess) return status;
  const GxExtent2d natural = GetNaturalUVDomain();
  // The map takes whole points, so the free coordinate is filled with the domain's lower bound and
  // its mapped value is dropped afterwards.
  const GxVector2d at = m_oMap.ToKernel(alongV ? GxVector2d{value, natural.VMin()} : GxVector2d{natural.UMin(), value},
                                        true);
  const double kernelValue = kernelDirection == 0 ? at.x : at.y;
  GxCurve* kernel = nullptr;
  status = CreateKernelIsoCurve(context, kernelDirection, kernelValue, tolerance, &kernel);
  // The kernel side has no iso-curves: the library's approximation.
  if (status == kGxNotAvailable) {
    delete kernel;
    return GxSurface::CreateIsoCurveApproximation(context, direction, value, tolerance, curve, extent);
  }
  // Only the bounds of the running direction are used from the extent; those of the fixed
  // direction have no effect on the curve.
  const GxExtent2d& limits = extent != nullptr ? *extent : natural;
  const GxExtent1d range = alongV ? GxExtent1d{limits.VMin(), limits.VMax()} : GxExtent1d{limits.UMin(), limits.UMax()};
  if (range.IsEmpty()) {
    delete kernel;
    return kGxDegenerate;
  }
  const GxQmParam1d* running = alongV ? m_oMap.GetVMap() : m_oMap.GetUMap();
  GxBSplineCurve* made = nullptr;
  // A kernel failure other than kGxNotAvailable is not final: like a null curve or one of another
  // class, it leads to the second branch, which overwrites status.
  if (status == kGxSuccess && kernel != nullptr && kernel->IsKindOf(kGxClassQmCurve)) {
    // The iso-curve runs with the kernel parameter of the running
    // direction: that direction's library map makes it run with the
    // library parameter (reversed, scaled, split at the seam alike).
    auto* adapter = static_cast<GxQmCurve*>(kernel);
    status = adapter->SetParamMap(*running);
    if (status == kGxSuccess) status = adapter->ConvertToBSpline(context, &range, tolerance / 2, true, nullptr, &made);
    delete kernel;
  } else {
    // No usable kernel curve: the iso-line evaluated through the kernel
    // side, approximated piece by piece over the kernel intervals of the
    // range and joined, then made to run with the library parameter.
    delete kernel;
    // The tolerance is shared between the iso-line and its conversion below: 0.01 gives 0.005 to
    // each.
    const GxQmAnalyticIsoCurve iso(this, kernelDirection, kernelValue, tolerance / 2);
    GxTA<GxExtent1d> pieces;
    status = running->IntervalToKernel(range, pieces);
    for (uint32_t i = 0; status == kGxSuccess && i < pieces.GetCount(); ++i) {
      GxBSplineCurve* piece = nullptr;
      status = iso.ConvertToBSpline(context, &pieces[i], tolerance / 2, true, nullptr, &piece);
      if (status == kGxSuccess && piece == nullptr) status = kGxOutOfMemory;
      if (status == kGxSuccess && made != nullptr) status = made->JoinWith(1, *piece, 0);
      // The first piece becomes the result, and clearing the pointer keeps the delete below from
      // freeing it. Later pieces are freed once joined.
      if (made == nullptr) {
        made = piece;
        piece = nullptr;
      }
      delete piece;
    }
    // An empty list of intervals leaves no curve although no call has failed.
    if (status == kGxSuccess && made == nullptr) status = kGxBadArgument;
    GxExtent1d own;
    // With a negative scale the kernel parameter falls as the library's rises. For scale -1
    // without a shift, library range [0, 2] is kernel range [-2, 0], which starts at library 2, so
    // the curve is turned round before it gets the library range.
    if (status == kGxSuccess && running->GetScale() < 0.0)
      status = made->Reverse(*made->GetNaturalInterval(&own), nullptr);
    if (status == kGxSuccess) status = made->Reparametrize(range);
  }
  if (status == kGxSuccess && made == nullptr) status = kGxOutOfMemory;
  // Both branches leave the curve in kernel space, so the placement and scales are applied once,
  // here. The base class's result has already been returned and does not pass this step.
  if (status == kGxSuccess && m_pTransformation != nullptr)
    status = made->Transform(m_pTransformation->m_oFrame, m_pTransformation->m_adScales);
  if (status != kGxSuccess) {
    delete made;
    return status;
  }
  *curve = made;
  return kGxSuccess;
}

// The domain grows to the union of old and wanted ranges, except that a periodic direction may
// give up part of its old range. A given periodicity is set first, even if the extent then proves
// to be covered already.
GxStatus GxQmSurface::ExtendUVDomain(const GxExtent2d& extent, const uint8_t* periodicity) {
  GxStatus status = kGxSuccess;
  if (periodicity != nullptr && (status = SetPeriodicity(*periodicity)) != kGxSuccess) return status;
  if (!m_oMap.HasMaps()) return kGxOutOfMemory;
  if (!(extent.UMin() <= extent.UMax()) || !(extent.VMin() <= extent.VMax())) return kGxDegenerate;
  const GxExtent2d d = GetNaturalUVDomain();
  // The slack grows with the size of the bounds: U from 0 to 10 gives 1.1e-11. An extent beyond
  // the domain by no more than this changes nothing.
  const double tu = (std::fabs(extent.UMax()) + std::fabs(extent.UMin()) + 1.0) * 1e-12;
  const double tv = (std::fabs(extent.VMax()) + std::fabs(extent.VMin()) + 1.0) * 1e-12;
  if (extent.UMin() >= d.UMin() - tu && extent.VMin() >= d.VMin() - tv && extent.UMax() <= d.UMax() + tu &&
      extent.VMax() <= d.VMax() + tv)
    return kGxSuccess;
  GxExtent1d u{std::min(d.UMin(), extent.UMin()), std::max(d.UMax(), extent.UMax())};
  GxExtent1d v{std::min(d.VMin(), extent.VMin()), std::max(d.VMax(), extent.VMax())};
  GxTA<GxQmKernelBox> boxes;
  // Any failure to map the union leads to the shortening; if that does not help, the second
  // attempt returns its status.
  if (m_oMap.DomainToKernel(GxExtent2d(u.m_dMin, v.m_dMin, u.m_dMax, v.m_dMax), boxes, true, nullptr) != kGxSuccess) {
    // A periodic direction holds one period at most: the extent's range,
    // widened evenly towards a whole period.
    const auto shorten = [](const GxQmParam1d* map, GxExtent1d& range, const GxExtent1d& wanted) {
      double p = 0.0;
      if (!map->IsPeriodic() || map->GetPeriod(&p) != kGxSuccess || !(p < range.Length())) return kGxSuccess;
      const double width = wanted.m_dMax - wanted.m_dMin;
      // The small factor lets a wanted range of exactly one period pass despite rounding; a longer
      // one is refused.
      if (p * 1.000000000001 < width) return kGxBadArgument;
      // With period 10 and a wanted range of 8 to 12, the slack is 3 and the range becomes 5 to
      // 15.
      const double slack = (p - width) / 2;
      range = slack > 0.0 ? GxExtent1d{wanted.m_dMin - slack, wanted.m_dMax + slack} : wanted;
      return kGxSuccess;
    };
    if ((status = shorten(m_oMap.GetUMap(), u, {extent.UMin(), extent.UMax()})) != kGxSuccess ||
        (status = shorten(m_oMap.GetVMap(), v, {extent.VMin(), extent.VMax()})) != kGxSuccess)
      return status;
    if (u.IsEmpty() || v.IsEmpty()) return kGxDegenerate;
    if ((status = m_oMap.DomainToKernel(GxExtent2d(u.m_dMin, v.m_dMin, u.m_dMax, v.m_dMax), boxes, true,
                                        nullptr)) != kGxSuccess)
      return status;
  }
  const GxQmKernelBox hull = KernelHull(boxes);
  // The kernel geometry is extended before the map takes the new domain, so the map does not refer
  // to a range the kernel has yet to cover.
  Notify(kGxEventAboutToChange, nullptr, nullptr);
  if ((status = ExtendKernelDomain(hull)) != kGxSuccess) return status;
  if ((status = m_oMap.SetDomain(GxExtent2d(u.m_dMin, v.m_dMin, u.m_dMax, v.m_dMax))) != kGxSuccess) return status;
  Notify(kGxEventChanged, nullptr, nullptr);
  return kGxSuccess;
}

// The tolerance serves only the base class's way. A new kernel offset is appended, and what the
// array already holds stays.
GxStatus GxQmSurface::CreateOffsetSurfaces(GxContext* context, double distance, double tolerance,
                                           GxTA<GxSurface*>& surfaces) const {
  GxSurface* offset = nullptr;
  const GxStatus status = CreateKernelOffsetSurface(context, distance, &offset);
  if (status == kGxNotAvailable) return GxSurface::CreateOffsetSurfaces(context, distance, tolerance, surfaces);
  if (status != kGxSuccess) {
    delete offset;
    return status;
  }
  if (offset == nullptr) return kGxBadArgument;
  surfaces.Add(offset);
  return kGxSuccess;
}

// Moves a uniform scale out of the placement into the kernel geometry. Success with a null *copy
// means that no copy was made, and the factors are then left unwritten.
GxStatus GxQmSurface::CreateUnscaledCopy(GxSurface** copy, bool* folded, double* uFactor, double* vFactor) const {
  if (copy == nullptr || folded == nullptr || uFactor == nullptr || vFactor == nullptr) return kGxBadArgument;
  *copy = nullptr;
  *folded = false;
  if (m_pTransformation == nullptr) return kGxSuccess;
  const double* s = m_pTransformation->m_adScales;
  // The kernel geometry takes a single factor, so scales such as 2, 2, 3 are refused.
  if (std::fabs(s[0] - s[1]) >= (std::fabs(s[0]) + 1.0) * 1e-12 ||
      std::fabs(s[1] - s[2]) >= (std::fabs(s[1]) + 1.0) * 1e-12)
    return kGxBadArgument;
  if (s[0] == 1.0) return kGxSuccess;
  GxSurface* made = nullptr;
  GxStatus status = Copy(GetContext(), &made);
  if (status != kGxSuccess) return status;
  if (made == nullptr) return kGxSuccess;
  *copy = made;
  auto* unscaled = static_cast<GxQmSurface*>(made);
  GxScaledPlacement placement = *m_pTransformation;
  // Resetting the placement and scaling the geometry belong together: a radius of 3 under scale 2
  // becomes a radius of 6 under scale 1, the same shape in space.
  placement.m_adScales[0] = placement.m_adScales[1] = placement.m_adScales[2] = 1.0;
  if ((status = unscaled->SetTransformation(placement)) != kGxSuccess) return status;
  if ((status = unscaled->ScaleKernelGeometry(s[0])) != kGxSuccess) return status;
  *uFactor = 1.0;
  *vFactor = 1.0;
  bool straightU = false, straightV = false;
  if ((status = HasStraightIsoCurves(&straightU, &straightV)) != kGxSuccess) return status;
  // Along straight iso-curves the parameter measures length: it grows
  // with the scale.
  if (straightU) {
    *uFactor = s[0];
    *folded = true;
  }
  if (straightV) {
    *vFactor = s[0];
    *folded = true;
  }
  // The domain follows the factors: with scale 2 and straight U iso-curves, U from 0 to 5 becomes
  // 0 to 10.
  const GxExtent2d d = unscaled->GetUVDomain();
  const double uMin = stScaleBound(d.UMin(), *uFactor), uMax = stScaleBound(d.UMax(), *uFactor);
  const double vMin = stScaleBound(d.VMin(), *vFactor), vMax = stScaleBound(d.VMax(), *vFactor);
  unscaled->ReplaceUVDomain(uMin <= uMax && vMin <= vMax ? GxExtent2d(uMin, vMin, uMax, vMax)
                                                         : GxExtent2d(0.0, 0.0, 0.0, 0.0));
  return kGxSuccess;
}
