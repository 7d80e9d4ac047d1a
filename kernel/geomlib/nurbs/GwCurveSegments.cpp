/*
 * Cuts, clamps, splits, reverses and cleans NURBS curves by rewriting their point and knot arrays.
 * The segment routines let GwPlanSegment fix indices and sizes first, then obtain arrays of those
 * sizes, and last have stFillSegment copy the points and insert the ends. A plan is valid only for
 * the curve, a and b it was made from. GwSplitCurve does its own insertion, because one pass
 * yields the points of both halves.
 */
#include "geomlib/nurbs/GwCurveSegments.h"

#include <cmath>
#include <cstring>

#include "geomlib/base/GxAlloc.h"
#include "geomlib/nurbs/GwCurveRecord.h"
#include "geomlib/nurbs/GwErrors.h"
#include "geomlib/nurbs/GwKnotInsertion.h"
#include "geomlib/nurbs/GwKnots.h"

namespace {

// Fills a target of the plan's sizes from the source's points and knots
// (the target's arrays are distinct from the source's).
void stFillSegment(const GwCurve* curve, const GwSegmentPlan& plan, double a, double b, GwPoint* points,
                   double* knots) {
  const uint32_t p = curve->p;
  // GwPlanSegment accepts a only from U[p] on, so ka >= p and ka - p cannot wrap. The points are
  // copied first because GwInsertSegmentEnds rewrites them in place.
  std::memcpy(points, curve->points->points + (plan.ka - p), (std::size_t{plan.n} + 1) * sizeof(GwPoint));
  GwInsertSegmentEnds(points, plan, curve->knots->knots, p, a, b);
  GwWriteSegmentKnots(plan, curve->knots->knots, p, a, b, knots);
}

// Replaces the curve's arrays by new ones of the plan's sizes filled with
// the segment.
int stSegmentInPlace(GwCurve* curve, const GwSegmentPlan& plan, double a, double b, GwWorkMemory* work) {
  // Both new arrays must exist before the old ones are released: the fill still reads the old
  // ones, and a failed allocation leaves the curve's arrays in place.
  GwPoint* points = GwAllocPoints(plan.n, work);
  double* knots = points != nullptr ? GwAllocDoubles(plan.m, work) : nullptr;
  if (knots == nullptr) return GW_FAIL(kGwErrorOutOfMemory);
  stFillSegment(curve, plan, a, b, points, knots);
  GwReleaseBlock(work, kGwListPoints, curve->points->points);
  GwReleaseBlock(work, kGwListDoubles, curve->knots->knots);
  curve->points->points = points;
  curve->points->n = plan.n;
  curve->knots->knots = knots;
  curve->knots->m = plan.m;
  return 0;
}

}  // namespace

int GwClampCurveToInterval(GwCurve* curve, double a, double b, GwWorkMemory* work) {
  if (GwCheckCurve(curve) != 0) return 1;
  const uint32_t p = curve->p;
  double* U = curve->knots->knots;
  const uint32_t m = curve->knots->m;
  GwSegmentPlan plan{};
  if (GwPlanSegment(curve->knots, p, a, b, &plan) != 0) return 1;
  // A first or last knot alone off the interval carries no shape: it is
  // moved onto it.
  if (plan.ka >= p && plan.sa == plan.ka) {
    // With p = 3 and knots 0 1 1 1 ..., a = 1 gives ka = 3 and sa = 3, so only U[0] lies off the
    // interval; moving it gives the p + 1 equal knots of a clamped start.
    U[0] = a;
    ++plan.sa;
  }
  if (plan.kb == m - 1 && plan.sb >= p && U[m - 1] == b) {
    U[m] = b;
    plan.kb = m;
    ++plan.sb;
  }
  // Both ends are now full runs reaching the ends of the vector, so there is nothing to insert or
  // cut away.
  if (plan.ka >= p && plan.sa == plan.ka + 1 && plan.kb == m && plan.sb >= p + 1) return 0;
  plan.n = (plan.kb - plan.sb) + p - plan.ka;
  plan.m = plan.n + p + 1;
  return stSegmentInPlace(curve, plan, a, b, work);
}

int GwExtractCurveSegment(GwCurve* curve, double a, double b, GwCurve* target, GwWorkMemory* inPlaceWork,
                          GwWorkMemory* targetWork) {
  // Infinite or NaN ends pass this test and are reported as a bad parameter by GwPlanSegment.
  if (std::isfinite(a) && std::isfinite(b) && !(a < b)) return GW_FAIL(kGwErrorDegenerate);
  if (GwCheckCurve(curve) != 0) return 1;
  GwSegmentPlan plan{};
  if (GwPlanSegment(curve->knots, curve->p, a, b, &plan) != 0) return 1;
  if (target == curve) return stSegmentInPlace(curve, plan, a, b, inPlaceWork);
  if (GwEnsureCurve(target, plan.n, curve->p, plan.m, targetWork) != 0) return GW_FAIL(kGwErrorOutOfMemory);
  stFillSegment(curve, plan, a, b, target->points->points, target->knots->knots);
  return 0;
}

int GwExtractCurveSegmentCopy(const GwCurve* curve, double a, double b, GwCurve** out, GxContext* context,
                              GwCurve* prepared) {
  // Here the code itself is returned and nothing is recorded as the last error, so callers can
  // tell an empty interval from a failure, which answers 1.
  if (std::isfinite(a) && std::isfinite(b) && !(a < b)) return kGwErrorDegenerate;
  if (GwCheckCurve(curve) != 0) return 1;
  GwSegmentPlan plan{};
  if (GwPlanSegment(curve->knots, curve->p, a, b, &plan) != 0) return 1;
  GwCurve* target = prepared;
  if (target != nullptr) {
    // A prepared curve is never resized here, so its degree and both last indices must equal the
    // plan's before anything is written.
    if (GwIsCurveEmpty(target) || target->p != curve->p || target->points->n != plan.n || target->knots->m != plan.m)
      return 1;
  } else {
    target = GwAllocCurve(plan.n, curve->p, plan.m, context);
    if (target == nullptr) return GW_FAIL(kGwErrorOutOfMemory);
  }
  stFillSegment(curve, plan, a, b, target->points->points, target->knots->knots);
  if (out != nullptr) *out = target;
  return 0;
}

int GwSplitCurve(const GwCurve* curve, double u, GwCurve** left, GwCurve** right, GxContext* context,
                 GwCurve* preparedLeft, GwCurve* preparedRight) {
  if (GwCheckCurve(curve) != 0) return 1;
  const uint32_t p = curve->p;
  const uint32_t n = curve->points->n;
  const uint32_t m = curve->knots->m;
  const double* U = curve->knots->knots;
  // Written as a negated conjunction so that a NaN u is turned away as well.
  if (!(U[0] < u && u < U[m])) return 1;
  uint32_t k = 0, s = 0;
  if (GwFindSpanAndMultiplicity(curve->knots, p, u, kGwSideRight, &k, &s) != 0) return 1;
  // A knot of multiplicity above p is a break of the curve: no single point
  // joins the halves.
  if (s > p || k < p || k + 1 > m - p) return GW_FAIL(kGwErrorBadKnots);
  // The left half keeps the points up to k - s, the right half those from k - s on plus the new
  // ones. For p = 3 and knots 0 0 0 0 1 2 2 2 2, u = 1 gives k = 4 and s = 1, hence last points 3
  // and 3 and last knots 7 and 7.
  const uint32_t leftN = k - s, leftM = k + 1 + p - s;
  const uint32_t rightN = n - k + p, rightM = n + 1 + 2 * p - k;
  // Yields the given curve if its sizes fit, or a new one if none was given; null means a misfit
  // or a failed allocation.
  const auto prepare = [&](GwCurve* given, uint32_t lastPoint, uint32_t lastKnot, GwCurve** result) -> GwCurve* {
    if (given != nullptr) {
      if (GwIsCurveEmpty(given) || given->p != p || given->points->n != lastPoint || given->knots->m != lastKnot)
        return nullptr;
      *result = given;
      return given;
    }
    *result = GwAllocCurve(lastPoint, static_cast<uint16_t>(p), lastKnot, context);
    return *result;
  };
  GwCurve* L = nullptr;
  GwCurve* R = nullptr;
  if (prepare(preparedLeft, leftN, leftM, &L) == nullptr) return 1;
  if (prepare(preparedRight, rightN, rightM, &R) == nullptr) {
    // A prepared left curve belongs to the caller and must not be freed.
    if (preparedLeft == nullptr) GxFree(L);
    return 1;
  }
  const GwPoint* P = curve->points->points;
  GwPoint* lp = L->points->points;
  GwPoint* rp = R->points->points;
  GwPoint work[kGwMaxDegree + 1];
  for (uint32_t i = 0; i <= k - p; ++i) lp[i] = P[i];
  for (uint32_t i = 0; i <= p - s; ++i) work[i] = P[k - p + i];
  for (uint32_t i = k - s; i <= n; ++i) rp[p - s + i - (k - s)] = P[i];
  const uint32_t r = p - s;
  // Each round shortens the work line by one point; its first point belongs to the left half and
  // its last to the right. After r rounds one point remains, the curve point at u, which ends the
  // left half and starts the right. With s = p no round runs and the copies above already share
  // that point.
  for (uint32_t j = 1; j <= r; ++j) {
    const uint32_t Lj = k - p + j;
    for (uint32_t i = 0; i + j + s <= p; ++i) {
      const double alpha = (u - U[Lj + i]) / (U[i + k + 1] - U[Lj + i]);
      // Going upwards is required, since work[i + 1] must still hold the previous round's value.
      // The divisor is positive, because U[k - s] < u < U[k + 1].
      work[i] = GwInterpolatePoints(alpha, work[i + 1], work[i]);
    }
    lp[Lj] = work[0];
    rp[p - j - s] = work[p - j - s];
  }
  double* lk = L->knots->knots;
  double* rk = R->knots->knots;
  for (uint32_t i = 0; i <= k - s; ++i) lk[i] = U[i];
  for (uint32_t i = 0; i <= p; ++i) lk[k - s + 1 + i] = rk[i] = u;
  for (uint32_t i = k + 1; i <= m; ++i) rk[p + 1 + i - (k + 1)] = U[i];
  if (left != nullptr) *left = L;
  if (right != nullptr) *right = R;
  return 0;
}

int GwDecomposeCurveToBezier(const GwCurve* curve, GwCurve* const* pieces) {
  if (GwCheckCurve(curve) != 0) return 1;
  const uint32_t p = curve->p;
  if (GwCheckClampedKnots(curve->knots, p) != 0) return GW_FAIL(kGwErrorBadKnots);
  const double* U = curve->knots->knots;
  const uint32_t m = curve->knots->m;
  uint32_t piece = 0;
  for (uint32_t i = p; i < m - p; ++i) {
    if (U[i] == U[i + 1]) continue;
    GwCurve* target = pieces[piece++];
    if (target == nullptr || GwIsCurveEmpty(target) || target->p != p || target->points->n != p ||
        target->knots->m != 2 * p + 1)
      return GW_FAIL(kGwErrorBadCurve);
    // For the span from U[i] to U[i + 1] the plan has ka = i and kb - sb = i, so n = p and m = 2p
    // + 1, the sizes just checked.
    GwSegmentPlan plan{};
    if (GwPlanSegment(curve->knots, p, U[i], U[i + 1], &plan) != 0) return 1;
    stFillSegment(curve, plan, U[i], U[i + 1], target->points->points, target->knots->knots);
  }
  return 0;
}

int GwReverseCurve(GwCurve* curve, GwCurve* target, GwWorkMemory* work) {
  if (GwCheckCurve(curve) != 0) return 1;
  const uint32_t n = curve->points->n;
  const uint32_t m = curve->knots->m;
  // From here on only the target is changed, so the same loops serve the in-place case and the
  // copy.
  if (target != curve && GwCopyCurveData(curve, target, work) != 0) return GW_FAIL(kGwErrorOutOfMemory);
  GwPoint* P = target->points->points;
  double* U = target->knots->knots;
  const double first = U[0], last = U[m], sum = first + last;
  // The ends map onto each other exactly; the knots between reflect.
  const auto reflect = [&](double knot) { return knot == last ? first : knot == first ? last : sum - knot; };
  for (uint32_t i = 0, j = n; i < j; ++i, --j) {
    const GwPoint t = P[i];
    P[i] = P[j];
    P[j] = t;
  }
  // Reflecting turns the order round and swapping restores it: 0 0 1 3 3 becomes 0 0 2 3 3. Unlike
  // the points, the middle knot must be visited too, hence i <= j.
  for (uint32_t i = 0, j = m; i <= j; ++i, --j) {
    const double a = reflect(U[i]);
    const double b = reflect(U[j]);
    U[i] = b;
    U[j] = a;
    if (j == 0) break;
  }
  return 0;
}

int GwMergeExcessKnots(GwCurve* curve, GwWorkMemory* work) {
  if (GwCheckCurve(curve) != 0) return 1;
  // Holds the plan's arrays, which must live until the points and knots are rewritten.
  GwWorkMemory plans;
  GwInitWorkMemory(&plans);
  // For p = 2 and knots 0 0 0 1 1 1 2 2 2, one of the three inner knots goes: six points become
  // five, the new point 2 being the average of the old points 2 and 3.
  GwMergePlan plan{};
  int status = GwPlanKnotMerge(curve->knots, curve->p, curve->points->n, &plan, &plans);
  if (status == 0 && plan.changed) {
    GwPoint* P = curve->points->points;
    // The new points never come after the old ones they are made from, so
    // the line is rewritten in place from its start.
    for (uint32_t i = 0; i <= plan.n; ++i) P[i] = GwMergedPoint(plan, i, [&](uint32_t j) { return P[j]; });
    // The cleaned vector is never longer than the old one, so it fits the existing array; the
    // sizes must be set before compacting.
    std::memcpy(curve->knots->knots, plan.knots, (std::size_t{plan.m} + 1) * sizeof(double));
    curve->points->n = plan.n;
    curve->knots->m = plan.m;
    status = GwCompactCurve(curve, work);
    if (status != 0) GW_FAIL(kGwErrorOutOfMemory);
  }
  GwFreeWorkMemory(&plans);
  return status;
}
