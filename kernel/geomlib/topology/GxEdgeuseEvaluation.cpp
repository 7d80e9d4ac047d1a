// An edge-use's parameter curve on the pair and its evaluation at a
// parameter that runs along the use.
#include <algorithm>
#include <cmath>

#include "geomlib/curves/GxCurve.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxLoopuse.h"

// Finds, stores and evaluates the curve that a pair of mated edge-uses shares. Evaluation in
// parameter space looks for the pair's curve first and, if there is none, computes one and stores
// it, which can also raise the edge's tolerance; a call that only asks for a point may therefore
// change the model. Evaluation in 3D reads the edge's curve and stores nothing.
GxFaceuse* GxEdgeuse::GetFaceuse() const {
  GxLoopuse* loopuse = GetLoopuse();
  return loopuse != nullptr ? loopuse->GetFaceuse() : nullptr;
}

GxFace* GxEdgeuse::GetFace() const {
  GxFaceuse* faceuse = GetFaceuse();
  return faceuse != nullptr ? faceuse->GetFace() : nullptr;
}

GxCurve* GxEdgeuse::GetPairCurve() const {
  if (m_pParameterCurve != nullptr) return m_pParameterCurve;
  GxEdgeuse* mate = GetSideRecord();
  return mate != nullptr ? mate->GetParameterCurve() : nullptr;
}

void GxEdgeuse::SetCurveOnSurface(GxCurve* curve, double fitTolerance) {
  GxEdgeuse* mate = GetSideRecord();
  // The holder must be chosen before the loop below, which clears both uses.
  GxEdgeuse* holder = mate != nullptr && mate->GetParameterCurve() != nullptr ? mate : this;
  // The pair keeps one curve: what either use held before goes.
  for (GxEdgeuse* use : {this, mate}) {
    if (use == nullptr) continue;
    GxCurve* old = use->GetParameterCurve();
    use->SetParameterCurve(nullptr);
    // Storing the curve the pair already holds is allowed: it is detached but not deleted.
    if (old != curve) delete old;
  }
  holder->SetParameterCurve(curve);
  GxEdge* edge = GetEdge();
  // The tolerance is only raised: at 0.004, a fit of 0.003 asks for 0.006 and a fit of 0.001
  // changes nothing.
  if (edge != nullptr && 2.0 * fitTolerance > edge->GetTolerance()) edge->SetTolerance(2.0 * fitTolerance, true);
}

GxStatus GxEdgeuse::Evaluate(double t, bool inParameterSpace, GxVector3d* point, GxVector3d* derivative) {
  if (point == nullptr || !std::isfinite(t)) return kGxBadArgument;
  GxEdge* edge = GetEdge();
  const GxCurve* curve = nullptr;
  GxExtent1d interval;
  if (inParameterSpace) {
    GxCurve* pair = GetPairCurve();
    if (pair == nullptr) {
      double fit = 0.0;
      GxCurve* computed = nullptr;
      const GxStatus status = ComputeCurveOnSurface(&fit, &computed, 0, 0);
      if (status != kGxSuccess) return status;
      if (computed == nullptr) return kGxOutOfMemory;
      GxFaceuse* faceuse = GetFaceuse();
      // The new curve goes to the use on side 1 of the face, or to this use when there is no mate.
      GxEdgeuse* keeper = faceuse != nullptr && faceuse->GetSide() == 1 ? this : GetSideRecord();
      if (keeper == nullptr) keeper = this;
      keeper->SetCurveOnSurface(computed, fit);
      pair = computed;
    }
    curve = pair;
    curve->GetNaturalInterval(&interval);
  } else {
    if (edge == nullptr || edge->GetCurve() == nullptr) return kGxOutOfMemory;
    curve = edge->GetCurve();
    interval = edge->GetInterval();
  }
  if (interval.IsEmpty()) return kGxBadArgument;
  // For sense 2 over the interval [2, 6], t = 0.25 becomes s = 0.75 and parameter 5. The clamp
  // below absorbs rounding and also pulls a t outside [0, 1] to the nearer end.
  const double s = m_uiSense == 2 ? 1.0 - t : t;
  const double parameter =
      std::clamp(interval.m_dMin + (interval.m_dMax - interval.m_dMin) * s, interval.m_dMin, interval.m_dMax);
  if (derivative == nullptr) return curve->EvaluatePoint(parameter, point);
  // The derivative is taken by the curve's parameter, not by t: it is turned for sense 2 but not
  // scaled by the interval's length.
  GxVector3d out[2];
  const GxStatus status = curve->Evaluate(parameter, 1, true, out);
  if (status != kGxSuccess) return status;
  *point = out[0];
  *derivative = m_uiSense == 2 ? -1.0 * out[1] : out[1];
  return kGxSuccess;
}
