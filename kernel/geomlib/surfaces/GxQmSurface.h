#pragma once
// GxQmSurface: a kernel surface seen through the library's surface
// interface. It borrows the kernel surface (which must outlive it) and
// evaluates it at the kernel's own (u, v) parameters: points and partials
// from the kernel's evaluation, the domain the kernel surface answers. The
// library's operations that need knots or continuity read those of the
// curves they are given instead (a kernel surface has no knots here).
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/surfaces/GxSurface.h"

class QmgSurface;

inline constexpr uint32_t kGxClassKernelSurface = 15031;

class QM_GEOMLIB_API GxQmSurface : public GxSurface {
 public:
  explicit GxQmSurface(const QmgSurface& surface);
  GxQmSurface(const GxQmSurface& source) : GxSurface(source), m_pSurface(source.m_pSurface) {}
  GxQmSurface& operator=(const GxQmSurface&) = delete;
  ~GxQmSurface() override;
  uint32_t GetTypeId() const override { return kGxClassKernelSurface; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassKernelSurface || GxSurface::IsKindOf(classId);
  }
  bool IsAnalytic() const override { return true; }
  const QmgSurface& GetKernelSurface() const { return *m_pSurface; }

  // Orders up to 4 in each direction; kGxBadArgument where the kernel
  // surface does not evaluate (above that order, or a kernel failure).
  GxStatus Evaluate(double u, double v, uint32_t ou, uint32_t ov, uint32_t sideU, uint32_t sideV, uint16_t totalOrder,
                    GxVector3d* out) const override;
  GxStatus EvaluatePoint(double u, double v, GxVector3d* point) const override;
  GxExtent2d GetNaturalUVDomain() const override;
  // Another adapter of the same kernel surface.
  GxStatus Copy(GxContext* context, GxSurface** copy) const override;

 private:
  const QmgSurface* m_pSurface;
};
