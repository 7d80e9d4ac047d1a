// Whether a curve lies on a surface: points of the curve spreading out from
// its middle are projected onto the surface, each pair from the feet of the
// pair before.
#include <algorithm>
#include <cmath>

#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxQmSurface.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

struct Foot {
  double u;
  double v;
  double distance;
};

// The nearest point of the surface to the target over the whole extent;
// found is false when there is none.
GxStatus GlobalFoot(const GxSurface& surface, const GxExtent2d& extent, const GxVector3d& target, double tolerance,
                    bool* found, Foot* foot) {
  GxSolutionArray solutions;
  const GxStatus status = surface.SolvePointDistance(extent, GxFeetProblemType(surface), target, tolerance, nullptr, false, solutions);
  *found = false;
  if (status != kGxSuccess) return status;
  if (solutions.GetCount() == 0) return kGxSuccess;
  *found = true;
  *foot = {solutions[0].a.t1, solutions[0].a.t2, solutions[0].a.value};
  return kGxSuccess;
}

// The foot of the curve point at t, first by a local solve from the given
// foot and by the global one when that fails or lands too far away.
GxStatus FootFrom(const GxSurface& surface, const GxExtent2d& extent, const GxCurve& curve, double t,
                  double tolerance, Foot* foot, bool* within) {
  GxVector3d target;
  GxStatus status = curve.EvaluatePoint(t, &target);
  if (status != kGxSuccess) return status;
  bool found = false;
  GxPointSolveResult local;
  status = surface.ProjectPointLocally(extent, target, foot->u, foot->v, &found, &local);
  if (status != kGxSuccess) return status;
  if (found && local.distance <= tolerance) {
    *foot = {local.u, local.v, local.distance};
    *within = true;
    return kGxSuccess;
  }
  Foot global{};
  if ((status = GlobalFoot(surface, extent, target, tolerance, &found, &global)) != kGxSuccess) return status;
  *within = found && global.distance <= tolerance;
  if (found) *foot = global;
  return kGxSuccess;
}

}  // namespace

GxStatus GxSurface::IsCurveOnSurface(const GxExtent2d& extent, const GxCurve& curve, const GxExtent1d& interval,
                                     double tolerance, bool* onSurface, GxSolution* overlap) const {
  if (onSurface == nullptr) return kGxBadArgument;
  *onSurface = false;
  const double t0 = interval.m_dMin, t1 = interval.m_dMax;
  if (!std::isfinite(t0) || !std::isfinite(t1) || t0 > t1 || !(tolerance >= 0.0) || !std::isfinite(tolerance))
    return kGxBadArgument;
  GxVector3d middle;
  GxStatus status = curve.EvaluatePoint(std::clamp(0.5 * (t0 + t1), t0, t1), &middle);
  if (status != kGxSuccess) return status;
  bool found = false;
  Foot start{};
  if ((status = GlobalFoot(*this, extent, middle, tolerance, &found, &start)) != kGxSuccess) return status;
  if (!found || start.distance > tolerance) return kGxSuccess;

  Foot backward = start, forward = start;
  const int32_t degree = std::clamp(curve.GetDegree(), 0, 1000);
  const uint32_t n = static_cast<uint32_t>(degree) + 5;
  for (uint32_t k = 0; k < n; ++k) {
    const double a = k + 1 == n ? 0.0 : 0.5 - (k + 1.0) / (2.0 * n);
    const double b = k + 1 == n ? 1.0 : 0.5 + (k + 1.0) / (2.0 * n);
    bool within = false;
    status = FootFrom(*this, extent, curve, std::clamp(t0 + a * (t1 - t0), t0, t1), tolerance, &backward, &within);
    if (status != kGxSuccess) return status;
    if (!within) return kGxSuccess;
    status = FootFrom(*this, extent, curve, std::clamp(t0 + b * (t1 - t0), t0, t1), tolerance, &forward, &within);
    if (status != kGxSuccess) return status;
    if (!within) return kGxSuccess;
  }
  *onSurface = true;
  if (overlap != nullptr) {
    *overlap = GxSolution{};
    overlap->kind = kGxSolutionRange;
    overlap->a = {backward.distance, t0, backward.u, {backward.v, 0.0}};
    overlap->b = {forward.distance, t1, forward.u, {forward.v, 0.0}};
  }
  return kGxSuccess;
}
