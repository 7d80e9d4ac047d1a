#pragma once
// GxProjectedCurve: the orthogonal projection of another curve onto a
// plane, as a view. It borrows the curve (which must outlive it) and owns
// no geometry: every evaluation evaluates the curve and projects the
// result. Points are projected about the plane point, derivatives as
// vectors (their part perpendicular to the normal). A zero normal maps
// every point to the plane point. Everything else comes from the curve
// defaults over the borrowed curve's natural interval.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/curves/GxCurve.h"

inline constexpr uint32_t kGxClassProjectedCurve = 14037;

class QM_GEOMLIB_API GxProjectedCurve : public GxCurve {
 public:
  GxProjectedCurve() : GxCurve(3) {}
  ~GxProjectedCurve() override;
  uint32_t GetTypeId() const override { return kGxClassProjectedCurve; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassProjectedCurve || GxCurve::IsKindOf(classId);
  }

  // The curve and the plane (any non-zero length of the normal); the mode
  // is kept for the callers that pass one and changes nothing.
  void Initialize(const GxCurve* curve, const GxVector3d& planePoint, const GxVector3d& planeNormal, uint32_t mode);
  const GxCurve* GetUnderlyingCurve() const { return m_pCurve; }
  uint32_t GetMode() const { return m_uiMode; }

  // The curve's status when its evaluation fails (the output as it wrote
  // it); kGxBadArgument before Initialize.
  GxStatus Evaluate(double t, uint32_t derivatives, bool side, GxVector3d* out) const override;
  GxStatus EvaluatePoint(double t, GxVector3d* point) const override;
  GxExtent1d* GetNaturalInterval(GxExtent1d* interval) const override;

 private:
  const GxCurve* m_pCurve = nullptr;
  GxVector3d m_oPoint{0, 0, 0};
  GxVector3d m_oNormal{0, 0, 0};
  uint32_t m_uiMode = 0;
};
