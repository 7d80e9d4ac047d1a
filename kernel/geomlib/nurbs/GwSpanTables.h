#pragma once
// The per-span work shared by the basis routines (GwBasis.cpp) and the
// curve evaluation that runs them inline: the check of the knots a span's
// recursion reads, and the tables of the basis functions of a span and
// their derivatives. Not part of the library's interface.
#include <cmath>
#include <cstdint>

#include "geomlib/nurbs/GwBasis.h"
#include "geomlib/nurbs/GwErrors.h"

namespace gwspan {

// The degree of the tables below taken at run time.
inline constexpr uint32_t kAnyDegree = ~0u;

// The recursion of a span s reads knots[s-p+1 .. s+p] and divides by the
// differences of knots on both sides of it, all positive when these knots
// are finite, non-decreasing and knots[s] < knots[s+1]. One pass without
// early exits: a NaN fails its comparison, and with both ends of the window
// finite and every neighbour in order the knots between are finite too.
template <uint32_t kP>
[[gnu::always_inline]] inline int CheckSpanKnots(const double* knots, uint32_t degree, uint32_t s) {
  const uint32_t p = kP == kAnyDegree ? degree : kP;
  bool ordered = knots[s] < knots[s + 1];
  if (p > 0) {
    const double* window = knots + (s + 1 - p);
    ordered = ordered && std::isfinite(window[0]) && std::isfinite(window[2 * p - 1]);
#pragma GCC unroll 16
    for (uint32_t i = 1; i < 2 * p; ++i) ordered &= window[i - 1] <= window[i];
  }
  return ordered ? 0 : GW_FAIL(kGwErrorBadKnots);
}

// The triangle of inverse differences a span keeps for degree p.
constexpr uint32_t Triangle(uint32_t p) { return p * (p + 1) / 2; }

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
  [[gnu::always_inline]] void Fill(const double* knots, uint32_t s, uint32_t degree, double u, const double* stored) {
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
  [[gnu::always_inline]] void Derivatives(uint32_t degree, uint32_t top, double (*ders)[kGwBasisSize]) const {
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

}  // namespace gwspan
