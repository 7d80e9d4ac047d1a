// Property solving of every curve kind: the global search over the pieces
// of the curve's evaluation cache, the ranges above a plane, and the local
// solve from a start parameter.
#include <cmath>

#include "geomlib/base/GxLineGeometry.h"
#include "geomlib/cache/GxCache.h"
#include "geomlib/cache/GxCurveCache.h"
#include "geomlib/cache/GxLocalSolve1d.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/solvers/GxCurvePropertyEFO.h"
#include "geomlib/solvers/GxCurvePropertyGS.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

GxVector3d At(const double* data, int i) { return {data[3 * i], data[3 * i + 1], data[3 * i + 2]}; }

// The global solver's problem type for a property kind.
uint32_t ProblemTypeOf(int32_t kind) {
  // Kind 16, which the search for kind 15 relies on, has no case of its own and takes type 7.
  switch (kind) {
    case 18: return 10;
    case 21: return 4;
    case 11: case 12: case 13: case 14: case 17: case 19: case 20: return 3;
    default: return 7;
  }
}

}  // namespace

// Kind 15 is answered from a nested search of kind 16 on the same curve; the other kinds go
// straight to the global solver. The array is emptied first, even when the call then fails, and a
// failure midway through kind 15 leaves the gaps already added.
GxStatus GxCurve::SolveCurvePropertyExtrema(const GxExtent1d& interval, int32_t kind, const double* value,
                                            const double* data, double tolerance, GxSolutionArray& solutions) {
  solutions.Empty();
  GxCurveCacheEntry* entry = nullptr;
  GxCurveCache* cache = nullptr;
  const GxStatus cached = GxCurveCache::GetForCurve(this, &entry, &cache);
  if (cached != kGxSuccess) return cached;
  // Has to live as long as the solver below, which works on this entry's cache.
  GxCacheInUseMark mark(entry);
  const GxExtent1d range = ResolveInterval(interval);
  if (range.IsEmpty()) return kGxBadArgument;

  if (kind != 15) {
    GxCurvePropertyGS solver(cache, &range, kind, value, data);
    return solver.Run(ProblemTypeOf(kind), 1, tolerance, kGxNoBound, nullptr, &solutions);
  }

  // The gaps between the plane crossings, kept where their middle lies
  // above the plane by more than the tolerance.
  if (value == nullptr || data == nullptr) return kGxBadArgument;
  GxSolutionArray crossings;
  GxStatus status = SolveCurvePropertyExtrema(range, 16, value, data, tolerance, crossings);
  if (status != kGxSuccess) return status;
  const GxVector3d n = At(data, 0);
  const uint32_t k = crossings.GetCount();
  // k crossings leave k + 1 gaps. On [0, 10] with a point at 2 and an in-plane range from 5 to 7
  // the gaps are [0, 2], [2, 5] and [7, 10], tested at 1, 3.5 and 8.5. This relies on the
  // crossings coming in increasing parameter order.
  for (uint32_t i = 0; i <= k; ++i) {
    const GxSolution* before = i > 0 ? &crossings[i - 1] : nullptr;
    const double prev = before == nullptr ? range.m_dMin
                        : before->kind == kGxSolutionRange ? before->b.t1
                                                           : before->a.t1;
    const double next = i < k ? crossings[i].a.t1 : range.m_dMax;
    GxVector3d P;
    if ((status = EvaluatePoint((prev + next) * 0.5, &P)) != kGxSuccess) return status;
    // Written negated so that a NaN is dropped too. A crossing at an end of the range leaves a gap
    // of no width, whose middle lies on the plane, and it drops out here.
    if (!(Dot(n, P) + *value > tolerance)) continue;
    GxSolution gap{};
    gap.kind = kGxSolutionRange;
    gap.a.t1 = prev;
    gap.b.t1 = next;
    gap.paramCount = 1;
    gap.curveCount = 1;
    gap.curve1 = this;
    // Add is not asked for a status, so an unchanged count is the sign that memory ran out.
    const uint32_t count = solutions.GetCount();
    solutions.Add(gap);
    if (solutions.GetCount() == count) return kGxOutOfMemory;
  }
  return kGxSuccess;
}

// Success with *found at 0 means the iteration did not converge. *solution is written only
// together with *found = 1, so callers test found before reading it.
GxStatus GxCurve::SolveCurvePropertyLocally(const GxExtent1d& interval, int32_t kind, double start,
                                            const double* value, const double* data, uint32_t* found,
                                            GxSolution* solution) const {
  if (found == nullptr || solution == nullptr) return kGxBadArgument;
  *found = 0;
  const GxExtent1d range = ResolveInterval(interval);
  if (range.IsEmpty()) return kGxBadArgument;
  GxCurvePropertyEFO property(this, kind, value, data, 1e-24);
  GxLocalSolve1d solver;
  solver.m_iBounded = 1;
  solver.m_dMin = range.m_dMin;
  solver.m_dMax = range.m_dMax;
  solver.m_pFunction = &property;
  solver.m_dTolerance = 1e-24;
  solver.m_uiMaxIterations = 100;
  solver.m_iPeriodic = IsSmoothlyClosed(range) ? 1 : 0;
  solver.m_iMode = kind == 11 || kind == 13   ? GxLocalSolve1d::kWatchMinimum
                   : kind == 12 || kind == 14 ? GxLocalSolve1d::kWatchMaximum
                                              : GxLocalSolve1d::kPlainRoot;
  bool converged = false;
  double t = start;
  if (solver.Solve(start, 1e-6, &converged, &t) != kGxSuccess) return kGxBadArgument;
  // Kinds 11 to 14 run in a watch mode instead of as a plain root, and their final parameter is
  // reported even without convergence.
  const bool acceptsAnyway = kind >= 11 && kind <= 14;
  if (!converged && !acceptsAnyway) return kGxSuccess;

  GxSolution s{};
  s.kind = kGxSolutionPoint;
  s.a.t1 = t;
  s.a.value = solver.m_dFinalValue;
  s.paramCount = 1;
  s.curveCount = 1;
  s.curve1 = this;
  if (kind >= 17 && kind <= 21 && data != nullptr) {
    GxVector3d P;
    const GxStatus status = EvaluatePoint(t, &P);
    if (status != kGxSuccess) return status;
    // Kinds 20 and 21 carry the line alone, the angle kinds a reference too.
    const GxVector3d O = At(data, 0), A = At(data, 1);
    // The part of P - O perpendicular to A, scaled by A's squared length, so A has to be a unit
    // vector for the length to be a distance: P - O = (3, 4, 5) and A = (0, 0, 1) give (3, 4, 0),
    // length 5.
    GxVector3d r = Cross(A, Cross(P - O, A));
    if (kind >= 20) {
      s.a.value = r.Length();
    } else if (r.SquaredLength() > 1e-24) {
      const GxVector3d R0 = At(data, 2);
      const GxStatus normalised = r.Normalize();
      if (normalised != kGxSuccess) return normalised;
      if (kind == 17) {
        // The angle between r and the plane perpendicular to R0, from 0 to a quarter turn: |r.R0|
        // = 0.5 gives pi/2 - pi/3 = pi/6.
        s.a.value = kPi / 2.0 - GxSafeAcos(std::fabs(Dot(r, R0)));
      } else {
        double angle = 0.0;
        const GxStatus st = GxAngleAroundAxis(A, R0, r, &angle);
        if (st != kGxSuccess) return st;
        if (angle > kPi) angle = 2.0 * kPi - angle;
        if (kind == 19 && angle < 0.0) angle += 2.0 * kPi;
        s.a.value = angle;
      }
    }
  }
  *found = 1;
  *solution = s;
  return kGxSuccess;
}
