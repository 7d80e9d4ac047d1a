#pragma once
// The search of the span of a parameter (GwFindSpan, GwFindSpanScaled), in
// a header so that the evaluations of a fixed degree run it inline. Not
// part of the library's interface.
#include <cmath>
#include <cstdint>

#include "geomlib/nurbs/GwErrors.h"
#include "geomlib/nurbs/GwKnots.h"

namespace gwspan {

// The span a parameter would fall in if the knots of the range were evenly
// spaced, kept only when it holds the parameter by the side's convention
// (the one span that does, in a sorted vector); 0 otherwise. Evenly spaced
// knots, the usual case, then need no search.
// A scale given is spans / (last - first) computed beforehand; any value
// is safe, since the guess is checked.
inline uint32_t GuessSpan(const double* knots, uint32_t p, uint32_t m, double u, uint16_t side, const double* scale) {
  const double first = knots[p];
  const double last = knots[m - p];
  const uint32_t spans = m - 2 * p;
  if (!(first < u && u < last)) return 0;
  const double at = scale != nullptr ? (u - first) * *scale : (u - first) / (last - first) * spans;
  const uint32_t s = p + (at >= 0.0 && at < spans ? static_cast<uint32_t>(at) : spans - 1);
  const bool holds = side == kGwSideRight ? knots[s] <= u && u < knots[s + 1] : knots[s] < u && u <= knots[s + 1];
  return holds ? s : 0;
}

// The span of u (GwFindSpan; with a scale, GwFindSpanScaled's guess).
[[gnu::always_inline]] inline int FindSpan(const GwKnotVector* vector, uint32_t p, double u, uint16_t side,
                                           const double* scale, uint32_t* span) {
  if (side != kGwSideRight && side != kGwSideLeft) return GW_FAIL(kGwErrorBadSide);
  if (p > kGwMaxDegree || vector == nullptr || vector->knots == nullptr || vector->m < 2 * p + 1)
    return GW_FAIL(kGwErrorBadCurve);
  if (!std::isfinite(u)) return GW_FAIL(kGwErrorBadParameter);
  const double* knots = vector->knots;
  const uint32_t m = vector->m;
  uint32_t low = p;
  uint32_t high = m - p;
  uint32_t mid = m / 2;
  if (side == kGwSideRight && u == knots[m - p]) {
    mid = m - p - 1;
  } else if (side == kGwSideLeft && u == knots[p]) {
    mid = p;
  } else if (const uint32_t guess = GuessSpan(knots, p, m, u, side, scale); guess != 0) {
    mid = guess;
  } else {
    // Bisection of [low, high] keeping knots[low] on the parameter's lower
    // side and knots[high] on its upper side (by the side's convention):
    // about log2(m) steps whatever the knots hold, and a parameter outside
    // the range ends on the first or last span. The steps depend only on
    // the width left, and each picks its half by a mask rather than a
    // branch, so the parameter's place costs no misprediction.
    if (side == kGwSideRight) {
      while (high - low > 1) {
        const uint32_t half = low + (high - low) / 2;
        const uint32_t below = 0u - static_cast<uint32_t>(u < knots[half]);
        high = (half & below) | (high & ~below);
        low = (low & below) | (half & ~below);
      }
    } else {
      while (high - low > 1) {
        const uint32_t half = low + (high - low) / 2;
        const uint32_t below = 0u - static_cast<uint32_t>(u <= knots[half]);
        high = (half & below) | (high & ~below);
        low = (low & below) | (half & ~below);
      }
    }
    mid = low;
  }
  // At the ends of the range, and outside it, the span may be empty (an
  // unclamped vector with a repeated knot there): the nearest non-empty span
  // of the range serves instead.
  if (knots[mid] == knots[mid + 1]) {
    if (u >= knots[m - p]) {
      while (mid > p && knots[mid] == knots[mid + 1]) --mid;
    } else {
      while (mid + 1 < m - p && knots[mid] == knots[mid + 1]) ++mid;
    }
  }
  // Within the range the span must hold the parameter; it does not when
  // the knots are not sorted (or not finite) where the search went.
  const bool inRange = knots[p] <= u && u <= knots[m - p];
  if (inRange && !(knots[mid] <= u && u <= knots[mid + 1])) return GW_FAIL(kGwErrorBadKnots);
  *span = mid;
  return 0;
}

}  // namespace gwspan
