#pragma once
// GxHermiteCurve: one cubic segment on [0, 1] from its end points and end
// tangents, C(t) = P0 + T0 t + A2 t² + A3 t³, evaluated by Horner's rule
// (extrapolated outside [0, 1]) and bounded by its Bezier polygon.
// Immutable after construction.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/curves/GxCurve.h"

inline constexpr uint32_t kGxClassHermiteCurve = 14034;

class QM_GEOMLIB_API GxHermiteCurve : public GxCurve {
 public:
  GxHermiteCurve(const GxVector3d& p0, const GxVector3d& t0, const GxVector3d& p1, const GxVector3d& t1,
                 uint32_t dimension);
  ~GxHermiteCurve() override;

  uint32_t GetTypeId() const override { return kGxClassHermiteCurve; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassHermiteCurve || GxCurve::IsKindOf(classId);
  }
  // The whole segment's Bezier polygon, whatever the interval.
  GxStatus ComputeBoundingVolume(const GxExtent1d& interval, GxExtent3d* box, GxParallelepiped* volume) const override;
  GxStatus Evaluate(double t, uint32_t derivatives, bool side, GxVector3d* out) const override;
  GxStatus EvaluatePoint(double t, GxVector3d* point) const override;
  GxExtent1d* GetNaturalInterval(GxExtent1d* interval) const override;
  // kGxNotAvailable outside; the segment has no extension of its own.
  GxStatus EvaluateExtended(double t, uint32_t derivatives, bool side, double tolerance, bool allowOutside,
                            GxVector3d* out, bool polynomialExtension) const override;
  // The real parameters (any, not only [0, 1]) where the cubic meets the
  // plane; kGxDegenerate for a null normal.
  virtual GxStatus IntersectPlane(const GxVector3d& normal, const GxVector3d& point, uint32_t* count,
                                  double parameters[3]) const;
  // The inflection of a planar segment within the interval: the zero of
  // C' x C''. kGxBadArgument for a 3D curve or for more than one zero.
  virtual GxStatus FindInflection(const GxExtent1d& interval, uint8_t* found, double* t) const;

 private:
  GxVector3d m_oP0, m_oT0, m_oP1, m_oT1, m_oA2, m_oA3;
};
