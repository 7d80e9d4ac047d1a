#pragma once
// GxOffsetSurface: the surface at a signed distance d from a base surface
// along the base's unit normal, O(u, v) = S(u, v) + d n(u, v) with
// n = (Su x Sv) / |Su x Sv|, over the base's domain. Points and partials
// (to order 2 in each direction) are evaluated exactly from the base's
// partials. An offset whose base is itself an offset evaluates as one
// offset of the inner surface by the sum of the distances; one level of
// nesting more is refused.
//
// The base is owned (deleted with the offset) or borrowed; an optional
// evaluation surface, always owned, takes the base's place in evaluation
// and domain questions.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/surfaces/GxSurface.h"

inline constexpr uint32_t kGxClassOffsetSurface = 15400;

// Appends a new surface that the array then owns (the answer of the
// offset makers); kGxOutOfMemory, the surface deleted, when the array
// cannot grow.
QM_GEOMLIB_API GxStatus GxAppendOwnedSurface(GxTA<GxSurface*>& surfaces, GxSurface* surface);

class QM_GEOMLIB_API GxOffsetSurface : public GxSurface {
 public:
  // An offset of the base by the distance; with ownsBase the base is
  // deleted with the offset. strictDomain: parameters outside the domain
  // are refused (for an offset made in a context) rather than clamped.
  GxOffsetSurface(GxSurface* base, double distance, bool ownsBase, bool strictDomain = false);
  GxOffsetSurface(const GxOffsetSurface&) = delete;
  GxOffsetSurface& operator=(const GxOffsetSurface&) = delete;
  ~GxOffsetSurface() override;
  uint32_t GetTypeId() const override { return kGxClassOffsetSurface; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassOffsetSurface || GxSurface::IsKindOf(classId);
  }

  double GetDistance() const { return m_distance; }
  void SetDistance(double distance) { m_distance = distance; }
  const GxSurface& GetBase() const { return *m_pBase; }
  bool OwnsBase() const { return m_ownsBase; }
  // Takes ownership of the surface that answers evaluation and domain
  // questions instead of the base (null for none); a previous one is
  // deleted.
  void SetEvaluationSurface(GxSurface* surface);
  const GxSurface* GetEvaluationSurface() const { return m_pEval; }

  // Partials to order 2 in each direction; kGxBadArgument above that, at
  // a degenerate normal, outside a strict domain, for orders (2+, 2+)
  // without totalOrder (the further mixed partials are not produced), or
  // for an offset nested twice. With totalOrder set the mixed partial is
  // not written.
  GxStatus Evaluate(double u, double v, uint32_t ou, uint32_t ov, uint32_t sideU, uint32_t sideV, uint16_t totalOrder,
                    GxVector3d* out) const override;
  // As Evaluate, but at a degenerate normal the tangents are evaluated
  // again with the repairs of EvaluatePointAndTangents first.
  GxStatus EvaluateDerivatives(double u, double v, uint32_t ou, uint32_t ov, uint32_t sideU, uint32_t sideV,
                               uint16_t totalOrder, GxVector3d* out) const override;
  // At a pole of the base the normal comes from its ComputeUnitNormal.
  GxStatus EvaluatePoint(double u, double v, GxVector3d* point) const override;
  GxExtent2d GetNaturalUVDomain() const override;
  GxExtent2d GetUVDomain() const override;
  int32_t GetDegree(uint32_t) const override { return 3; }
  GxStatus GetKnots(uint32_t direction, GxTA<double>& knots, GxTA<unsigned long>* multiplicities) const override;
  // The default search grid; the finest one where the offset folds over
  // itself (its distance reaches a radius of curvature of the base).
  void GetSearchGrid(const GxExtent2d& extent, uint32_t* samplesU, uint32_t* samplesV) const override;
  // An owned base is copied, a borrowed one shared; the evaluation
  // surface is copied.
  GxStatus Copy(GxContext* context, GxSurface** copy) const override;

  // Editing: the evaluation surface and the base alike (B-spline surfaces
  // and offsets; other kinds answer as GxUnsupportedOperation). An offset
  // over a shared base is never edited (kGxBadArgument, nothing changed).
  // Transform takes a uniform scale only (the distance scales with it);
  // SwapUV turns the normal over, so the distance changes sign and every
  // point stays where it was.
  GxStatus Transform(const GxAxis2Placement& frame, const double* scales) override;
  GxStatus SwapUV();
  // Reverses the direction on the evaluation surface and the base (the
  // first failure returned); the normal turns over, so the distance
  // changes sign. No kind of base reverses today, so this answers as the
  // base does.
  GxStatus ReverseDirection(uint32_t direction) override;
  GxStatus TrimToUVDomain(const GxExtent2d& extent);
  // Two new owning offsets over the base cut at t (direction 0 u, 1 v) as
  // GxBSplineSurface::SplitAt cuts it; an evaluation surface is cut the
  // same way.
  GxStatus SplitAt(GxContext* context, double t, uint32_t direction, GxOffsetSurface** lower,
                   GxOffsetSurface** upper) const;
  // The offset reflected in the frame's X-Y plane: an owning offset over
  // the mirrored base at the negated distance (the reflection turns the
  // normal over).
  GxStatus CreateMirroredCopy(GxContext* context, const GxAxis2Placement& frame, GxOffsetSurface** copy) const;

 private:
  // The distance and surface evaluation goes to, and (u, v) clamped into
  // its domain.
  GxStatus Prepare(double* u, double* v, double* distance, const GxSurface** surface) const;
  static GxStatus EvaluateOffset(const GxSurface& surface, double u, double v, uint32_t ou, uint32_t ov,
                                 uint16_t totalOrder, double distance, bool retryTangents, GxVector3d* out);

  double m_distance;
  bool m_strictDomain;
  bool m_ownsBase;
  GxSurface* m_pBase;
  GxSurface* m_pEval = nullptr;
};
