#include "geomlib/nurbs/GwBasis.h"

#include <cmath>

#include "geomlib/nurbs/GwErrors.h"
#include "geomlib/nurbs/GwKnots.h"

namespace {

// The recursion of a span s reads knots[s-p+1 .. s+p] and divides by the
// differences of knots on both sides of it, all positive when these knots
// are finite, non-decreasing and knots[s] < knots[s+1]. One pass without
// early exits: a NaN fails its comparison, and with both ends of the window
// finite and every neighbour in order the knots between are finite too.
int stCheckSpanKnots(const GwKnotVector* vector, uint32_t p, uint32_t s) {
  const double* knots = vector->knots;
  bool ordered = knots[s] < knots[s + 1];
  if (p > 0) {
    const uint32_t first = s + 1 - p;
    const uint32_t last = s + p;
    ordered = ordered && std::isfinite(knots[first]) && std::isfinite(knots[last]);
    for (uint32_t i = first + 1; i <= last; ++i) ordered &= knots[i - 1] <= knots[i];
  }
  return ordered ? 0 : GW_FAIL(kGwErrorBadKnots);
}

int stFindCheckedSpan(const GwKnotVector* knots, uint32_t p, double u, uint16_t side, uint32_t* span) {
  if (GwFindSpan(knots, p, u, side, span) != 0) return 1;
  return stCheckSpanKnots(knots, p, *span);
}

// The degree of the tables below taken at run time.
inline constexpr uint32_t kAnyDegree = ~0u;

// The basis functions of every degree 0..p of the span s at u and the
// inverse knot differences of the span, computed once: inverse[j][r] is
// 1 / (knots[s+r+1] - knots[s+r+1-j]) for r < j, and values[q][r] is
// N(s-q+r, q). All divisions come first and do not wait for each other;
// each degree then is a multiply-add over the one below. kP fixes the
// degree at compile time (the loops unroll), kAnyDegree takes p.
template <uint32_t kP>
struct SpanTables {
  static constexpr uint32_t kSize = kP == kAnyDegree ? kGwBasisSize : kP + 1;
  // Row j of the inverse triangle starts at j (j - 1) / 2.
  static constexpr uint32_t kTriangle = kSize * (kSize - 1) / 2;
  double inverse[kTriangle];
  double values[kSize][kSize];

  static constexpr uint32_t Row(uint32_t j) { return j * (j - 1) / 2; }

  // The inverse differences as a stored triangle of the span holds them
  // (null: divided here).
  void Fill(const double* knots, uint32_t s, uint32_t degree, double u, const double* stored) {
    const uint32_t p = kP == kAnyDegree ? degree : kP;
    double left[kSize + 1];
    double right[kSize + 1];
#pragma GCC unroll 8
    for (uint32_t j = 1; j <= p; ++j) {
      left[j] = u - knots[s + 1 - j];
      right[j] = knots[s + j] - u;
    }
    const uint32_t count = Row(p + 1);
    if (stored != nullptr) {
#pragma GCC unroll 16
      for (uint32_t i = 0; i < count; ++i) inverse[i] = stored[i];
    } else {
      double difference[kTriangle];
#pragma GCC unroll 8
      for (uint32_t j = 1; j <= p; ++j)
#pragma GCC unroll 8
        for (uint32_t r = 0; r < j; ++r) difference[Row(j) + r] = right[r + 1] + left[j - r];
      // One flat loop of independent divisions, which the compiler pairs.
      for (uint32_t i = 0; i < count; ++i) inverse[i] = 1.0 / difference[i];
    }
    values[0][0] = 1.0;
#pragma GCC unroll 8
    for (uint32_t j = 1; j <= p; ++j) {
      const double* inv = inverse + Row(j);
      double scaled[kSize];
#pragma GCC unroll 8
      for (uint32_t r = 0; r < j; ++r) scaled[r] = values[j - 1][r] * inv[r];
      values[j][0] = right[1] * scaled[0];
#pragma GCC unroll 8
      for (uint32_t r = 1; r < j; ++r) values[j][r] = left[j - r + 1] * scaled[r - 1] + right[r + 1] * scaled[r];
      values[j][j] = left[1] * scaled[j - 1];
    }
  }

  // ders[k][j] for k = 0..top, from the functions of degree p - k raised k
  // times by N'(i, q+1) = (q+1) (N(i, q) / (u(i+q+1) - u(i)) - N(i+1, q) /
  // (u(i+q+2) - u(i+1))), the same inverse differences as the values.
  // kTop fixes the order at compile time as kP the degree (kAnyDegree
  // takes top).
  template <uint32_t kTop = kAnyDegree>
  void Derivatives(uint32_t degree, uint32_t top, double (*ders)[kGwBasisSize]) const {
    const uint32_t p = kP == kAnyDegree ? degree : kP;
#pragma GCC unroll 8
    for (uint32_t j = 0; j <= p; ++j) ders[0][j] = values[p][j];
    double factor = 1.0;
    const uint32_t wanted = kTop == kAnyDegree ? top : kTop;
    const uint32_t last = wanted < p ? wanted : p;
#pragma GCC unroll 8
    for (uint32_t k = 1; k <= last; ++k) {
      factor *= static_cast<double>(p - k + 1);
      double row[kSize];
#pragma GCC unroll 8
      for (uint32_t r = 0; r <= p - k; ++r) row[r] = values[p - k][r];
#pragma GCC unroll 8
      for (uint32_t q = p - k; q < p; ++q) {
        const double* inv = inverse + Row(q + 1);
        double scaled[kSize];
#pragma GCC unroll 8
        for (uint32_t r = 0; r <= q; ++r) scaled[r] = row[r] * inv[r];
        row[q + 1] = scaled[q];
#pragma GCC unroll 8
        for (uint32_t r = q; r > 0; --r) row[r] = scaled[r - 1] - scaled[r];
        row[0] = -scaled[0];
      }
#pragma GCC unroll 8
      for (uint32_t j = 0; j <= p; ++j) ders[k][j] = factor * row[j];
    }
  }
};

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

uint32_t stTriangle(uint32_t p) { return p * (p + 1) / 2; }

}  // namespace

uint32_t GwSpanTableSize(const GwKnotVector* vector, uint32_t p) {
  if (p > kGwMaxDegree || vector == nullptr || vector->knots == nullptr || vector->m < 2 * p + 1) return 0;
  return (vector->m - 2 * p) * stTriangle(p);
}

void GwFillSpanTable(const GwKnotVector* vector, uint32_t p, double* inverse, double* spanScale) {
  const double* knots = vector->knots;
  const uint32_t m = vector->m;
  const uint32_t triangle = stTriangle(p);
  for (uint32_t s = p; s < m - p; ++s) {
    double* row = inverse + (s - p) * triangle;
    for (uint32_t j = 1; j <= p; ++j) {
      for (uint32_t r = 0; r < j; ++r) {
        // An empty or unsorted difference belongs to a span no search
        // returns; it is stored as 0 rather than divided.
        const double difference = knots[s + r + 1] - knots[s + r + 1 - j];
        row[(j - 1) * j / 2 + r] = difference > 0.0 ? 1.0 / difference : 0.0;
      }
    }
  }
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
  stDispatchSpanBasis(vector->knots, s, p, u, top, ders, inverse + (s - p) * stTriangle(p));
  for (uint32_t k = top + 1; k <= order; ++k)
    for (uint32_t j = 0; j <= p; ++j) ders[k][j] = 0.0;
  *span = s;
  return 0;
}

int GwBasisFunctions(const GwKnotVector* vector, uint32_t p, double u, uint16_t side, double* N, uint32_t* span) {
  uint32_t s = 0;
  if (stFindCheckedSpan(vector, p, u, side, &s) != 0) return 1;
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
