#pragma once
// GxQmAnalyticSurface: an adapter surface seen in kernel terms over a box
// of kernel parameters: its (u, v) are the kernel's (s, t) and its points
// lie in the kernel surface's space, before the adapter's placement. Every
// evaluation, projection and bound goes to the adapter's kernel-side
// operations, so that the library's generic algorithms (the surface
// intersector) see the kernel geometry exactly.
#include <cstdint>

#include "geomlib/adapters/GxQmSurfaceHolder.h"
#include "geomlib/base/GxExport.h"
#include "geomlib/surfaces/GxSurface.h"

inline constexpr uint32_t kGxClassQmAnalyticSurface = 15048;

class QM_GEOMLIB_API GxQmAnalyticSurface : public GxSurface {
 public:
  // Over the base's whole kernel box (empty without a base).
  GxQmAnalyticSurface(const GxQmSurface* base, uint64_t word);
  GxQmAnalyticSurface(const GxQmAnalyticSurface& source) = default;
  GxQmAnalyticSurface& operator=(const GxQmAnalyticSurface&) = delete;
  ~GxQmAnalyticSurface() override;
  // A new view in the context; kGxOutOfMemory when it cannot be made.
  static GxStatus Create(GxContext* context, const GxQmSurface* base, uint64_t word, GxQmAnalyticSurface** out);

  uint32_t GetTypeId() const override { return kGxClassQmAnalyticSurface; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassQmAnalyticSurface || GxSurface::IsKindOf(classId);
  }
  bool IsAdapter() const { return true; }
  const GxQmSurface* GetBase() const { return m_oBase.Get(); }
  uint64_t GetWord() const { return m_uiWord; }

  GxStatus CollectReferencedObjects(GxTA<void*>& objects) const override;
  // The base's kernel volume over the box, and the box of its corners
  // (the normal cone, when asked, the library's way).
  GxStatus ComputeBoundingVolume(const GxExtent2d& extent, GxExtent3d* box, GxParallelepiped* slab,
                                 GxDirectionCone* normalCone = nullptr) const override;
  GxStatus Copy(GxContext* context, GxSurface** copy) const override;
  // The base's kernel iso-curve over the running range (the extent's, or
  // the domain's) as a B-spline curve within the tolerance.
  GxStatus CreateIsoCurveApproximation(GxContext* context, uint32_t direction, double value, double tolerance,
                                       GxBSplineCurve** curve, const GxExtent2d* extent) const override;
  GxStatus ComputeUnitNormal(double u, double v, uint32_t sideU, uint32_t sideV, GxVector3d* normal) const override;
  GxStatus GetKnots(uint32_t direction, GxTA<double>& knots, GxTA<unsigned long>* multiplicities) const override;
  GxExtent2d GetNaturalUVDomain() const override { return m_oDomain; }
  // Types as the base's kernel candidates answer them; a candidate just
  // outside the extent is clamped into it when its point stays within the
  // tolerance, one far outside in both parameters is dropped.
  GxStatus SolvePointDistance(const GxExtent2d& extent, uint32_t type, const GxVector3d& point, double tolerance,
                              const double* distanceBound, bool allSolutions,
                              GxSolutionArray& solutions) const override;
  // The same with candidates outside the extent kept when allowOutside,
  // and a second record at the other end of each periodic seam a
  // candidate lies on.
  GxStatus SolvePointDistanceEx(const GxExtent2d& extent, uint32_t type, const GxVector3d& point, double tolerance,
                                const double* bound, uint32_t mode, bool allowOutside,
                                GxSolutionArray& solutions) const;
  // The local solve is left to the library: kGxBadArgument once the base
  // has run it (the record is never written).
  GxStatus ProjectPointWithTolerance(const GxExtent2d& extent, const GxVector3d& point, const GxVector2d& start,
                                     double tolerance, bool flag, uint32_t* found, bool noWrap) const;
  uint32_t IsDegenerateAt(double u, double v, uint32_t* direction, const double* tolerance,
                          bool quick) const override;
  // Narrows the domain to a box inside the base's kernel box (within
  // (|min| + |max| + 1) 1e-12); kGxBadArgument, the domain kept, otherwise.
  GxStatus TrimToUVDomain(const GxExtent2d& box);

  GxStatus EvaluatePointWithTolerance(double u, double v, double tolerance, bool flag, GxVector3d* point) const;
  GxStatus EvaluateWithTolerance(double u, double v, uint32_t nu, uint32_t nv, uint32_t sideU, uint32_t sideV,
                                 uint16_t option, double tolerance, bool flag, GxVector3d* out) const;
  GxStatus ComputeUnitNormalWithTolerance(double u, double v, uint32_t sideU, uint32_t sideV, double tolerance,
                                          bool flag, GxVector3d* normal) const;
  GxStatus Evaluate(double u, double v, uint32_t ou, uint32_t ov, uint32_t sideU, uint32_t sideV,
                    uint16_t totalOrder, GxVector3d* out) const override;
  GxStatus EvaluatePoint(double u, double v, GxVector3d* point) const override;

 private:
  GxStatus CollectCandidates(const GxExtent2d& extent, uint32_t type, const GxVector3d& point, double tolerance,
                             const double* bound, uint32_t mode, bool allowOutside, GxTA<GxVector2d>& out) const;

  GxQmSurfaceHolder m_oBase;
  uint64_t m_uiWord;
  GxExtent2d m_oDomain;
};
