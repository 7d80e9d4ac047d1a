#pragma once
// GxOffsetCurve: the curve at a constant signed distance d from a base
// curve, perpendicular to both the base tangent and a fixed reference
// direction D: C(t) + d·N(t), N = (C'(t) × D) / |C'(t) × D|. For a planar
// base curve and D its plane's normal this is the planar offset, to the
// right of the tangent seen from D for positive d. It holds a counted
// reference to its base curve (which may be shared) and evaluates it at
// the same parameters; it has no control points of its own and becomes a
// B-spline only through approximation. Nothing changes after construction.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/curves/GxCurve.h"

inline constexpr uint32_t kGxClassOffsetCurve = 14036;

class QM_GEOMLIB_API GxOffsetCurve : public GxCurve {
 public:
  // An offset of an offset with the same direction (compared before the
  // direction is made unit) is folded into one offset of the inner base
  // curve by the sum of the distances. The direction is made unit when it
  // is long enough to be.
  GxOffsetCurve(uint32_t dimension, GxCurve* base, const GxExtent1d& interval, const GxVector3d& direction,
                double distance);
  ~GxOffsetCurve() override;

  uint32_t GetTypeId() const override { return kGxClassOffsetCurve; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassOffsetCurve || GxCurve::IsKindOf(classId);
  }
  const GxCurve* GetBaseCurve() const { return m_pBase; }
  const GxVector3d& GetDirection() const { return m_oDirection; }
  double GetDistance() const { return m_dDistance; }

  GxStatus Copy(GxContext* context, GxCurve** copy) const override;
  // Up to the second derivative for a non-zero distance (kGxDegenerate
  // above); kGxBadArgument where the base tangent vanishes or runs along
  // the direction; kGxOutOfMemory without a base curve.
  GxStatus Evaluate(double t, uint32_t derivatives, bool side, GxVector3d* out) const override;
  GxStatus EvaluatePoint(double t, GxVector3d* point) const override;
  GxExtent1d* GetNaturalInterval(GxExtent1d* interval) const override;
  GxStatus EvaluateExtended(double t, uint32_t derivatives, bool side, double tolerance, bool allowOutside,
                            GxVector3d* out, bool polynomialExtension) const override;
  GxStatus EvaluatePointExtended(double t, double tolerance, bool allowOutside, GxVector3d* out,
                                 bool polynomialExtension) const override;
  // With the extension: the solve over the natural interval, then the feet
  // of the point on the end tangents beyond either end.
  GxStatus SolvePointDistanceExtended(const GxExtent1d& interval, uint32_t type, const GxVector3d& point,
                                      double tolerance, const double* value, const void* vectorData,
                                      uint32_t maxSolutions, GxSolutionArray& solutions, bool extend) const override;
  // The part over the interval (null: the whole curve) as a B-spline
  // within the tolerance, the deviation reached written out; an offset
  // curve has no exact B-spline form, so kGxBadArgument when the
  // approximation is not allowed.
  GxStatus CreateSubCurve(GxContext* context, const GxExtent1d* interval, bool approximate, double tolerance,
                          double* deviation, GxCurve** curve) const;
  using GxCurve::CreateSubCurve;

 private:
  GxCurve* m_pBase = nullptr;
  GxVector3d m_oDirection;
  double m_dDistance;
  GxExtent1d m_oInterval;
};
