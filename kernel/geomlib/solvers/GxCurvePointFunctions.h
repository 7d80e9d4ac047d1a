#pragma once
// The functions of the local point/curve solves:
// - GxFindPCExtremaEFO: f(t) = (C(t) - Q).C'(t), zero where the distance
//   from Q is extreme; its derivative's sign is fixed for a minimum (mode 3:
//   positive) or a maximum (mode 4: negative) search. A fast curve is
//   scaled down by tens, as many as its first evaluation needed to bring
//   |C'|^2 to 10000 or less, so that the stop test reads comparable sizes;
// - GxCPDistAtENFO: the points at squared distance D from Q, as four
//   equations in (t, a, b, c): the squared gaps per axis are a, b, c and
//   their sum is D. The gaps may be measured in a unit of length (the
//   distance itself, say), so that far from the curve the squares stay
//   of a size that absolute tolerances can meet.
// The curve is the caller's and outlives them.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxVector3d.h"
#include "geomlib/cache/GxLocalSolve1d.h"
#include "geomlib/cache/GxLocalSolveNd.h"

class GxCurve;

class QM_GEOMLIB_API GxFindPCExtremaEFO : public GxEvalFunctionObject {
 public:
  GxFindPCExtremaEFO(const GxCurve* curve, const GxVector3d& point, double tolerance, uint32_t mode)
      : m_pCurve(curve), m_oPoint(point), m_dTolerance(tolerance), m_uiMode(mode) {}
  ~GxFindPCExtremaEFO() override;

  // done when the offset is perpendicular to the tangent within the
  // tolerance (squared sine) or within its rounding, or the point lies on
  // the curve (squared distance below the tolerance or within the
  // rounding; a maximum search refuses that point).
  // kGxBadArgument where the tangent vanishes; a failed evaluation's status.
  GxStatus Evaluate(double t, double& value, double& derivative, bool& done) override;

  uint32_t GetScaleCount() const { return m_uiScaleCount; }
  // The curve point of the last evaluation, unscaled, when it was at t.
  bool GetLastPoint(double t, GxVector3d* point) const {
    if (!m_bHasLast || m_dLastT != t) return false;
    *point = m_oLastPoint;
    return true;
  }

 private:
  const GxCurve* m_pCurve;
  GxVector3d m_oPoint;
  double m_dTolerance;
  uint32_t m_uiMode;
  uint32_t m_uiScaleSet = 0;
  bool m_bHasLast = false;
  double m_dLastT = 0.0;
  GxVector3d m_oLastPoint{0, 0, 0};
  uint32_t m_uiScaleCount = 0;
};

class QM_GEOMLIB_API GxCPDistAtENFO : public GxEvalNFunctionsObject {
 public:
  GxCPDistAtENFO(const GxCurve* curve, const GxVector3d& point, double squaredDistance, double unit = 1.0)
      : m_pCurve(curve), m_oPoint(point), m_dSquaredDistance(squaredDistance), m_dUnit(unit) {}
  ~GxCPDistAtENFO() override;

  // Four values and the 4 x 4 Jacobian by rows; kGxBadArgument where |C'|^2
  // is below 1e-12; a failed evaluation's status. done is never set.
  GxStatus Evaluate(const GxTA<double>& parameters, GxTA<double>& values, GxTA<double>& jacobian,
                    bool& done) override;

 private:
  const GxCurve* m_pCurve;
  GxVector3d m_oPoint;
  double m_dSquaredDistance;
  double m_dUnit;
};
