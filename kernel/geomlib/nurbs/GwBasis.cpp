#include "geomlib/nurbs/GwBasis.h"

#include <cmath>

#include "geomlib/nurbs/GwErrors.h"
#include "geomlib/nurbs/GwKnots.h"

namespace {

// The recursion of a span s reads knots[s-p+1 .. s+p] and divides by the
// differences of knots on both sides of it, all positive when these knots
// are finite, non-decreasing and knots[s] < knots[s+1].
int stCheckSpanKnots(const GwKnotVector* vector, uint32_t p, uint32_t s) {
  const double* knots = vector->knots;
  const uint32_t first = s + 1 - p;
  const uint32_t last = s + p;
  for (uint32_t i = first; i <= last; ++i)
    if (!std::isfinite(knots[i]) || (i > first && knots[i - 1] > knots[i])) return GW_FAIL(kGwErrorBadKnots);
  if (!(knots[s] < knots[s + 1])) return GW_FAIL(kGwErrorBadKnots);
  return 0;
}

int stFindCheckedSpan(const GwKnotVector* knots, uint32_t p, double u, uint16_t side, uint32_t* span) {
  if (GwFindSpan(knots, p, u, side, span) != 0) return 1;
  return stCheckSpanKnots(knots, p, *span);
}

}  // namespace

int GwBasisFunctions(const GwKnotVector* vector, uint32_t p, double u, uint16_t side, double* N, uint32_t* span) {
  uint32_t s = 0;
  if (stFindCheckedSpan(vector, p, u, side, &s) != 0) return 1;
  const double* knots = vector->knots;
  double left[kGwBasisSize];
  double right[kGwBasisSize];
  N[0] = 1.0;
  for (uint32_t j = 1; j <= p; ++j) {
    left[j] = u - knots[s + 1 - j];
    right[j] = knots[s + j] - u;
    double saved = 0.0;
    for (uint32_t r = 0; r < j; ++r) {
      const double temp = N[r] / (right[r + 1] + left[j - r]);
      N[r] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    N[j] = saved;
  }
  *span = s;
  return 0;
}

int GwBasisFunctionDerivatives(const GwKnotVector* vector, uint32_t p, double u, uint16_t side, uint32_t order,
                               double (*ders)[kGwBasisSize], uint32_t* span) {
  if (order > kGwMaxDegree) return GW_FAIL(kGwErrorBadOrder);
  uint32_t s = 0;
  if (stFindCheckedSpan(vector, p, u, side, &s) != 0) return 1;
  const double* knots = vector->knots;
  double ndu[kGwBasisSize][kGwBasisSize];
  double a[2][kGwBasisSize];
  double left[kGwBasisSize];
  double right[kGwBasisSize];
  ndu[0][0] = 1.0;
  for (uint32_t j = 1; j <= p; ++j) {
    left[j] = u - knots[s + 1 - j];
    right[j] = knots[s + j] - u;
    double saved = 0.0;
    for (uint32_t r = 0; r < j; ++r) {
      // Lower triangle: the knot differences; upper: the basis values.
      ndu[j][r] = right[r + 1] + left[j - r];
      const double temp = ndu[r][j - 1] / ndu[j][r];
      ndu[r][j] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    ndu[j][j] = saved;
  }
  for (uint32_t j = 0; j <= p; ++j) ders[0][j] = ndu[j][p];
  for (uint32_t k = p + 1; k <= order; ++k)
    for (uint32_t j = 0; j <= p; ++j) ders[k][j] = 0.0;
  const uint32_t top = order < p ? order : p;
  for (uint32_t r = 0; r <= p; ++r) {
    uint32_t s1 = 0;
    uint32_t s2 = 1;
    a[0][0] = 1.0;
    for (uint32_t k = 1; k <= top; ++k) {
      double d = 0.0;
      const int rk = static_cast<int>(r) - static_cast<int>(k);
      const int pk = static_cast<int>(p) - static_cast<int>(k);
      if (r >= k) {
        a[s2][0] = a[s1][0] / ndu[pk + 1][rk];
        d = a[s2][0] * ndu[rk][pk];
      }
      const int j1 = rk >= -1 ? 1 : -rk;
      const int j2 = static_cast<int>(r) - 1 <= pk ? static_cast<int>(k) - 1 : static_cast<int>(p) - static_cast<int>(r);
      for (int j = j1; j <= j2; ++j) {
        a[s2][j] = (a[s1][j] - a[s1][j - 1]) / ndu[pk + 1][rk + j];
        d += a[s2][j] * ndu[rk + j][pk];
      }
      if (static_cast<int>(r) <= pk) {
        a[s2][k] = -a[s1][k - 1] / ndu[pk + 1][r];
        d += a[s2][k] * ndu[r][pk];
      }
      ders[k][r] = d;
      const uint32_t t = s1;
      s1 = s2;
      s2 = t;
    }
  }
  double factor = p;
  for (uint32_t k = 1; k <= top; ++k) {
    for (uint32_t j = 0; j <= p; ++j) ders[k][j] *= factor;
    factor *= static_cast<double>(p - k);
  }
  *span = s;
  return 0;
}

namespace {

// The checks of a single function's evaluation and the side it is taken
// from: 0 with the side, 1 with the error recorded.
int stPrepareOneFunction(const GwKnotVector* vector, uint32_t i, uint32_t p, double u, uint16_t side,
                         uint16_t* effectiveSide) {
  if (side != kGwSideRight && side != kGwSideLeft) return GW_FAIL(kGwErrorBadSide);
  if (GwCheckBasisSupport(vector, i, p) != 0) return 1;
  if (!std::isfinite(u)) return GW_FAIL(kGwErrorBadParameter);
  const double* knots = vector->knots;
  *effectiveSide = side;
  if (side == kGwSideLeft && u == knots[p]) *effectiveSide = kGwSideRight;
  if (side == kGwSideRight && u == knots[vector->m - p]) *effectiveSide = kGwSideLeft;
  return 0;
}

bool stInInterval(double u, double a, double b, uint16_t side) {
  return side == kGwSideRight ? a <= u && u < b : a < u && u <= b;
}

// The triangle of A2.4/A2.5: N[j][k] = N(i + j, k) at u for j + k <= p.
void stOneFunctionTriangle(const double* U, uint32_t i, uint32_t p, double u, uint16_t side,
                           double (*N)[kGwBasisSize]) {
  for (uint32_t j = 0; j <= p; ++j) N[j][0] = stInInterval(u, U[i + j], U[i + j + 1], side) ? 1.0 : 0.0;
  for (uint32_t k = 1; k <= p; ++k) {
    double saved = N[0][k - 1] == 0.0 ? 0.0 : (u - U[i]) * N[0][k - 1] / (U[i + k] - U[i]);
    for (uint32_t j = 0; j + k <= p; ++j) {
      const double left = U[i + j + 1];
      const double right = U[i + j + k + 1];
      if (N[j + 1][k - 1] == 0.0) {
        N[j][k] = saved;
        saved = 0.0;
      } else {
        const double temp = N[j + 1][k - 1] / (right - left);
        N[j][k] = saved + (right - u) * temp;
        saved = (u - left) * temp;
      }
    }
  }
}

}  // namespace

int GwCheckBasisSupport(const GwKnotVector* vector, uint32_t i, uint32_t p) {
  if (p > kGwMaxDegree || vector == nullptr || vector->knots == nullptr || vector->m < 2 * p + 1)
    return GW_FAIL(kGwErrorBadCurve);
  if (i > vector->m - p - 1) return GW_FAIL(kGwErrorBasisIndex);
  const double* knots = vector->knots;
  for (uint32_t k = i; k <= i + p + 1; ++k)
    if (!std::isfinite(knots[k]) || (k > i && knots[k - 1] > knots[k])) return GW_FAIL(kGwErrorBadKnots);
  return 0;
}

int GwOneBasisFunction(const GwKnotVector* vector, uint32_t i, uint32_t p, double u, uint16_t side, double* value) {
  double ders[1];
  if (GwOneBasisFunctionDerivatives(vector, i, p, u, side, 0, ders) != 0) return 1;
  *value = ders[0];
  return 0;
}

int GwOneBasisFunctionDerivatives(const GwKnotVector* vector, uint32_t i, uint32_t p, double u, uint16_t side,
                                  uint32_t order, double* ders) {
  if (order > kGwMaxDegree) return GW_FAIL(kGwErrorBadOrder);
  uint16_t effective = side;
  if (stPrepareOneFunction(vector, i, p, u, side, &effective) != 0) return 1;
  const double* U = vector->knots;
  for (uint32_t k = 0; k <= order; ++k) ders[k] = 0.0;
  if (!stInInterval(u, U[i], U[i + p + 1], effective)) return 0;
  double N[kGwBasisSize][kGwBasisSize];
  stOneFunctionTriangle(U, i, p, u, effective, N);
  ders[0] = N[0][p];
  const uint32_t top = order < p ? order : p;
  for (uint32_t k = 1; k <= top; ++k) {
    double ND[kGwBasisSize];
    for (uint32_t j = 0; j <= k; ++j) ND[j] = N[j][p - k];
    for (uint32_t jj = 1; jj <= k; ++jj) {
      double saved = ND[0] == 0.0 ? 0.0 : ND[0] / (U[i + p - k + jj] - U[i]);
      for (uint32_t j = 0; j + jj <= k; ++j) {
        const double left = U[i + j + 1];
        const double right = U[i + j + p - k + jj + 1];
        const double factor = static_cast<double>(p - k + jj);
        if (ND[j + 1] == 0.0) {
          ND[j] = factor * saved;
          saved = 0.0;
        } else {
          const double temp = ND[j + 1] / (right - left);
          ND[j] = factor * (saved - temp);
          saved = temp;
        }
      }
    }
    ders[k] = ND[0];
  }
  return 0;
}
