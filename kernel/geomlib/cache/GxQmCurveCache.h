#pragma once
// GxQmCurveCache: the evaluation cache of an adapter curve (GxQmCurve),
// which has no control net to cut into Bezier pieces. Its pieces are
// sub-trim curves of the adapter (GxQmSubTrimCurve, held by value in the
// piece records) measured from evaluated points: twelve evaluations a
// piece. Everything else (tree, runs, volumes, continuity at the ends) is
// that of GxCurveCache.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/cache/GxCurveCache.h"

inline constexpr uint32_t kGxClassQmCurveCache = 14101;

class GxQmSubTrimCurve;

class QM_GEOMLIB_API GxQmCurveCache : public GxCurveCache {
 public:
  GxQmCurveCache(GxCurve* curve, const GxExtent1d& interval, uint32_t volumeSwitch, double chordTolerance,
                 double angleLimit, double boxLimit, uint32_t minimumPieces, uint32_t mergeSwitch,
                 double chordLengthLimit, double minimumRelativeSize);
  ~GxQmCurveCache() override;

  uint32_t GetTypeId() const override { return kGxClassQmCurveCache; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassQmCurveCache || GxCurveCache::IsKindOf(classId);
  }

  // kGxDegenerate without chord tolerance and angle limit; kGxBadArgument
  // for a curve that is no adapter curve, whose natural interval misses
  // the cache interval, or whose chord cannot be found.
  GxStatus Build() override;
  // Adapter pieces have no control points: kGxBadArgument.
  GxStatus GetControlPolygon(uint32_t first, uint32_t last, GxTA<GxVector3d>& points) const override;
  // An adapter curve has no B-spline form of its own: null (its
  // restricted copy stands in for it, GetRestrictedCurve).
  GxBSplineCurve* GetBSplineCurve() override { return nullptr; }
  // A copy of the adapter restricted to the cache interval, kept once it
  // is made (a failed restriction is tried again on the next call); null
  // when it cannot be made.
  GxCurve* GetRestrictedCurve();

  // The measures of a piece from eleven of its points and its end point.
  static GxStatus EvaluatePieceCriteria(const GxCurve& piece, double chordTolerance2, double angleLimit,
                                        double boxLimit, double chordLengthLimit, Measures* measures);

 private:
  GxStatus StorePiece(const GxQmSubTrimCurve& piece, const Measures& measures, uint32_t startCode, uint32_t endCode);
  GxCurve* m_pRestricted = nullptr;
};
