#pragma once
// GxIsoCurve: the curve a surface traces with one parameter held fixed
// (direction 0: u fixed, the curve runs along v; otherwise v fixed). It
// borrows the surface (which must outlive it) and forwards every
// evaluation to it; the fixed value is clamped into the surface's range.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/curves/GxCurve.h"

class GxSurface;

inline constexpr uint32_t kGxClassIsoCurve = 15200;

class QM_GEOMLIB_API GxIsoCurve : public GxCurve {
 public:
  GxIsoCurve(const GxSurface* surface, uint32_t direction, double value, uint32_t fixedSide);
  ~GxIsoCurve() override;
  uint32_t GetTypeId() const override { return kGxClassIsoCurve; }
  bool IsKindOf(uint32_t classId) const override { return classId == kGxClassIsoCurve || GxCurve::IsKindOf(classId); }
  double GetFixedValue() const { return m_dValue; }

  GxStatus Evaluate(double t, uint32_t derivatives, bool side, GxVector3d* out) const override;
  GxStatus EvaluatePoint(double t, GxVector3d* point) const override;
  GxExtent1d* GetNaturalInterval(GxExtent1d* interval) const override;

 private:
  const GxSurface* m_pSurface;
  uint32_t m_uiDirection;
  double m_dValue;
  uint32_t m_uiFixedSide;
};
