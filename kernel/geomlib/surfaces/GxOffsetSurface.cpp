/*
 * Evaluates a surface shifted along the normal of another one, and passes domain and knot
 * questions on to the surface it stands on. Each evaluation first goes through Prepare, which
 * settles the effective distance, the surface to evaluate and the clamped parameters. A negligible
 * distance is then answered by that surface directly; otherwise points are built from its tangents
 * and partials from its higher derivatives. The search grid uses the same preparation to look for
 * folds. Ownership of the base is a flag that the destructor and Copy must both follow, while the
 * evaluation surface is deleted in either case.
 */
#include "geomlib/surfaces/GxOffsetSurface.h"

#include <algorithm>
#include <cmath>

#include "geomlib/surfaces/GxSurfaceGrid.h"

GxOffsetSurface::GxOffsetSurface(GxSurface* base, double distance, bool ownsBase, bool strictDomain)
    : m_distance(distance), m_strictDomain(strictDomain), m_ownsBase(ownsBase), m_pBase(base) {}

// An owned base and the evaluation surface are both deleted here, so they must be two separate
// objects.
GxOffsetSurface::~GxOffsetSurface() {
  if (m_ownsBase) delete m_pBase;
  delete m_pEval;
}

void GxOffsetSurface::SetEvaluationSurface(GxSurface* surface) {
  // Setting the surface already held must do nothing, since the delete below would otherwise
  // destroy the surface being kept.
  if (surface == m_pEval) return;
  delete m_pEval;
  m_pEval = surface;
}

// Gives the caller everything an evaluation needs, and writes distance and surface only on
// success. u and v are changed in place, so later steps must use the adjusted values.
GxStatus GxOffsetSurface::Prepare(double* u, double* v, double* distance, const GxSurface** surface) const {
  if (m_pBase == nullptr || !std::isfinite(*u) || !std::isfinite(*v)) return kGxBadArgument;
  double d = m_distance;
  const GxSurface* e = m_pBase;
  if (e->IsKindOf(kGxClassOffsetSurface)) {
    const auto* inner = static_cast<const GxOffsetSurface*>(e);
    // One inner offset is folded into this one: distances 2 and 3 evaluate as a single offset of 5
    // from the innermost base. An offset below that is refused here.
    if (inner->m_pBase == nullptr || inner->m_pBase->IsKindOf(kGxClassOffsetSurface)) return kGxBadArgument;
    d += inner->m_distance;
    e = inner->m_pBase;
  }
  // A distance that is not a number (or overflows when stacked) has no
  // points.
  if (!std::isfinite(d)) return kGxBadArgument;
  // The evaluation surface replaces only the geometry. The distance summed above still applies to
  // it.
  if (m_pEval != nullptr) e = m_pEval;
  const GxExtent2d domain = e->GetNaturalUVDomain();
  const double uMin = domain.UMin(), uMax = domain.UMax(), vMin = domain.VMin(), vMax = domain.VMax();
  if (*u < uMin || *v < vMin || *u > uMax || *v > vMax) {
    // The slack grows with the parameters. At u = 1 + 1e-12, v = 0 on a domain ending at 1, t is
    // about 2e-12, so even a strict domain accepts the point and it is clamped to 1.
    const double t = (std::fabs(*u) + std::fabs(*v) + 1.0) * 1e-12;
    const bool outside = *u + t < uMin || *v + t < vMin || *u - t > uMax || *v - t > vMax;
    if (outside && m_strictDomain && GetContext() != nullptr) return kGxBadArgument;
    *u = std::fmin(std::fmax(*u, uMin), uMax);
    *v = std::fmin(std::fmax(*v, vMin), vMax);
  }
  *distance = d;
  *surface = e;
  return kGxSuccess;
}

GxStatus GxOffsetSurface::EvaluatePoint(double u, double v, GxVector3d* point) const {
  if (point == nullptr) return kGxBadArgument;
  double d = 0.0;
  const GxSurface* e = nullptr;
  GxStatus status = Prepare(&u, &v, &d, &e);
  if (status != kGxSuccess) return status;
  // Without an offset no normal is needed, so the point is available even where the normal
  // vanishes.
  if (d == 0.0) return e->EvaluatePoint(u, v, point);
  GxVector3d p, su, sv;
  status = e->EvaluatePointAndTangents(u, v, 1, 1, &p, &su, &sv);
  if (status != kGxSuccess) return status;
  GxVector3d n = Cross(su, sv);
  // The test is on the squared length, so it catches normals shorter than 1e-12, for example at a
  // pole where one tangent collapses. Normalizing such a product would magnify rounding noise.
  if (Dot(n, n) < 1e-24) {
    status = e->ComputeUnitNormal(u, v, 1, 1, &n);
    if (status != kGxSuccess) return status;
  }
  status = n.Normalize();
  if (status != kGxSuccess) return status;
  *point = p + d * n;
  return kGxSuccess;
}

GxStatus GxOffsetSurface::Evaluate(double u, double v, uint32_t ou, uint32_t ov, uint32_t sideU, uint32_t sideV,
                                   uint16_t totalOrder, GxVector3d* out) const {
  if (out == nullptr) return kGxBadArgument;
  double d = 0.0;
  const GxSurface* e = nullptr;
  const GxStatus status = Prepare(&u, &v, &d, &e);
  if (status != kGxSuccess) return status;
  // The limit to second order sits in EvaluateOffset, so on this path higher orders go straight to
  // the surface.
  if (std::fabs(d) <= 1e-12) return e->Evaluate(u, v, ou, ov, sideU, sideV, totalOrder, out);
  return EvaluateOffset(*e, u, v, ou, ov, totalOrder, d, false, out);
}

GxStatus GxOffsetSurface::EvaluateDerivatives(double u, double v, uint32_t ou, uint32_t ov, uint32_t sideU,
                                              uint32_t sideV, uint16_t totalOrder, GxVector3d* out) const {
  if (out == nullptr) return kGxBadArgument;
  double d = 0.0;
  const GxSurface* e = nullptr;
  const GxStatus status = Prepare(&u, &v, &d, &e);
  if (status != kGxSuccess) return status;
  if (std::fabs(d) < 1e-24) return e->EvaluateDerivatives(u, v, ou, ov, sideU, sideV, totalOrder, out);
  return EvaluateOffset(*e, u, v, ou, ov, totalOrder, d, true, out);
}

// S + d N / |N| and its partials, N = Su x Sv, by the quotient rule on the
// partials of the surface evaluated, to order 3. (u, v) is already
// clamped and d is the effective distance.
GxStatus GxOffsetSurface::EvaluateOffset(const GxSurface& surface, double u, double v, uint32_t ou, uint32_t ov,
                                         uint16_t totalOrder, double d, bool retryTangents, GxVector3d* out) {
  // No partial beyond the second is produced.
  if (ou > 2 || ov > 2) return kGxBadArgument;
  const GxSurface* e = &surface;
  GxStatus status = kGxSuccess;
  // The normal already contains first partials, so each partial of the offset needs one order more
  // from the surface. With orders capped at 2, k is at most 3 and the (k + 1) x (k + 1) table fits
  // the 16 entries of s.
  uint32_t k = (ou > ov ? ou : ov) + 1;
  // The mixed partial of the offset needs the derivative of N in both u and v, which contains
  // third-order partials of the surface. Orders (1, 1) would otherwise fetch only up to k = 2.
  if (k == 2 && totalOrder == 0) k = 3;
  GxVector3d s[16];
  status = retryTangents ? e->EvaluateDerivatives(u, v, k, k, 1, 1, 0, s) : e->Evaluate(u, v, k, k, 1, 1, 0, s);
  if (status != kGxSuccess) return status;
  // The table from the surface has a stride of k + 1, while out uses ov + 1. The two must not be
  // mixed.
  auto at = [&](uint32_t i, uint32_t j) -> GxVector3d& { return s[(k + 1) * i + j]; };
  GxVector3d su = at(1, 0), sv = at(0, 1);
  const GxVector3d zero{0.0, 0.0, 0.0};
  const GxVector3d suu = at(2, 0), suv = at(1, 1), svv = at(0, 2);
  const GxVector3d suuv = k >= 3 ? at(2, 1) : zero, suvv = k >= 3 ? at(1, 2) : zero;
  const GxVector3d suuu = k >= 3 ? at(3, 0) : zero, svvv = k >= 3 ? at(0, 3) : zero;
  GxVector3d n = Cross(su, sv);
  double len = std::sqrt(Dot(n, n));
  if (retryTangents) {
    if (len < 1e-12) {
      GxVector3d p;
      // Only the tangents are replaced; the higher partials stay as first evaluated. The normal
      // and its length must be rebuilt, because every formula below divides by len.
      status = e->EvaluatePointAndTangents(u, v, 1, 1, &p, &su, &sv);
      if (status != kGxSuccess) return status;
      n = Cross(su, sv);
      len = std::sqrt(Dot(n, n));
      if (len < 1e-12) return kGxBadArgument;
    }
  } else if (len <= 1e-24) {
    return kGxBadArgument;
  }
  // Product rule on Su x Sv. On a cylinder of radius 2 with Su = (0, 2, 0), Sv = (0, 0, 1) and Suu
  // = (-2, 0, 0), nu is (0, 2, 0).
  const GxVector3d nu = Cross(suu, sv) + Cross(su, suv);
  const GxVector3d nv = Cross(suv, sv) + Cross(su, svv);
  const GxVector3d nuu = Cross(suuu, sv) + 2.0 * Cross(suu, suv) + Cross(su, suuv);
  const GxVector3d nvv = Cross(suvv, sv) + 2.0 * Cross(suv, svv) + Cross(su, svvv);
  const GxVector3d nuv = Cross(suuv, sv) + Cross(suu, svv) + Cross(su, suvv);
  // Derivatives of the length of N, obtained by differentiating len * len = N . N. The second ones
  // use lu and lv, so these come first.
  const double lu = Dot(n, nu) / len, lv = Dot(n, nv) / len;
  const double luu = (Dot(nu, nu) + Dot(n, nuu) - lu * lu) / len;
  const double lvv = (Dot(nv, nv) + Dot(n, nvv) - lv * lv) / len;
  const double luv = (Dot(nu, nv) + Dot(n, nuv) - lu * lv) / len;
  const double l2 = len * len, l3 = l2 * len;
  // The partial of order i in u and j in v goes to out[i * row + j]. For orders (1, 1) the entries
  // are the point, the v partial, the u partial and the mixed one.
  const uint32_t row = ov + 1;
  out[0] = at(0, 0) + (d / len) * n;
  // For the cylinder of radius 2 above with d = 1, lu is 0 and the result is (0, 2, 0) + (0, 2, 0)
  // / 2 = (0, 3, 0), the tangent of a cylinder of radius 3.
  if (ou >= 1) out[row] = su + d * ((1.0 / len) * nu - (lu / l2) * n);
  if (ov >= 1) out[1] = sv + d * ((1.0 / len) * nv - (lv / l2) * n);
  if (ou >= 2)
    out[2 * row] = suu + d * ((1.0 / len) * nuu - (2.0 * lu / l2) * nu - (luu / l2) * n + (2.0 * lu * lu / l3) * n);
  if (ov >= 2) out[2] = svv + d * ((1.0 / len) * nvv - (2.0 * lv / l2) * nv - (lvv / l2) * n + (2.0 * lv * lv / l3) * n);
  if ((ou == 1 && ov == 1 && totalOrder == 0) || (ou >= 2 && ov >= 2))
    out[row + 1] = suv + d * ((1.0 / len) * nuv - (lv / l2) * nu - (lu / l2) * nv - (luv / l2) * n +
                              (2.0 * lu * lv / l3) * n);
  // The entries computed so far have already been written, so the caller must go by the status and
  // not by the contents of out.
  if (ou >= 2 && ov >= 2 && totalOrder == 0) return kGxBadArgument;
  return kGxSuccess;
}

GxExtent2d GxOffsetSurface::GetNaturalUVDomain() const {
  if (m_pEval != nullptr) return m_pEval->GetNaturalUVDomain();
  return m_pBase != nullptr ? m_pBase->GetNaturalUVDomain() : GxExtent2d(0.0, 0.0, 0.0, 0.0);
}

GxExtent2d GxOffsetSurface::GetUVDomain() const {
  if (m_pEval != nullptr) return m_pEval->GetUVDomain();
  return m_pBase != nullptr ? m_pBase->GetUVDomain() : GxExtent2d(0.0, 0.0, 0.0, 0.0);
}

void GxOffsetSurface::GetSearchGrid(const GxExtent2d& extent, uint32_t* samplesU, uint32_t* samplesV) const {
  // The default grid, unless the offset folds over itself somewhere (the
  // distance reaches a radius of curvature of the base, looked for over
  // the base's own grid): a fold's loops are narrow in the parameters, and
  // a coarse grid steps over the nearest points they hold.
  GxSurface::GetSearchGrid(extent, samplesU, samplesV);
  // The corner of the extent serves only to obtain the effective distance and surface from
  // Prepare; the adjusted u and v are not used afterwards. If Prepare refuses, the default grid
  // stands.
  double u = extent.UMin(), v = extent.VMin(), distance = 0.0;
  const GxSurface* base = nullptr;
  if (Prepare(&u, &v, &distance, &base) != kGxSuccess || !GxIsUsableExtent(extent) || distance == 0.0) return;
  constexpr uint32_t kFoldSamples = 33, kFoldedGrid = 129;
  uint32_t nu = 2, nv = 2;
  base->GetSearchGrid(extent, &nu, &nv);
  // At least two samples are needed in each direction because the spacing divides by nu - 1 and nv
  // - 1.
  nu = std::clamp<uint32_t>(nu, 2, kFoldSamples);
  nv = std::clamp<uint32_t>(nv, 2, kFoldSamples);
  for (uint32_t i = 0; i < nu; ++i)
    for (uint32_t j = 0; j < nv; ++j) {
      double largest = 0.0, smallest = 0.0;
      const double su = extent.UMin() + (extent.UMax() - extent.UMin()) * i / (nu - 1);
      const double sv = extent.VMin() + (extent.VMax() - extent.VMin()) * j / (nv - 1);
      // A sample without a curvature, such as one at a singular point, is passed over and does not
      // end the search.
      if (base->EvaluateCurvature(su, sv, 1, 1, nullptr, nullptr, &largest, &smallest, nullptr, nullptr, nullptr,
                                  nullptr) != kGxSuccess)
        continue;
      // With a curvature of 0.2 (radius 5), a distance of 4 gives 0.8 and no fold, while 5 gives
      // 1.0 and refines the grid. Signs are dropped, so an offset away from the centre refines it
      // too.
      if (std::fabs(distance) * std::max(std::fabs(largest), std::fabs(smallest)) >= 1.0) {
        *samplesU = std::max(*samplesU, kFoldedGrid);
        *samplesV = std::max(*samplesV, kFoldedGrid);
        return;
      }
    }
}

GxStatus GxOffsetSurface::GetKnots(uint32_t direction, GxTA<double>& knots,
                                   GxTA<unsigned long>* multiplicities) const {
  const GxSurface* e = m_pEval != nullptr ? m_pEval : m_pBase;
  if (e == nullptr) return kGxBadArgument;
  return e->GetKnots(direction, knots, multiplicities);
}

GxStatus GxOffsetSurface::Copy(GxContext* context, GxSurface** copy) const {
  if (copy == nullptr || m_pBase == nullptr) return kGxBadArgument;
  // A borrowed base is shared by pointer with the copy, so it must outlive both offsets.
  GxSurface* base = m_pBase;
  if (m_ownsBase) {
    base = nullptr;
    const GxStatus status = m_pBase->Copy(context, &base);
    if (status != kGxSuccess) return status;
    if (base == nullptr) return kGxOutOfMemory;
  }
  GxSurface* eval = nullptr;
  if (m_pEval != nullptr) {
    const GxStatus status = m_pEval->Copy(context, &eval);
    if (status != kGxSuccess || eval == nullptr) {
      // Until the new offset exists, the copies made so far belong to this function. A shared base
      // must not be deleted on these paths.
      if (m_ownsBase) delete base;
      return status != kGxSuccess ? status : kGxOutOfMemory;
    }
  }
  auto* made = new (context) GxOffsetSurface(base, m_distance, m_ownsBase, m_strictDomain);
  if (made == nullptr) {
    if (m_ownsBase) delete base;
    delete eval;
    return kGxOutOfMemory;
  }
  made->m_pEval = eval;
  *copy = made;
  return kGxSuccess;
}
