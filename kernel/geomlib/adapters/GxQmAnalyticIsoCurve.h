#pragma once
// GxQmAnalyticIsoCurve: the iso-line of an adapter surface at a fixed
// kernel parameter, in kernel terms: its parameter is the running kernel
// parameter and its points lie in the kernel surface's space, before the
// adapter's placement. Every evaluation goes to the surface's kernel-side
// operations. An adapter surface builds one where the kernel gives no
// iso-curve of its own, to approximate it by a B-spline curve.
#include <cstdint>

#include "geomlib/adapters/GxQmSurfaceHolder.h"
#include "geomlib/base/GxExport.h"
#include "geomlib/curves/GxCurve.h"

class GxBSplineCurve;

inline constexpr uint32_t kGxClassQmAnalyticIsoCurve = 14311;

class QM_GEOMLIB_API GxQmAnalyticIsoCurve : public GxCurve {
 public:
  // direction 0: s fixed at the value, the curve runs along t; 1: t fixed,
  // running along s. The tolerance is passed to every evaluation and must
  // be positive (kGxBadArgument otherwise).
  GxQmAnalyticIsoCurve(const GxQmSurface* surface, uint32_t direction, double value, double tolerance)
      : GxCurve(3), m_oSurface(surface), m_dValue(value), m_uiDirection(direction), m_dTolerance(tolerance) {}
  GxQmAnalyticIsoCurve(const GxQmAnalyticIsoCurve& source) = default;
  GxQmAnalyticIsoCurve& operator=(const GxQmAnalyticIsoCurve&) = delete;
  ~GxQmAnalyticIsoCurve() override;

  uint32_t GetTypeId() const override { return kGxClassQmAnalyticIsoCurve; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassQmAnalyticIsoCurve || GxCurve::IsKindOf(classId);
  }
  GxStatus CollectReferencedObjects(GxTA<void*>& objects) const override;
  GxStatus Copy(GxContext* context, GxCurve** copy) const override;
  // Point and derivatives along the running kernel parameter;
  // kGxOutOfMemory without a surface.
  GxStatus Evaluate(double t, uint32_t derivatives, bool side, GxVector3d* out) const override;
  GxStatus EvaluatePoint(double t, GxVector3d* point) const override;
  // The running parameter's range over the surface's kernel boxes; where
  // the surface has none, the degenerate interval at kGxBadArgument.
  GxExtent1d* GetNaturalInterval(GxExtent1d* interval) const override;
  // The library's cubic approximation over the interval (null: the
  // natural one) within the tolerance when allowGeneric, else
  // kGxBadArgument.
  GxStatus ConvertToBSpline(GxContext* context, const GxExtent1d* interval, double tolerance, bool allowGeneric,
                            double* error, GxBSplineCurve** curve) const;

 private:
  GxStatus Check() const;
  GxVector2d At(double t) const { return m_uiDirection == 0 ? GxVector2d{m_dValue, t} : GxVector2d{t, m_dValue}; }

  GxQmSurfaceHolder m_oSurface;
  double m_dValue;
  uint32_t m_uiDirection;
  double m_dTolerance;
};
