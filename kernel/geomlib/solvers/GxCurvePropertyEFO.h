#pragma once
// GxCurvePropertyEFO: a scalar property f(t) of a curve and its derivative,
// for the one-dimensional local solve: the roots or extrema of f are the
// curve's points of that property (extremes in a direction, inflections,
// a given curvature radius or speed, tangents parallel to a direction,
// plane crossings, tangents meeting an axis, distances to a line, a
// cylinder about a line, distances to a point). The curve, value and data
// are the caller's and outlive the object.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/cache/GxLocalSolve1d.h"

class GxCurve;

// The property kinds, with their value and data:
//  0 D.C' (direction D)             1 |C' x C''|^2 (inflection)
//  2 curvature - 1/R (radius R)     3 |C'| - L (speed L)
//  4 |T x D|^2 (direction D)        5 D.N (principal normal; direction D)
//  6 (C - E).N (point E)            7, 8, 9 a component of C'
// 10 C'.x C'.y C'.z                 11 |C'|^2     12 1/|C'|^2
// 13 squared radius of curvature    14 squared curvature
// 15 not supported                  16 n.C + d (offset d; normal n)
// 17-19 (C - P0).(C' x L) (line P0, L, reference R)
// 20, 21 the tangent's and the offset's parts across the line (P0, L)
// 22 squared distance from the line (P0, L) less r^2 (radius r)
// 23 |C - E|^2 with half its derivative (point E)
inline constexpr int32_t kGxCurvePropertyKinds = 24;

class QM_GEOMLIB_API GxCurvePropertyEFO : public GxEvalFunctionObject {
 public:
  GxCurvePropertyEFO(const GxCurve* curve, int32_t kind, const double* value, const double* data, double tolerance)
      : m_pCurve(curve), m_iKind(kind), m_pValue(value), m_pData(data), m_dTolerance(tolerance) {}
  ~GxCurvePropertyEFO() override;

  // kGxBadArgument for kind 15, a kind outside 0-23, missing value or data
  // and the degenerate cases of a kind; a failed evaluation's status.
  // done is set only by kinds 1 (f below the tolerance), 2 (radius within
  // it) and 3 (speed within it).
  GxStatus Evaluate(double t, double& value, double& derivative, bool& done) override;

 private:
  const GxCurve* m_pCurve;
  int32_t m_iKind;
  const double* m_pValue;
  const double* m_pData;
  double m_dTolerance;
};
