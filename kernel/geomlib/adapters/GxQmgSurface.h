#pragma once
// GxQmgSurface: the adapter surface over a surface of the sibling geometry
// library. It shares the kernel surface (counted) and answers the
// kernel-side operations of GxQmSurface with the kernel surface's own
// evaluation, normal, box, degeneracy test and projections; the kernel
// parameters are the kernel surface's (u, v), mapped one to one from the
// library parameters over the kernel domain (periodically in a periodic
// direction). The library never changes the kernel surface: scaling or
// trimming it is refused (kGxNotAvailable).
#include <cstdint>

#include "geomlib/surfaces/GxQmSurface.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgSurface.h"

inline constexpr uint32_t kGxClassQmgSurface = 15063;

class QM_GEOMLIB_API GxQmgSurface : public GxQmSurface {
 public:
  // An adapter of the kernel surface outside any context (on the stack,
  // inside another object): without maps (GetParamMap().HasMaps() false)
  // when the surface is null or its parameterisation makes none.
  explicit GxQmgSurface(const QmgCountedPtr<QmgSurface>& surface);
  GxQmgSurface(const GxQmgSurface& source) : GxQmSurface(source), m_pSurface(source.m_pSurface) {}
  ~GxQmgSurface() override;

  // A new adapter of the kernel surface, always in the process-wide
  // library context (the context argument is not used), with count 0:
  // kGxBadArgument for a null surface or one whose parameterisation makes
  // no maps, kGxOutOfMemory when it cannot be made.
  static GxStatus Create(GxContext* context, const QmgCountedPtr<QmgSurface>& surface, GxQmgSurface** out);

  uint32_t GetTypeId() const override { return kGxClassQmgSurface; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassQmgSurface || GxQmSurface::IsKindOf(classId);
  }
  const QmgSurface* GetKernelSurface() const { return m_pSurface.Get(); }
  // Whether the library parameters differ from the kernel surface's.
  bool NeedsReparametrization() const;

  GxStatus Copy(GxContext* context, GxSurface** copy) const override;
  // The kernel surface's closure in the library direction (0 u, else v)
  // taken to the kernel's order, for an extent spanning the direction's
  // period; a narrower extent is tested the library's way.
  uint32_t IsClosedInDirection(const GxExtent2d& extent, uint32_t direction, const double* tolerance) const override;

  // Library and kernel parameters coincide when the maps are identities
  // and the placement (if any) is the identity: the kernel's local
  // projection answers directly. Otherwise GxQmSurface's.
  GxStatus ProjectPointWithTolerance(const GxExtent2d& extent, uint32_t type, const GxVector3d& point,
                                     const GxVector2d& start, double tolerance, bool allowOutside, uint32_t* count,
                                     GxSolution* record, bool noHint) const override;
  // The kernel's local projection from the start within the box.
  GxStatus ProjectPointKernel(const GxVector3d& point, const GxVector2d& start, const GxQmKernelBox& box,
                              double tolerance1, double tolerance2, bool flag, uint32_t* found, GxVector2d* st,
                              bool noWrap) const override;
  GxStatus EvaluateKernelPoint(const GxVector2d& st, double tolerance, bool flag, GxVector3d* point) const override;
  // Orders up to 4 (the kernel's limit) in each direction.
  GxStatus EvaluateKernelDerivatives(const GxVector2d& st, uint32_t ns, uint32_t nt, uint32_t sideS, uint32_t sideT,
                                     uint16_t option, double tolerance, bool flag, GxVector3d* out) const override;
  GxStatus ComputeKernelNormal(const GxVector2d& st, uint32_t sideS, uint32_t sideT, double tolerance, bool flag,
                               GxVector3d* normal) const override;
  // The kernel projects over its whole domain (the box and the second
  // tolerance are not used); mode 0 keeps the first candidate.
  GxStatus ProjectPointToKernelCandidates(const GxQmKernelBox& box, uint32_t type, const GxVector3d& point,
                                          double tolerance1, double tolerance2, bool flag, uint32_t mode,
                                          GxTA<GxVector2d>& candidates, const double* bound) const override;
  // The kernel's test; the direction is that of the vanishing partial
  // (0: the first kernel parameter's).
  GxStatus IsKernelDegenerateAt(const GxVector2d& st, double tolerance, uint32_t* direction,
                                bool* degenerate) const override;
  GxStatus ComputeKernelBoundingVolume(const GxQmKernelBox& box, GxParallelepiped* volume) const override;
  // The kernel's iso-curve, wrapped as an adapter curve (a kernel B-spline
  // too) in the bridge's context.
  GxStatus CreateKernelIsoCurve(GxContext* context, uint32_t direction, double value, double tolerance,
                                GxCurve** curve) const override;
  GxStatus HasStraightKernelIsoCurves(bool* straightS, bool* straightT) const override;
  GxStatus ScaleKernelGeometry(double factor) override;
  GxStatus TrimKernelToBoxes(const GxTA<GxQmKernelBox>& boxes) override;

 private:
  QmgCountedPtr<QmgSurface> m_pSurface;
};
