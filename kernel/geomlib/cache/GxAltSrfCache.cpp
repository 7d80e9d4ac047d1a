/*
 * Keeps two sets of curves together with the request that produced them, and answers later
 * requests with copies. Construction moves the curve pointers in, Matches decides whether a query
 * fits, and CopyCurves then duplicates the sets. The stored curves stay with the entry until its
 * destructor deletes them.
 */
#include "geomlib/cache/GxAltSrfCache.h"

#include <algorithm>
#include <cmath>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"

namespace {

void TakeCurves(GxTA<GxCurve*>* given, GxTA<GxCurve*>& into) {
  if (given == nullptr) return;
  for (uint32_t i = 0; i < given->GetCount(); ++i) into.Add((*given)[i]);
  // Emptying the caller's array leaves the entry as the one that deletes these curves.
  given->SetSize(0);
}

void DeleteCurves(GxTA<GxCurve*>& curves) {
  for (uint32_t i = 0; i < curves.GetCount(); ++i) delete curves[i];
  curves.SetSize(0);
}

// A null output means the set is not wanted and succeeds even when the set is absent. A set that
// is present but empty succeeds with an empty output.
GxStatus CopySet(GxContext* context, bool present, const GxTA<GxCurve*>& from, GxTA<GxCurve*>* out) {
  if (out == nullptr) return kGxSuccess;
  if (!present) return kGxOutOfMemory;
  out->SetSize(0);
  for (uint32_t i = 0; i < from.GetCount(); ++i) {
    const GxCurve* curve = from[i];
    if (curve == nullptr || !curve->IsKindOf(kGxClassBSplineCurve)) return kGxOutOfMemory;
    auto* copy = new (context) GxBSplineCurve(*static_cast<const GxBSplineCurve*>(curve));
    if (copy == nullptr) return kGxOutOfMemory;
    // A copy without curve data counts as failed; it is deleted here because the output does not
    // hold it yet.
    if (copy->GetCurveData() == nullptr) {
      delete copy;
      return kGxOutOfMemory;
    }
    out->Add(copy);
  }
  return kGxSuccess;
}

}  // namespace

// Point, integers and third value are copied, so their pointers need not outlive the call; the
// reference is kept as an address. The two flags record absence, which an empty array alone could
// not show.
GxAltSrfCache::GxAltSrfCache(GxTA<GxCurve*>* curvesA, GxTA<GxCurve*>* curvesB, const GxAltSrfCacheKey& key)
    : m_uiKind(key.kind),
      m_dValueA(key.valueA),
      m_dValueB(key.valueB),
      m_oPoint(key.point != nullptr ? *key.point : GxVector3d{}),
      m_uiIntegerA(key.integerA != nullptr ? *key.integerA : 0),
      m_uiIntegerB(key.integerB != nullptr ? *key.integerB : 0),
      m_dValueC(key.valueC != nullptr ? *key.valueC : 0.0),
      m_pReference(key.reference),
      m_bHasA(curvesA != nullptr),
      m_bHasB(curvesB != nullptr) {
  TakeCurves(curvesA, m_aCurvesA);
  TakeCurves(curvesB, m_aCurvesB);
}

GxAltSrfCache::~GxAltSrfCache() {
  DeleteCurves(m_aCurvesA);
  DeleteCurves(m_aCurvesB);
}

bool GxAltSrfCache::Matches(const GxAltSrfCacheKey& query) const {
  if (query.kind != m_uiKind) return false;
  if (query.point != nullptr) {
    const GxVector3d& p = *query.point;
    // The tolerance follows the query point: (3, 4, 0) allows a distance of 4e-12, while the
    // origin needs an exact match.
    const double scale = 1e-12 * std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    if (!((p - m_oPoint).SquaredLength() <= scale * scale)) return false;
  }
  if (query.integerA != nullptr && *query.integerA != m_uiIntegerA) return false;
  if (query.integerB != nullptr && *query.integerB != m_uiIntegerB) return false;
  if (query.valueC != nullptr && !(std::fabs(*query.valueC - m_dValueC) <= 1e-12)) return false;
  if (!(std::fabs(query.valueA - m_dValueA) <= 1e-12) || !(std::fabs(query.valueB - m_dValueB) <= 1e-12)) return false;
  // References are compared by address; the object behind them is not read.
  return query.reference == nullptr || query.reference == m_pReference;
}

// Set A goes first, and if it fails output B is left untouched.
GxStatus GxAltSrfCache::CopyCurves(GxContext* context, GxTA<GxCurve*>* outA, GxTA<GxCurve*>* outB) const {
  const GxStatus status = CopySet(context, m_bHasA, m_aCurvesA, outA);
  return status != kGxSuccess ? status : CopySet(context, m_bHasB, m_aCurvesB, outB);
}
