#pragma once
// GxAltSrfCache: one stored answer of an expensive computation on a
// surface (two sets of curves, such as the silhouettes of a face), filed
// under the exact request that produced it. A surface cache keeps up to
// five, the newest first. The entry owns its two arrays and every curve in
// them; lookups hand out B-spline copies.
//
// The request key: a kind, two values, and optionally a point, two
// integers, a third value and a reference. A key part the query leaves out
// is not compared.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxObject.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/base/GxVector3d.h"

class GxContext;
class GxCurve;

// The key of a request; the optional parts are null when not given.
struct GxAltSrfCacheKey {
  uint32_t kind = 0;
  double valueA = 0.0;
  double valueB = 0.0;
  const GxVector3d* point = nullptr;
  const uint32_t* integerA = nullptr;
  const uint32_t* integerB = nullptr;
  const double* valueC = nullptr;
  const void* reference = nullptr;
};

class QM_GEOMLIB_API GxAltSrfCache : public GxObject {
 public:
  // Takes over the curves of the given arrays (either may be null: that
  // set is then absent); the arrays themselves stay the caller's and are
  // emptied. Absent key parts are stored as zero.
  GxAltSrfCache(GxTA<GxCurve*>* curvesA, GxTA<GxCurve*>* curvesB, const GxAltSrfCacheKey& key);
  GxAltSrfCache(const GxAltSrfCache&) = delete;
  GxAltSrfCache& operator=(const GxAltSrfCache&) = delete;
  // Deletes every curve of both sets.
  ~GxAltSrfCache() override;

  // The kinds and the values A and B equal within 1e-12, and each part the
  // query gives equal to the stored one (the point within 1e-12 of its
  // largest coordinate, the third value within 1e-12).
  bool Matches(const GxAltSrfCacheKey& query) const;
  // Fills each given output (emptied first) with B-spline copies of the
  // corresponding set, made in the context and owned by the caller.
  // kGxOutOfMemory for an absent set, a curve that is no B-spline curve or
  // a copy that fails; the copies made before stay in the output.
  GxStatus CopyCurves(GxContext* context, GxTA<GxCurve*>* outA, GxTA<GxCurve*>* outB) const;

  bool HasCurvesA() const { return m_bHasA; }
  bool HasCurvesB() const { return m_bHasB; }
  const GxTA<GxCurve*>& GetCurvesA() const { return m_aCurvesA; }
  const GxTA<GxCurve*>& GetCurvesB() const { return m_aCurvesB; }

 private:
  uint32_t m_uiKind;
  double m_dValueA;
  double m_dValueB;
  GxVector3d m_oPoint;
  uint32_t m_uiIntegerA;
  uint32_t m_uiIntegerB;
  double m_dValueC;
  const void* m_pReference;
  bool m_bHasA;
  bool m_bHasB;
  GxTA<GxCurve*> m_aCurvesA;
  GxTA<GxCurve*> m_aCurvesB;
};
