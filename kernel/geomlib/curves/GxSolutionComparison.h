#pragma once
// Where one solution lies against another, for the solvers that merge the
// solutions of overlapping stretches: the start (or the end) of b against a
// point or a stretch a, parameter by parameter.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/curves/GxSolutionArray.h"

// The answers of CompareSolutions.
enum GxSolutionPosition : int32_t {
  kGxSolutionBefore = -2,
  kGxSolutionAtStart = -1,
  kGxSolutionInside = 0,
  kGxSolutionAtEnd = 1,
  kGxSolutionAfter = 2,
  kGxSolutionNotComparable = 3,
};

// True when b lies strictly between a and c, in either order.
inline bool IsStrictlyBetween(double a, double b, double c) { return (a < b && b < c) || (a > b && b > c); }

// The start of b (useStart) or its end against a: before a, at a's start,
// inside a (or equal to a point a), at a's end, after a, or not comparable
// (other operands, other parameter counts, or a position that differs
// from parameter to parameter). Parameters agree within (|x| + 1)·1e-12,
// values within 1e-6.
QM_GEOMLIB_API int32_t CompareSolutions(const GxSolution& a, const GxSolution& b, bool useStart);
