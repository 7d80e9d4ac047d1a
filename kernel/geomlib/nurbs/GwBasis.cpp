/*
 * Evaluates B-spline basis functions and their derivatives at one parameter, by two routes. The
 * span route finds the knot span of u, checks its knots and computes the p + 1 functions over it
 * together, through tables specialized by degree. Its reciprocal knot differences can be
 * precomputed: size the buffer with GwSpanTableSize, fill it with GwFillSpanTable, then pass it
 * and the scale to GwBasisFunctionDerivativesFromTable with the same knots and degree. The
 * single-function route skips the span search and builds a triangle over the support of function i
 * alone. Functions returning int give 0 on success.
 */
#include "geomlib/nurbs/GwBasis.h"

#include <cmath>

#include "geomlib/nurbs/GwErrors.h"
#include "geomlib/nurbs/GwKnots.h"
#include "geomlib/nurbs/GwSpanTables.h"

namespace {

using gwspan::kAnyDegree;
using gwspan::SpanTables;

int stCheckSpanKnots(const GwKnotVector* vector, uint32_t p, uint32_t s) {
  switch (p) {
    case 1: return gwspan::CheckSpanKnots<1>(vector->knots, p, s);
    case 2: return gwspan::CheckSpanKnots<2>(vector->knots, p, s);
    case 3: return gwspan::CheckSpanKnots<3>(vector->knots, p, s);
    case 4: return gwspan::CheckSpanKnots<4>(vector->knots, p, s);
    case 5: return gwspan::CheckSpanKnots<5>(vector->knots, p, s);
    default: return gwspan::CheckSpanKnots<gwspan::kAnyDegree>(vector->knots, p, s);
  }
}

int stFindCheckedSpan(const GwKnotVector* knots, uint32_t p, double u, uint16_t side, uint32_t* span) {
  if (GwFindSpan(knots, p, u, side, span) != 0) return 1;
  return stCheckSpanKnots(knots, p, *span);
}

// The degree becomes a compile-time constant here, while p still carries it at run time for the
// kAnyDegree case. The tables must be filled before Derivatives reads them. A top above 3 falls
// out of the switch to the general call below.
template <uint32_t kP>
void stSpanBasis(const double* knots, uint32_t s, uint32_t p, double u, uint32_t top, double (*ders)[kGwBasisSize],
                 const double* stored) {
  SpanTables<kP> tables;
  tables.Fill(knots, s, p, u, stored);
  // For a fixed degree the orders asked for by curve evaluation get their
  // own unrolled loops too.
  if constexpr (kP != kAnyDegree) {
    switch (top) {
      case 0: return tables.template Derivatives<0>(p, top, ders);
      case 1: return tables.template Derivatives<1>(p, top, ders);
      case 2: return tables.template Derivatives<2>(p, top, ders);
      case 3: return tables.template Derivatives<3>(p, top, ders);
      default: break;
    }
  }
  tables.Derivatives(p, top, ders);
}

// The low degrees of nearly all curves and surfaces get their own unrolled
// tables; the rest share the sized-for-the-maximum one.
void stDispatchSpanBasis(const double* knots, uint32_t s, uint32_t p, double u, uint32_t top,
                         double (*ders)[kGwBasisSize], const double* stored = nullptr) {
  switch (p) {
    case 1: return stSpanBasis<1>(knots, s, p, u, top, ders, stored);
    case 2: return stSpanBasis<2>(knots, s, p, u, top, ders, stored);
    case 3: return stSpanBasis<3>(knots, s, p, u, top, ders, stored);
    case 4: return stSpanBasis<4>(knots, s, p, u, top, ders, stored);
    case 5: return stSpanBasis<5>(knots, s, p, u, top, ders, stored);
    default: return stSpanBasis<kAnyDegree>(knots, s, p, u, top, ders, stored);
  }
}

}  // namespace

// One row for each of the m - 2p spans from p to m - p - 1, empty ones included, so a row is found
// by s - p alone. A size of 0 means the input cannot have a table.
uint32_t GwSpanTableSize(const GwKnotVector* vector, uint32_t p) {
  if (p > kGwMaxDegree || vector == nullptr || vector->knots == nullptr || vector->m < 2 * p + 1) return 0;
  return (vector->m - 2 * p) * gwspan::Triangle(p);
}

// Checks nothing itself: the knots and degree must be ones GwSpanTableSize accepts, and inverse
// must hold that many doubles.
void GwFillSpanTable(const GwKnotVector* vector, uint32_t p, double* inverse, double* spanScale) {
  const double* knots = vector->knots;
  const uint32_t m = vector->m;
  const uint32_t triangle = gwspan::Triangle(p);
  for (uint32_t s = p; s < m - p; ++s) {
    double* row = inverse + (s - p) * triangle;
    for (uint32_t j = 1; j <= p; ++j) {
      for (uint32_t r = 0; r < j; ++r) {
        // An empty or unsorted difference belongs to a span no search
        // returns; it is stored as 0 rather than divided.
        const double difference = knots[s + r + 1] - knots[s + r + 1 - j];
        // Rows of the triangle lie end to end: degree j starts at (j - 1)j / 2. For j = 3, r = 1
        // the slot is 3 + 1 = 4, holding 1 / (knots[s + 2] - knots[s - 1]).
        row[(j - 1) * j / 2 + r] = difference > 0.0 ? 1.0 / difference : 0.0;
      }
    }
  }
  // Spans per unit of parameter, as if they were evenly spaced: m = 10, p = 3 over a range of 4
  // gives 4 / 4 = 1. An empty range gives 0 instead of a division by zero.
  const double range = knots[m - p] - knots[p];
  *spanScale = range > 0.0 ? static_cast<double>(m - 2 * p) / range : 0.0;
}

int GwBasisFunctionDerivativesFromTable(const GwKnotVector* vector, uint32_t p, double u, uint16_t side,
                                        uint32_t order, const double* inverse, double spanScale,
                                        double (*ders)[kGwBasisSize], uint32_t* span) {
  if (order > kGwMaxDegree) return GW_FAIL(kGwErrorBadOrder);
  uint32_t s = 0;
  if (GwFindSpanScaled(vector, p, u, side, spanScale, &s) != 0 || stCheckSpanKnots(vector, p, s) != 0) return 1;
  const uint32_t top = order < p ? order : p;
  stDispatchSpanBasis(vector->knots, s, p, u, top, ders, inverse + (s - p) * gwspan::Triangle(p));
  // Derivatives beyond the degree of a polynomial vanish, so those rows are cleared here; ders
  // needs order + 1 rows even when order exceeds p.
  for (uint32_t k = top + 1; k <= order; ++k)
    for (uint32_t j = 0; j <= p; ++j) ders[k][j] = 0.0;
  *span = s;
  return 0;
}

int GwBasisFunctions(const GwKnotVector* vector, uint32_t p, double u, uint16_t side, double* N, uint32_t* span) {
  uint32_t s = 0;
  if (stFindCheckedSpan(vector, p, u, side, &s) != 0) return 1;
  // The tables write rows of kGwBasisSize, so the values go through a local row and N needs room
  // for only p + 1.
  double ders[1][kGwBasisSize];
  stDispatchSpanBasis(vector->knots, s, p, u, 0, ders);
  for (uint32_t j = 0; j <= p; ++j) N[j] = ders[0][j];
  *span = s;
  return 0;
}

int GwBasisFunctionDerivatives(const GwKnotVector* vector, uint32_t p, double u, uint16_t side, uint32_t order,
                               double (*ders)[kGwBasisSize], uint32_t* span) {
  if (order > kGwMaxDegree) return GW_FAIL(kGwErrorBadOrder);
  uint32_t s = 0;
  if (stFindCheckedSpan(vector, p, u, side, &s) != 0) return 1;
  const uint32_t top = order < p ? order : p;
  stDispatchSpanBasis(vector->knots, s, p, u, top, ders);
  for (uint32_t k = top + 1; k <= order; ++k)
    for (uint32_t j = 0; j <= p; ++j) ders[k][j] = 0.0;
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
  // At either end of the domain the side is turned inward. With knots 0,0,0,0,1,1,1,1 and u = 1
  // from the right, no half-open interval holds u and every cubic would be 0; from the left (0, 1]
  // holds it and the last function is 1.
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
    // A zero entry is tested before dividing, since its knot difference may be zero at repeated
    // knots. A nonzero entry has u inside its support, which makes the difference positive.
    double saved = N[0][k - 1] == 0.0 ? 0.0 : (u - U[i]) * N[0][k - 1] / (U[i + k] - U[i]);
    for (uint32_t j = 0; j + k <= p; ++j) {
      const double left = U[i + j + 1];
      const double right = U[i + j + k + 1];
      if (N[j + 1][k - 1] == 0.0) {
        N[j][k] = saved;
        saved = 0.0;
      } else {
        // With p = 1, knots 0, 1, 2 from i and u = 1.5, temp = 1 / (2 - 1) = 1 and the value is 0
        // + (2 - 1.5) · 1 = 0.5.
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
  // Function i reaches knot i + p + 1, which must not pass m. The test on m above keeps this
  // subtraction from wrapping.
  if (i > vector->m - p - 1) return GW_FAIL(kGwErrorBasisIndex);
  const double* knots = vector->knots;
  // Only the p + 2 knots of this function's support are checked, not the whole vector.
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
  // Outside its support the function and its derivatives are 0, as already stored, and that counts
  // as success.
  if (!stInInterval(u, U[i], U[i + p + 1], effective)) return 0;
  double N[kGwBasisSize][kGwBasisSize];
  stOneFunctionTriangle(U, i, p, u, effective, N);
  ders[0] = N[0][p];
  const uint32_t top = order < p ? order : p;
  for (uint32_t k = 1; k <= top; ++k) {
    double ND[kGwBasisSize];
    // Starts from the degree p - k values, copied afresh for each k because the passes below
    // overwrite ND.
    for (uint32_t j = 0; j <= k; ++j) ND[j] = N[j][p - k];
    // Each pass differentiates once and raises the degree by one, to p - k + jj. For p = 2, k = 1,
    // knots 0, 1, 2, 3 and u = 0.5, ND starts as 0.5, 0; saved = 0.5 / 2 = 0.25 and the derivative
    // is 2 · 0.25 = 0.5.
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
