#pragma once
// GxQmSubTrimCurve: a curve restricted to a parameter interval without a
// copy: it has its base curve's parameters and shape, only a narrower
// natural interval. Every operation it forwards goes to the base curve with
// the caller's own arguments, so only the generic algorithms that take
// their range from the natural interval are restricted. It owns nothing;
// the base curve must outlive it.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/curves/GxCurve.h"

inline constexpr uint32_t kGxClassQmSubTrimCurve = 14301;

class QM_GEOMLIB_API GxQmSubTrimCurve : public GxCurve {
 public:
  GxQmSubTrimCurve(const GxCurve& base, const GxExtent1d& interval)
      : GxCurve(base.GetDimension()), m_oInterval(interval), m_pBase(&base) {}
  GxQmSubTrimCurve(const GxQmSubTrimCurve& source) = default;
  GxQmSubTrimCurve& operator=(const GxQmSubTrimCurve&) = delete;
  ~GxQmSubTrimCurve() override;

  uint32_t GetTypeId() const override { return kGxClassQmSubTrimCurve; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassQmSubTrimCurve || GxCurve::IsKindOf(classId);
  }
  const GxCurve& GetBaseCurve() const { return *m_pBase; }

  GxStatus ComputeBoundingVolume(const GxExtent1d& interval, GxExtent3d* box, GxParallelepiped* volume) const override;
  GxStatus Copy(GxContext* context, GxCurve** copy) const override;
  GxStatus Evaluate(double t, uint32_t derivatives, bool side, GxVector3d* out) const override;
  GxStatus EvaluatePoint(double t, GxVector3d* point) const override;
  GxStatus EvaluateExtended(double t, uint32_t derivatives, bool side, double tolerance, bool allowOutside,
                            GxVector3d* out, bool polynomialExtension) const override;
  GxStatus EvaluatePointExtended(double t, double tolerance, bool allowOutside, GxVector3d* out,
                                 bool polynomialExtension) const override;
  GxExtent1d* GetNaturalInterval(GxExtent1d* interval) const override;
  GxStatus SolvePointDistance(const GxExtent1d& interval, uint32_t type, const GxVector3d& point, double tolerance,
                              const double* value, const void* vectorData, uint32_t maxSolutions,
                              GxSolutionArray& solutions) const override;
  // The points at the interval's ends (through the base curve).
  void GetEndPoints(GxVector3d* start, GxVector3d* end, double* startParameter, double* endParameter) const override;

  // Two new curves over [start, t] and [t, end] on the same base, in the
  // base curve's context: kGxBadArgument when t lies outside the interval
  // or one cannot be made (nothing is left behind).
  GxStatus Split(double t, GxQmSubTrimCurve** first, GxQmSubTrimCurve** second) const;

 private:
  GxExtent1d m_oInterval;
  const GxCurve* m_pBase;
};
