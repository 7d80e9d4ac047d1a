/*
 * Finds where one basis function peaks and, from that peak, the range of its values on each span
 * of its support. Both routines check the support first and answer directly for degree 1 or equal
 * inner knots. Otherwise the bounds routine runs the peak search, a slope scan refined by Newton
 * steps, and then compares values at the span ends.
 */
#include "geomlib/nurbs/GwBasisBounds.h"

#include <cmath>

#include "geomlib/nurbs/GwErrors.h"
#include "geomlib/nurbs/GwKnots.h"

namespace {

// The support must also span something.
int stCheckSupport(const GwKnotVector* vector, uint32_t i, uint32_t p) {
  if (GwCheckBasisSupport(vector, i, p) != 0) return 1;
  if (!(vector->knots[i] < vector->knots[i + p + 1])) return GW_FAIL(kGwErrorBadKnots);
  return 0;
}

// The p knots inside the support are all equal: the peak is 1 there.
bool stInnerKnotsEqual(const double* U, uint32_t i, uint32_t p) {
  for (uint32_t k = i + 2; k <= i + p; ++k)
    if (U[k] != U[i + 1]) return false;
  return true;
}

}  // namespace

int GwFindBasisFunctionMaximum(const GwKnotVector* vector, uint32_t i, uint32_t p, double tol, double* value,
                               double* parameter) {
  if (stCheckSupport(vector, i, p) != 0) return 1;
  if (!std::isfinite(tol) || !(tol > 0.0)) return GW_FAIL(kGwErrorBadParameter);
  const double* U = vector->knots;
  // With p = 2 and knots 0, 1, 1, 2 the slope jumps from 2 to -2 at the double knot, so N' has no
  // zero there for Newton to find.
  if (p <= 1 || stInnerKnotsEqual(U, i, p)) {
    *value = 1.0;
    *parameter = U[i + 1];
    return 0;
  }
  const double start = U[i];
  const double end = U[i + p + 1];
  double ders[3];
  // The scan for the first parameter where N falls.
  const double step = (end - start) / (10.0 * p);
  double low = start;
  double high = end;
  for (uint32_t k = 1; k <= 10 * p; ++k) {
    const double t = k == 10 * p ? end : start + k * step;
    if (GwOneBasisFunctionDerivatives(vector, i, p, t, kGwSideRight, 1, ders) != 0) return 1;
    // For p = 2 on knots 0, 1, 2, 3 the step is 0.15 and the slope turns negative near 1.65. The
    // bracket is then about [1.5, 1.65], and one Newton step from 1.575 lands on the peak, 0.75 at
    // 1.5.
    if (ders[1] < 0.0) {
      low = start + (k - 1) * step;
      high = t;
      break;
    }
  }
  for (int attempt = 0; attempt < 20; ++attempt) {
    double t = 0.5 * (low + high);
    for (int iteration = 0; iteration < 20; ++iteration) {
      if (GwOneBasisFunctionDerivatives(vector, i, p, t, kGwSideRight, 2, ders) != 0) return 1;
      // N' can also vanish towards the ends of the support, where N is near 0; the test on the
      // value rejects such a point.
      if (std::fabs(ders[1]) < tol && ders[0] > tol) {
        *value = ders[0];
        *parameter = t;
        return 0;
      }
      if (ders[2] == 0.0) return GW_FAIL(kGwErrorZeroCurvature);
      t -= ders[1] / ders[2];
      // A step out of the support ends the attempt; the next starts from the middle of a narrower
      // bracket.
      if (!(t > start && t < end)) break;
    }
    // A bracket a tenth as wide round the sign change of N'.
    const double width = (high - low) / 10.0;
    double previous = low;
    for (int k = 1; k <= 10; ++k) {
      const double s = k == 10 ? high : low + k * width;
      if (GwOneBasisFunctionDerivatives(vector, i, p, s, kGwSideRight, 1, ders) != 0) return 1;
      if (ders[1] < 0.0) {
        high = s;
        break;
      }
      previous = s;
    }
    low = previous;
  }
  return GW_FAIL(kGwErrorNoConvergence);
}

int GwBasisFunctionSpanBounds(const GwKnotVector* vector, uint32_t i, uint32_t p, double tol, double* lower,
                              double* upper, double* peakParameter) {
  if (stCheckSupport(vector, i, p) != 0) return 1;
  const double* U = vector->knots;
  if (p == 1) {
    lower[0] = lower[1] = 0.0;
    upper[0] = upper[1] = 1.0;
    *peakParameter = U[i + 1];
    return 0;
  }
  if (stInnerKnotsEqual(U, i, p)) {
    for (uint32_t k = 0; k <= p; ++k) {
      upper[k] = 1.0;
      lower[k] = 1.0;
    }
    // An empty end span holds only the peak value: knots 0, 0, 0, 1 with p = 2 give lower bounds
    // 1, 1, 0.
    lower[0] = U[i] == U[i + 1] ? 1.0 : 0.0;
    lower[p] = U[i + p] == U[i + p + 1] ? 1.0 : 0.0;
    *peakParameter = U[i + 1];
    return 0;
  }
  double peak = 0.0;
  double t = 0.0;
  if (GwFindBasisFunctionMaximum(vector, i, p, tol, &peak, &t) != 0) return 1;
  // The half-open test below passes over empty spans; j stays past the last span when none holds
  // t.
  uint32_t j = i + p + 1;
  for (uint32_t k = i; k <= i + p; ++k)
    if (U[k] <= t && t < U[k + 1]) {
      j = k;
      break;
    }
  if (j > i + p) return GW_FAIL(kGwErrorNoConvergence);
  for (uint32_t k = i; k <= i + p; ++k) {
    double atLeft = 0.0, atRight = 0.0;
    if (GwOneBasisFunction(vector, i, p, U[k], kGwSideRight, &atLeft) != 0 ||
        GwOneBasisFunction(vector, i, p, U[k + 1], kGwSideRight, &atRight) != 0)
      return 1;
    const uint32_t s = k - i;
    // Knots 0, 1, 2, 3 with p = 2 put the peak in span 1, so the bounds are 0 to 0.5, 0.5 to 0.75
    // and 0 to 0.5.
    if (k < j) {
      lower[s] = atLeft;
      upper[s] = atRight;
    } else if (k == j) {
      upper[s] = peak;
      lower[s] = std::fmin(atLeft, atRight);
    } else {
      lower[s] = atRight;
      upper[s] = atLeft;
    }
  }
  *peakParameter = t;
  return 0;
}
