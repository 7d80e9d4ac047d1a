#pragma once
// The equation systems of the local curve/curve solves, in the two
// parameters (s on curve 1, t on curve 2), for the Newton solve of
// GxLocalSolveNd:
// - GxCCIntersectENFO: the gap C1(s) - C2(t) along two directions a and b,
//   zero where the curves meet (seen across a x b);
// - GxFindCCNormalENFO: the conditions of a curve/curve distance problem
//   by problem type: common normals (the default), chords of a given
//   length at equal angles (6), tangents parallel within a plane (10 to
//   12), common normals seen along a direction (13, 14), lines touching
//   both curves seen along a direction (18), equal distances from an axis
//   (19).
// Both hold the caller's curves and data, which outlive them, and own
// nothing. Each evaluation writes two values and the 2 x 2 Jacobian by rows.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxVector3d.h"
#include "geomlib/cache/GxLocalSolveNd.h"

class GxCurve;

class QM_GEOMLIB_API GxCCIntersectENFO : public GxEvalNFunctionsObject {
 public:
  GxCCIntersectENFO(const GxCurve* curve1, const GxCurve* curve2, double tolerance, const GxVector3d& a,
                    const GxVector3d& b)
      : m_pCurve1(curve1), m_pCurve2(curve2), m_dTolerance(tolerance), m_oA(a), m_oB(b) {}
  ~GxCCIntersectENFO() override;

  // (d.a, d.b) for d = C1(s) - C2(t); kGxBadArgument where a tangent
  // vanishes, a failed evaluation's status. done is never set.
  GxStatus Evaluate(const GxTA<double>& parameters, GxTA<double>& values, GxTA<double>& jacobian,
                    bool& done) override;

  double GetTolerance() const { return m_dTolerance; }

 private:
  const GxCurve* m_pCurve1;
  const GxCurve* m_pCurve2;
  double m_dTolerance;
  GxVector3d m_oA;
  GxVector3d m_oB;
};

class QM_GEOMLIB_API GxFindCCNormalENFO : public GxEvalNFunctionsObject {
 public:
  // The squared distance below which the two points count as one.
  static constexpr double kCoincidence = 1e-24;

  // distance: the given distance of type 6 (0 when none); data: the type's
  // vectors (a direction D, two directions A then B for 10 to 12, D then a
  // point of the axis for 19), null for the types that read none.
  GxFindCCNormalENFO(const GxCurve* curve1, const GxCurve* curve2, uint32_t problemType, double distance,
                     const double* data)
      : m_pCurve1(curve1),
        m_pCurve2(curve2),
        m_dCoincidence(kCoincidence),
        m_dSquaredValue(distance * distance),
        m_uiProblemType(problemType),
        m_pData(data) {}
  ~GxFindCCNormalENFO() override;

  // kGxBadArgument where a tangent vanishes, for a type whose data are
  // missing, and for type 18 at points that coincide in the view (done
  // clear); a failed evaluation's status. At the first evaluation two
  // coincident points (every type but 6 and 18) are told apart by a unit
  // step along the curvature, so that the touching point is not a trivial
  // root; from then on the offset stays while they coincide.
  GxStatus Evaluate(const GxTA<double>& parameters, GxTA<double>& values, GxTA<double>& jacobian,
                    bool& done) override;

  uint32_t GetEvaluationCount() const { return m_uiEvaluations; }
  bool HasCoincided() const { return m_uiCoincident != 0; }

 private:
  const GxCurve* m_pCurve1;
  const GxCurve* m_pCurve2;
  double m_dCoincidence;
  double m_dSquaredValue;
  uint32_t m_uiProblemType;
  const double* m_pData;
  uint32_t m_uiEvaluations = 0;
  uint32_t m_uiCoincident = 0;
};
