#include "topology/QmCurveOrientedPoints.h"

namespace {

uint32_t EvaluateAtEnd(const QmgCurve& curve, bool atEnd, QmgVector3d& out, const QmgInterval* interval) {
  const QmgInterval range = interval != nullptr && !interval->IsEmpty() ? *interval : curve.GetInterval();
  // The evaluation itself reports no failure to the callers: a curve that
  // cannot be evaluated leaves the point as the evaluation left it.
  curve.EvaluatePoint(atEnd ? range.m_dMax : range.m_dMin, &out, kQmgCurveEvaluationTolerance);
  return 0;
}

}  // namespace

uint32_t ComputeCurveOrientedEndPoint(const QmgCurve& curve, uint8_t orientation, QmgVector3d& out,
                                      const QmgInterval* interval) {
  return EvaluateAtEnd(curve, orientation == 1, out, interval);
}

uint32_t ComputeCurveOrientedStartPoint(const QmgCurve& curve, uint8_t orientation, QmgVector3d& out,
                                        const QmgInterval* interval) {
  return EvaluateAtEnd(curve, orientation != 1, out, interval);
}
