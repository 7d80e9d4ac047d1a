/*
 * Answers span, multiplicity and validity questions about knots indexed 0 to m inclusive, and
 * remaps a clamped vector in place. Both span lookups go through one search, and the multiplicity
 * count starts from the span it returns.
 */
#include "geomlib/nurbs/GwKnots.h"

#include <cmath>

#include "geomlib/nurbs/GwErrors.h"
#include "geomlib/nurbs/GwSpanSearch.h"

int GwFindSpan(const GwKnotVector* vector, uint32_t p, double u, uint16_t side, uint32_t* span) {
  return gwspan::FindSpan(vector, p, u, side, nullptr, span);
}

int GwFindSpanScaled(const GwKnotVector* vector, uint32_t p, double u, uint16_t side, double scale,
                     uint32_t* span) {
  return gwspan::FindSpan(vector, p, u, side, &scale, span);
}

int GwFindSpanAndMultiplicity(const GwKnotVector* vector, uint32_t p, double u, uint16_t side, uint32_t* span,
                              uint32_t* multiplicity) {
  uint32_t s = 0;
  if (GwFindSpan(vector, p, u, side, &s) != 0) return 1;
  const double* knots = vector->knots;
  const uint32_t m = vector->m;
  uint32_t count = 0;
  if (side == kGwSideRight) {
    // No span of the domain starts at its end knot, so p + 1 is answered outright instead of being
    // counted.
    if (u == knots[m - p]) {
      count = p + 1;
    } else {
      // Walks down from the span start. With p = 2, knots 0 0 0 1 1 2 2 2 and u = 1, the span is 4
      // and indices 4 and 3 give 2; a u between knots gives 0.
      for (uint32_t i = s + 1; i-- > 0 && knots[i] == u;) ++count;
    }
  } else {
    if (u == knots[p]) {
      count = p + 1;
    } else {
      for (uint32_t i = s + 1; i <= m && knots[i] == u; ++i) ++count;
    }
  }
  *span = s;
  *multiplicity = count;
  return 0;
}

uint32_t GwCountKnotSpans(const GwKnotVector* vector, uint32_t p) {
  if (p > kGwMaxDegree || vector == nullptr || vector->knots == nullptr || vector->m < 2 * p + 1) return 0;
  uint32_t count = 0;
  for (uint32_t i = p; i < vector->m - p; ++i)
    if (vector->knots[i] != vector->knots[i + 1]) ++count;
  return count;
}

int GwCheckKnotVector(const double* knots, uint32_t m, uint32_t p, double a, double b) {
  if (p > kGwMaxDegree || knots == nullptr || m < 2 * p + 1) return 1;
  // The negated comparisons also reject NaN.
  if (!(knots[p] <= a) || !(a < b) || !(b <= knots[m - p])) return 1;
  for (uint32_t i = 0; i < m; ++i)
    if (!(knots[i] <= knots[i + 1])) return 1;
  return 0;
}

void GwReparametrizeKnots(GwKnotVector* vector, uint32_t p, double a, double b) {
  if (p > kGwMaxDegree || vector == nullptr || vector->knots == nullptr || vector->m < 2 * p + 1) return;
  double* knots = vector->knots;
  const uint32_t m = vector->m;
  if (knots[0] == a && knots[m] == b) return;
  const double first = knots[0];
  const double length = knots[m] - first;
  if (!(length > 0.0)) return;
  const double scale = (b - a) / length;
  // The interior goes first and the ends are then assigned, so they equal a and b without
  // rounding. Mapping 0 0 0 1 4 4 4 with p = 2 onto [0, 1] takes the 1 to 0.25.
  for (uint32_t i = p + 1; i + p < m; ++i) knots[i] = (knots[i] - first) * scale + a;
  for (uint32_t i = 0; i <= p; ++i) {
    knots[i] = a;
    knots[m - i] = b;
  }
}

int GwCheckClampedKnots(const GwKnotVector* vector, uint32_t p) {
  if (p > kGwMaxDegree || vector == nullptr || vector->knots == nullptr || vector->m < 2 * p + 1) return 1;
  const double* knots = vector->knots;
  const uint32_t m = vector->m;
  for (uint32_t i = 0; i <= m; ++i)
    if (!std::isfinite(knots[i]) || (i > 0 && knots[i - 1] > knots[i])) return 1;
  for (uint32_t i = 1; i <= p; ++i)
    if (knots[i] != knots[0] || knots[m - i] != knots[m]) return 1;
  if (!(knots[p] < knots[p + 1]) || !(knots[m - p - 1] < knots[m - p])) return 1;
  uint32_t run = 1;
  // The run of 1 already stands for knots[p + 1], so counting starts one later.
  for (uint32_t i = p + 2; i <= m - p - 1; ++i) {
    run = knots[i] == knots[i - 1] ? run + 1 : 1;
    if (run > p) return 1;
  }
  return 0;
}
