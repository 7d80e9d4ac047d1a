#pragma once
// The span of a B-spline surface's own direction that holds a parameter,
// shared by the evaluation and the Bezier cells so that both take the same
// span for the same parameter.
#include <algorithm>
#include <cstdint>

#include "qmkgeom/QmgBSplineBasis.h"
#include "qmkgeom/QmgBSplineSurface.h"

// The parameter of direction k of the surface, within the knot range
// (up to 1e-9 of its length beyond an end, then clamped to it), and the
// span that holds it. false outside the range, or for a knot vector too
// short for the net (an empty range).
inline bool QmgLocateSurfaceSpan(const QmgBSplineSurface& surface, int k, double x, bool fromAbove, double* clamped,
                                 uint32_t* span) {
  const uint32_t p = surface.m_uiDegree[k], n = surface.m_uiCount[k];
  const QmgArray<double>& knots = surface.m_knots[k];
  if (n == 0 || knots.Count() < n + p + 1) return false;
  const double* u = knots.Data();
  const double lo = u[p], hi = u[n];
  const double tol = 1e-9 * (hi - lo);
  if (!(x >= lo - tol && x <= hi + tol)) return false;
  x = std::clamp(x, lo, hi);
  *clamped = x;
  if (n == p + 1) {
    // One span (a Bezier patch's direction): the span FindSpan finds for
    // every parameter of the range, its ends too.
    *span = p;
    return true;
  }
  if (!(x > lo && x < hi)) {
    // At an end of the range (the first or last non-empty span).
    *span = QmgBSplineBasis::FindSpan(p, u, n, x, fromAbove);
    return true;
  }
  // The last knot at or below x among u[p..n - 1] (u[p] <= x < u[n]): the
  // same span as FindSpan's, found with a fixed number of halvings whose
  // steps the compiler turns into conditional moves (successive
  // parameters of a mesh jump between spans unpredictably).
  const double* base = u + p;
  for (uint32_t length = n - p; length > 1;) {
    const uint32_t half = length / 2;
    base = base[half] <= x ? base + half : base;
    length -= half;
  }
  uint32_t found = static_cast<uint32_t>(base - u);
  if (!fromAbove && x == u[found])
    while (found > p && u[found] == x) --found;  // the span to the left of the knot, skipping empty ones
  *span = found;
  return true;
}
