#pragma once
// GxSurface: the interface of the library's surfaces, as far as the curves
// use it. The surfaces themselves are not built yet: the operations answer
// kGxNotAvailable until a surface kind gives them a body
// (curves/GxWaitingSurfaceServices.def lists what waits for them).
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxGeometry.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxVector3d.h"

inline constexpr uint32_t kGxClassSurface = 15001;

class QM_GEOMLIB_API GxSurface : public GxGeometry {
 public:
  ~GxSurface() override;
  uint32_t GetTypeId() const override { return kGxClassSurface; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassSurface || GxGeometry::IsKindOf(classId);
  }
  // The partial derivatives to order ou in u and ov in v at (u, v), rows
  // of ov + 1 vectors, one per order in u (the point first). A side flag
  // chooses the span on the right of a knot (non-zero) or on the left.
  virtual GxStatus Evaluate(double u, double v, uint32_t ou, uint32_t ov, uint32_t sideU, uint32_t sideV,
                            uint16_t totalOrder, GxVector3d* out) const;
  virtual GxStatus EvaluatePoint(double u, double v, GxVector3d* point) const;
  // The natural domain; empty for a surface without one.
  virtual GxExtent2d GetNaturalUVDomain() const;

 protected:
  GxSurface() = default;
  GxSurface(const GxSurface& source) : GxGeometry(source) {}
};
