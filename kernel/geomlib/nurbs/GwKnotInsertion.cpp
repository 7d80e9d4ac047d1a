#include "geomlib/nurbs/GwKnotInsertion.h"

#include <cmath>

#include "geomlib/nurbs/GwErrors.h"

int GwPlanSegment(const GwKnotVector* vector, uint32_t p, double a, double b, GwSegmentPlan* plan) {
  if (!std::isfinite(a) || !std::isfinite(b)) return GW_FAIL(kGwErrorBadParameter);
  if (!(a < b)) return GW_FAIL(kGwErrorDegenerate);
  const double* U = vector->knots;
  const uint32_t m = vector->m;
  if (!(U[p] <= a) || !(b <= U[m - p])) return GW_FAIL(kGwErrorBadParameter);
  uint32_t ka = 0, sa = 0, kb = 0, sb = 0;
  for (uint32_t i = 0; i <= m; ++i) {
    if (U[i] <= a) ka = i;
    if (U[i] == a) ++sa;
    if (U[i] <= b) kb = i;
    if (U[i] == b) ++sb;
  }
  plan->ka = ka;
  plan->sa = sa;
  plan->kb = kb;
  plan->sb = sb;
  // kb - sb is the last index below b, never before ka.
  plan->n = (kb - sb) + p - ka;
  plan->m = plan->n + p + 1;
  return 0;
}

void GwInsertSegmentEnds(GwPoint* Q, const GwSegmentPlan& plan, const double* U, uint32_t p, double a, double b) {
  const int P = static_cast<int>(p);
  const int ka = static_cast<int>(plan.ka);
  const int kb = static_cast<int>(plan.kb);
  const int sa = static_cast<int>(plan.sa);
  const int sb = static_cast<int>(plan.sb);
  const int n = static_cast<int>(plan.n);
  // a, keeping the points on its right.
  for (int j = 1; j <= P - sa; ++j) {
    for (int i = 0; i <= P - j - sa; ++i) {
      const double left = U[ka - P + j + i];
      const double alpha = (a - left) / (U[ka + i + 1] - left);
      Q[i] = GwInterpolatePoints(alpha, Q[i + 1], Q[i]);
    }
  }
  // b, keeping the points on its left; knots below a are gone and count as
  // a.
  for (int j = 1; j <= P - sb; ++j) {
    for (int i = P - j - sb; i >= 0; --i) {
      const int t = n - (P - j - sb) + i;
      const double left = std::fmax(a, U[kb - P + j + i]);
      const double alpha = (b - left) / (U[kb + i + 1] - left);
      Q[t] = GwInterpolatePoints(alpha, Q[t], Q[t - 1]);
    }
  }
}

void GwWriteSegmentKnots(const GwSegmentPlan& plan, const double* U, uint32_t p, double a, double b, double* out) {
  uint32_t k = 0;
  for (uint32_t i = 0; i <= p; ++i) out[k++] = a;
  for (uint32_t i = plan.ka + 1; i + plan.sb <= plan.kb; ++i) out[k++] = U[i];
  for (uint32_t i = 0; i <= p; ++i) out[k++] = b;
}

int GwPlanKnotMerge(const GwKnotVector* vector, uint32_t p, uint32_t lastPoint, GwMergePlan* plan,
                    GwWorkMemory* work) {
  const double* U = vector->knots;
  const uint32_t m = vector->m;
  plan->first = reinterpret_cast<uint32_t*>(GwAllocInts(lastPoint, &work->heads[kGwListInts]));
  plan->last = plan->first != nullptr ? reinterpret_cast<uint32_t*>(GwAllocInts(lastPoint, &work->heads[kGwListInts]))
                                      : nullptr;
  plan->knots = plan->last != nullptr ? GwAllocDoubles(m, work) : nullptr;
  if (plan->knots == nullptr) return GW_FAIL(kGwErrorOutOfMemory);
  // The end runs: a run longer than p + 1 holds points whose functions
  // vanish on the whole range; they go, and the curve keeps its true end
  // points.
  uint32_t startRun = 1;
  while (startRun <= m && U[startRun] == U[0]) ++startRun;
  uint32_t endRun = 1;
  while (endRun <= m && U[m - endRun] == U[m]) ++endRun;
  const uint32_t startExcess = U[p] == U[0] && startRun > p + 1 ? startRun - p - 1 : 0;
  const uint32_t endExcess = U[m - p] == U[m] && endRun > p + 1 ? endRun - p - 1 : 0;
  const uint32_t firstInterior = U[p] == U[0] ? startRun : p + 1;
  const uint32_t endInterior = U[m - p] == U[m] ? m + 1 - endRun : m - p;  // one past the last interior knot
  uint32_t n = 0;
  uint32_t k = 0;
  for (uint32_t i = startExcess; i < firstInterior; ++i) plan->knots[k++] = U[i];
  uint32_t next = startExcess;  // the next old point to take
  const auto copyUpTo = [&](uint32_t end) {  // old points next .. end - 1
    for (; next < end; ++next, ++n) plan->first[n] = plan->last[n] = next;
  };
  for (uint32_t i = firstInterior; i < endInterior;) {
    uint32_t run = 1;
    while (i + run < endInterior && U[i + run] == U[i]) ++run;
    const uint32_t keep = run > p ? p : run;
    for (uint32_t r = 0; r < keep; ++r) plan->knots[k++] = U[i];
    if (run > p) {
      // The pieces end at point i - 1 and start at point i - 1 + e; the
      // points between have no influence. They join at the average.
      const uint32_t e = run - p;
      copyUpTo(i - 1);
      plan->first[n] = i - 1;
      plan->last[n] = i - 1 + e;
      ++n;
      next = i + e;
    }
    i += run;
  }
  copyUpTo(lastPoint + 1 - endExcess);
  for (uint32_t i = endInterior; i + endExcess <= m; ++i) plan->knots[k++] = U[i];
  plan->n = n - 1;
  plan->m = k - 1;
  plan->changed = plan->n != lastPoint;
  return 0;
}
