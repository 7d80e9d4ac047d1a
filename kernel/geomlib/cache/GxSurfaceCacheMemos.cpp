// The memos a surface cache keeps beside its patches: stored answers of
// computations on the surface and the boundary curves of its domain.
#include "geomlib/cache/GxSurfaceCache.h"

#include <initializer_list>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/surfaces/GxSurface.h"

// Curves that GetBoundaryCurves handed out as shared are the stored pointers themselves, so they
// dangle once this has run. The nulled slots let a later whole-domain request store a new set.
void GxSurfaceCache::DestroyMemos() {
  for (uint32_t i = 0; i < m_uiAltCount; ++i) delete m_apAlt[i];
  m_uiAltCount = 0;
  for (GxCurve*& curve : m_apBoundaryCurves) {
    delete curve;
    curve = nullptr;
  }
  m_dBoundaryTolerance = 0.0;
}

// The entry is created before an old one is evicted, so running out of memory leaves the list as
// it was. The list runs newest first, and a full one drops its last, oldest entry.
GxStatus GxSurfaceCache::AddAltCache(const GxAltSrfCacheKey& key, GxTA<GxCurve*>* curvesA, GxTA<GxCurve*>* curvesB) {
  auto* entry = new (GetContext()) GxAltSrfCache(curvesA, curvesB, key);
  if (entry == nullptr) return kGxOutOfMemory;
  if (m_uiAltCount == kMaxAltCaches) delete m_apAlt[--m_uiAltCount];
  for (uint32_t i = m_uiAltCount; i > 0; --i) m_apAlt[i] = m_apAlt[i - 1];
  m_apAlt[0] = entry;
  ++m_uiAltCount;
  return kGxSuccess;
}

uint32_t GxSurfaceCache::FindAltCache(GxContext* context, const GxAltSrfCacheKey& key, GxTA<GxCurve*>* outA,
                                      GxTA<GxCurve*>* outB) const {
  for (uint32_t i = 0; i < m_uiAltCount; ++i) {
    if (!m_apAlt[i]->Matches(key)) continue;
    // The first match decides: if its copy fails, older entries are not tried and the caller gets
    // 0, as for a miss.
    if (m_apAlt[i]->CopyCurves(context, outA, outB) == kGxSuccess) return 1;
    // Copies made before the failure are the caller's to drop; none is
    // handed out.
    for (GxTA<GxCurve*>* out : {outA, outB}) {
      if (out == nullptr) continue;
      for (uint32_t k = 0; k < out->GetCount(); ++k) delete (*out)[k];
      out->SetSize(0);
    }
    return 0;
  }
  return 0;
}

GxStatus GxSurfaceCache::GetBoundaryCurves(const GxExtent2d& box, double tolerance, bool* shared,
                                           GxTA<GxCurve*>& curves) {
  if (shared == nullptr || m_pSurface == nullptr) return kGxBadArgument;
  *shared = false;
  curves.SetSize(0);
  const double lu = box.UMin() - m_oDomain.UMin(), lv = box.VMin() - m_oDomain.VMin();
  const double hu = box.UMax() - m_oDomain.UMax(), hv = box.VMax() - m_oDomain.VMax();
  // The distances are squared, so 1e-24 lets each corner lie up to 1e-12 from the domain's.
  const bool whole = lu * lu + lv * lv <= 1e-24 && hu * hu + hv * hv <= 1e-24;
  const bool kept = m_apBoundaryCurves[0] != nullptr;
  // A set kept at tolerance 1e-4 serves a request for 1e-3, but not one for 1e-5.
  if (whole && kept && m_dBoundaryTolerance <= tolerance) {
    for (GxCurve* curve : m_apBoundaryCurves) curves.Add(curve);
    *shared = true;
    return kGxSuccess;
  }
  const double values[4] = {box.UMin(), box.VMin(), box.UMax(), box.VMax()};
  for (uint32_t k = 0; k < 4; ++k) {
    GxBSplineCurve* curve = nullptr;
    const GxStatus status =
        m_pSurface->CreateIsoCurveApproximation(GetContext(), k % 2, values[k], tolerance, &curve, &box);
    if (status != kGxSuccess || curve == nullptr) return status != kGxSuccess ? status : kGxOutOfMemory;
    curves.Add(curve);
  }
  // The cache takes the curves over only for the whole domain and while it keeps no set. Otherwise
  // *shared stays false and the new curves are the caller's, even when they are tighter than the
  // kept ones.
  if (whole && !kept) {
    for (uint32_t k = 0; k < 4; ++k) m_apBoundaryCurves[k] = curves[k];
    m_dBoundaryTolerance = tolerance;
    *shared = true;
  }
  return kGxSuccess;
}
