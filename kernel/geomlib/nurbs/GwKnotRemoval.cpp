#include "geomlib/nurbs/GwKnotRemoval.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "geomlib/nurbs/GwBasisBounds.h"
#include "geomlib/nurbs/GwCurveRecord.h"
#include "geomlib/nurbs/GwErrors.h"
#include "geomlib/nurbs/GwKnots.h"
#include "geomlib/nurbs/GwPoints.h"

namespace {

// The points of one removal of U[r] (run of s): temp[0] = P[first - 1],
// then the sweeps from both ends. Answers the removal error, with
// the sweep indices where they stopped.
double stRemovalPoints(const GwCurve* curve, uint32_t r, uint32_t s, GwPoint* temp, int* iOut, int* jOut) {
  const int p = curve->p;
  const GwPoint* P = curve->points->points;
  const double* U = curve->knots->knots;
  const double u = U[r];
  const int first = static_cast<int>(r) - p;
  const int last = static_cast<int>(r) - static_cast<int>(s);
  const int off = first - 1;
  temp[0] = P[off];
  temp[last + 1 - off] = P[last + 1];
  int i = first, j = last, ii = 1, jj = last - off;
  while (j - i > 0) {
    const double alfi = (u - U[i]) / (U[i + p + 1] - U[i]);
    const double alfj = (u - U[j]) / (U[j + p + 1] - U[j]);
    temp[ii] = GwCombinePoints(1.0 / alfi, P[i], -(1.0 / alfi - 1.0), temp[ii - 1]);
    temp[jj] = GwCombinePoints(1.0 / (1.0 - alfj), P[j], -(1.0 / (1.0 - alfj) - 1.0), temp[jj + 1]);
    ++i;
    ++ii;
    --j;
    --jj;
  }
  *iOut = i;
  *jOut = j;
  if (j - i < 0) return GwPointDistance(temp[ii - 1], temp[jj + 1]);
  const double alfi = (u - U[i]) / (U[i + p + 1] - U[i]);
  return GwPointDistance(P[i], GwInterpolatePoints(alfi, temp[ii + 1], temp[ii - 1]));
}

bool stIsRemovable(const GwCurve* curve, uint32_t r, uint32_t s) {
  const uint32_t p = curve->p;
  const uint32_t m = curve->knots->m;
  const double* U = curve->knots->knots;
  return s >= 1 && s <= p && r >= p + 1 && r + p + 1 <= m && r + 1 >= s + p + 1 && U[r] < U[r + 1] &&
         U[r - s] < U[r];
}

}  // namespace

int GwGetWeightAndRadiusBounds(const GwCurve* curve, double* smallestWeight, double* largestWeight,
                               double* smallestRadius, double* largestRadius) {
  if (GwCheckCurve(curve) != 0) return 1;
  const bool rational = GwIsCurveRational(curve);
  double wmin = DBL_MAX, wmax = -DBL_MAX, rmin = DBL_MAX, rmax = 0.0;
  for (uint32_t i = 0; i <= curve->points->n; ++i) {
    const GwPoint& P = curve->points->points[i];
    if (rational) {
      wmin = std::min(wmin, P.w);
      wmax = std::max(wmax, P.w);
    }
    const GwPoint C = GwToCartesian(P);
    const double radius = std::sqrt(C.x * C.x + C.y * C.y + C.z * C.z);
    rmin = std::min(rmin, radius);
    rmax = std::max(rmax, radius);
  }
  if (!rational) wmin = wmax = -DBL_MAX;
  *smallestWeight = wmin;
  *largestWeight = wmax;
  *smallestRadius = rmin;
  *largestRadius = rmax;
  return 0;
}

int GwKnotRemovalError(const GwCurve* curve, uint32_t r, uint32_t s, double* bound) {
  if (GwCheckCurve(curve) != 0) return 1;
  if (!stIsRemovable(curve, r, s)) return GW_FAIL(kGwErrorBadRange);
  GwPoint temp[2 * kGwMaxDegree + 2];
  int i = 0, j = 0;
  *bound = stRemovalPoints(curve, r, s, temp, &i, &j);
  return 0;
}

int GwRemoveKnotsWithinTolerance(GwCurve* curve, double tolerance, GwCurve* target, GwWorkMemory* work) {
  if (GwCheckCurve(curve) != 0) return 1;
  if (!std::isfinite(tolerance) || tolerance < 0.0) return GW_FAIL(kGwErrorBadParameter);
  if (GwCheckClampedKnots(curve->knots, curve->p) != 0) return GW_FAIL(kGwErrorBadKnots);
  if (target != curve && GwCopyCurveData(curve, target, work) != 0) return GW_FAIL(kGwErrorOutOfMemory);
  const uint32_t p = target->p;
  const bool rational = GwIsCurveRational(target);
  double tol = tolerance;
  if (rational) {
    double wmin = 0, wmax = 0, rmin = 0, rmax = 0;
    GwGetWeightAndRadiusBounds(target, &wmin, &wmax, &rmin, &rmax);
    tol = tolerance * wmin / (1.0 + rmax);
  }
  double* U = target->knots->knots;
  GwPoint* P = target->points->points;
  const uint32_t m0 = target->knots->m;
  const uint32_t originalN = target->points->n;
  const double peakTolerance = 1e-5 * std::fabs(U[m0] - U[0]);

  GwWorkMemory scratch;
  GwInitWorkMemory(&scratch);
  double* Br = GwAllocDoubles(m0, &scratch);
  double* spanError = Br != nullptr ? GwAllocDoubles(m0, &scratch) : nullptr;
  int32_t* multiplicity = spanError != nullptr ? GwAllocInts(m0, &scratch.heads[kGwListInts]) : nullptr;
  if (multiplicity == nullptr) {
    GwFreeWorkMemory(&scratch);
    return GW_FAIL(kGwErrorOutOfMemory);
  }
  // The removal bound of the run ending at index r (DBL_MAX when it ends
  // elsewhere or cannot go).
  const auto bound = [&](uint32_t r) {
    Br[r] = DBL_MAX;
    if (multiplicity[r] <= 0 || !stIsRemovable(target, r, static_cast<uint32_t>(multiplicity[r]))) return;
    GwPoint temp[2 * kGwMaxDegree + 2];
    int i = 0, j = 0;
    Br[r] = stRemovalPoints(target, r, static_cast<uint32_t>(multiplicity[r]), temp, &i, &j);
  };
  for (uint32_t i = 0; i <= m0; ++i) {
    Br[i] = DBL_MAX;
    spanError[i] = 0.0;
    multiplicity[i] = 0;
  }
  for (uint32_t i = p + 1; i + p + 1 <= m0;) {
    uint32_t run = 1;
    while (i + run + p + 1 <= m0 && U[i + run] == U[i]) ++run;
    multiplicity[i + run - 1] = static_cast<int32_t>(run);
    bound(i + run - 1);
    i += run;
  }
  int status = 0;
  // Every pass removes a knot or rules one out until a removal re-opens
  // it: at most (knots + 1) x knots passes.
  const std::size_t passLimit = (std::size_t{m0} + 1) * (std::size_t{m0} + 1);
  for (std::size_t pass = 0; pass < passLimit && target->points->n > p; ++pass) {
    const uint32_t m = target->knots->m;
    const uint32_t n = target->points->n;
    uint32_t r = 0;
    double best = DBL_MAX;
    for (uint32_t i = p + 1; i + p + 1 <= m; ++i)
      if (Br[i] < best) best = Br[i], r = i;
    if (best == DBL_MAX) break;
    const uint32_t s = static_cast<uint32_t>(multiplicity[r]);
    // The bound of the change on every span it touches.
    const bool even = (p + s) % 2 == 0;
    const uint32_t k = even ? (p + s) / 2 : (p + s + 1) / 2;
    const uint32_t f1 = r - k;
    double lo1[kGwMaxDegree + 2] = {}, up1[kGwMaxDegree + 2] = {}, lo2[kGwMaxDegree + 2] = {},
           up2[kGwMaxDegree + 2] = {};
    double peak = 0.0;
    const auto spanBounds = [&](uint32_t f, double* lo, double* up) {
      if (GwBasisFunctionSpanBounds(target->knots, f, p, peakTolerance, lo, up, &peak) != 0) {
        for (uint32_t q = 0; q <= p; ++q) lo[q] = 0.0, up[q] = 1.0;
      }
    };
    spanBounds(f1, lo1, up1);
    uint32_t spans = p + 1;
    if (!even) {
      spanBounds(f1 + 1, lo2 + 1, up2 + 1);
      const double alpha = (U[r] - U[r - k]) / (U[r - k + p + 1] - U[r - k]);
      const double beta = (U[r] - U[r - k + 1]) / (U[r - k + p + 2] - U[r - k + 1]);
      const double gamma = alpha / (alpha + beta);
      for (uint32_t q = 0; q <= p + 1; ++q) {
        lo1[q] *= gamma * alpha, up1[q] *= gamma * alpha;
        lo2[q] *= (1 - gamma) * (1 - beta), up2[q] *= (1 - gamma) * (1 - beta);
      }
      spans = p + 2;
    }
    double newError[kGwMaxDegree + 2] = {};
    bool within = true;
    for (uint32_t q = 0; q < spans && within; ++q) {
      const uint32_t j = f1 + q;
      if (j + 1 > m || U[j] == U[j + 1]) continue;
      const double spanBound =
          even ? up1[q] : std::max(std::fabs(up1[q] - lo2[q]), std::fabs(up2[q] - lo1[q]));
      newError[q] = best * spanBound + spanError[j];
      if (!(newError[q] <= tol)) within = false;
    }
    // The removal itself, with the weights it would make.
    GwPoint temp[2 * kGwMaxDegree + 2];
    int i = 0, j = 0;
    if (within) {
      stRemovalPoints(target, r, s, temp, &i, &j);
      if (rational) {
        const int first = static_cast<int>(r) - static_cast<int>(p);
        const int off = first - 1;
        for (int a = first, b = static_cast<int>(r - s); b - a > 0; ++a, --b)
          for (const GwPoint& T : {temp[a - off], temp[b - off]})
            if (!(T.w >= 0.01 && T.w <= 10.0)) within = false;
      }
    }
    if (!within) {
      Br[r] = DBL_MAX;
      continue;
    }
    for (uint32_t q = 0; q < spans; ++q) {
      const uint32_t jspan = f1 + q;
      if (jspan + 1 <= m && U[jspan] != U[jspan + 1]) spanError[jspan] = newError[q];
    }
    {
      const int first = static_cast<int>(r) - static_cast<int>(p);
      const int off = first - 1;
      for (int a = first, b = static_cast<int>(r - s); b - a > 0; ++a, --b) {
        P[a] = temp[a - off];
        P[b] = temp[b - off];
      }
    }
    const uint32_t fout = (2 * r - s - p) / 2;
    for (uint32_t q = fout + 1; q <= n; ++q) P[q - 1] = P[q];
    spanError[r - 1] = std::max(spanError[r - 1], spanError[r]);
    for (uint32_t q = r + 1; q <= m; ++q) {
      U[q - 1] = U[q];
      Br[q - 1] = Br[q];
      multiplicity[q - 1] = multiplicity[q];
      spanError[q - 1] = spanError[q];
    }
    if (s > 1) multiplicity[r - 1] = static_cast<int32_t>(s) - 1;
    target->points->n = n - 1;
    target->knots->m = m - 1;
    const uint32_t low = std::max(r - p - 1, p + 1);
    const uint32_t high = std::min(m - 1, r + p + 1);
    for (uint32_t q = low; q <= high; ++q) bound(q);
  }
  if (target->points->n != originalN && GwCompactCurve(target, work) != 0) status = GW_FAIL(kGwErrorOutOfMemory);
  GwFreeWorkMemory(&scratch);
  return status;
}
