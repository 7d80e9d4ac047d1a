/*
 * Places one end of a solution relative to another solution by comparing their parameters within
 * tolerances. CompareSolutions first makes sure that both records have the same operands and
 * parameter count, then hands over to the point or the stretch comparison. The answer tells where
 * the end of b lies as seen from a.
 */
#include "geomlib/curves/GxSolutionComparison.h"

#include <cmath>

namespace {

constexpr double kValueTolerance = 1e-6;

bool stSameValue(double a, double b) { return std::fabs(a - b) <= kValueTolerance; }

// The tolerance grows with x alone: at x = 999 it is 1e-9.
bool stSameParameter(double p, double x) { return std::fabs(p - x) < (std::fabs(x) + 1.0) * 1e-12; }

// The operands the solutions were found on must be the same ones.
bool stSameOperands(const GxSolution& a, const GxSolution& b) {
  if (a.curveCount != b.curveCount) return false;
  if (a.curveCount >= 1 && a.curve1 != b.curve1) return false;
  return a.curveCount < 2 || a.curve2 == b.curve2;
}

// Only the first parameter can give an order: a.t1 = 5 against x.t1 = 2 answers kGxSolutionBefore.
// A difference first met in a later parameter is not comparable.
int32_t stAgainstPoint(const GxSolutionEnd& a, const GxSolutionEnd& x, uint32_t count) {
  if (!stSameValue(a.value, x.value) || count == 0) return kGxSolutionNotComparable;
  for (uint32_t i = 0; i < count; ++i) {
    if (stSameParameter(GxSolutionParam(a, i), GxSolutionParam(x, i))) continue;
    if (i > 0) return kGxSolutionNotComparable;
    return a.t1 > x.t1 ? kGxSolutionBefore : kGxSolutionAfter;
  }
  return kGxSolutionInside;
}

int32_t stAgainstStretch(const GxSolution& a, const GxSolutionEnd& x, uint32_t count) {
  if (count == 0) return kGxSolutionNotComparable;
  int32_t s = kGxSolutionNotComparable;  // undecided so far
  for (uint32_t i = 0; i < count; ++i) {
    const double lo = GxSolutionParam(a.a, i), hi = GxSolutionParam(a.b, i), xi = GxSolutionParam(x, i);
    const bool atLo = stSameParameter(lo, xi), atHi = stSameParameter(hi, xi);
    // A parameter that x shares with both ends says nothing about the position; if all are like
    // that, the answer stays not comparable.
    if (atLo && atHi) continue;
    if (atLo) {
      if (s == kGxSolutionBefore || s == kGxSolutionAtEnd || s == kGxSolutionAfter) return kGxSolutionNotComparable;
      if (s != kGxSolutionInside) {
        if (!stSameValue(a.a.value, x.value)) return kGxSolutionNotComparable;
        s = kGxSolutionAtStart;
      }
    } else if (atHi) {
      if (s == kGxSolutionBefore || s == kGxSolutionAtStart || s == kGxSolutionAfter) return kGxSolutionNotComparable;
      if (s != kGxSolutionInside) {
        if (!stSameValue(a.b.value, x.value)) return kGxSolutionNotComparable;
        s = kGxSolutionAtEnd;
      }
    } else if (IsStrictlyBetween(lo, xi, hi)) {
      if ((s != kGxSolutionNotComparable && s != kGxSolutionInside) || !stSameValue(a.a.value, x.value) ||
          !stSameValue(a.b.value, x.value))
        return kGxSolutionNotComparable;
      s = kGxSolutionInside;
    } else if (IsStrictlyBetween(xi, lo, hi)) {
      // Off the stretch only the parameters decide; the values are not compared.
      if (s != kGxSolutionNotComparable && s != kGxSolutionBefore) return kGxSolutionNotComparable;
      s = kGxSolutionBefore;
    } else if (IsStrictlyBetween(lo, hi, xi)) {
      if (s != kGxSolutionNotComparable && s != kGxSolutionAfter) return kGxSolutionNotComparable;
      s = kGxSolutionAfter;
    } else {
      return kGxSolutionNotComparable;
    }
  }
  return s;
}

}  // namespace

int32_t CompareSolutions(const GxSolution& a, const GxSolution& b, bool useStart) {
  // The limit of ten is t1, t2 and the eight extras; a larger count would index past them.
  if (a.paramCount != b.paramCount || a.paramCount > kGxSolutionMaxParams || !stSameOperands(a, b))
    return kGxSolutionNotComparable;
  const GxSolutionEnd& x = useStart ? b.a : b.b;
  if (a.kind == kGxSolutionPoint) return stAgainstPoint(a.a, x, a.paramCount);
  return stAgainstStretch(a, x, a.paramCount);
}
