#pragma once
// Exact-sign geometric predicates of the Delaunay triangulator.
//
// Orientation2d and InCircle2d return a double whose sign is always the sign
// of the exact determinant of the given double coordinates. A cheap
// floating-point filter decides most calls; only when its error bound cannot
// vouch for the sign does an adaptive evaluation with floating-point
// expansions (sums of nonoverlapping doubles, smallest first) take over, and
// in the hardest band the determinant is computed exactly. All buffers live
// on the stack: the predicates never allocate and never fail. Non-finite
// input gives a non-finite or meaningless value, never a trap.
#include <cstdint>

#include "base/QmKernelExport.h"

namespace qmdelaunay {

// The constants the predicates use: machine epsilon as found at run time,
// the splitter of Dekker's product and the error-bound factors of each stage.
struct PredicateConstants {
  double stEpsilon = 0.0;
  double stSplitter = 0.0;
  double stOrientBoundA = 0.0;
  double stOrientBoundB = 0.0;
  double stOrientBoundC1 = 0.0;
  double stOrientBoundC2 = 0.0;
  double stInCircleBoundA = 0.0;
  double stInCircleBoundB = 0.0;
  double stInCircleBoundC = 0.0;
};

// Computes the constants (halving epsilon until 1 + epsilon rounds to 1).
QM_KERNEL_API void InitPredicateConstants();
// The constants in use (computed on first use when nobody called the above).
QM_KERNEL_API const PredicateConstants& GetPredicateConstants();

// Twice the signed area of (a, b, c): positive counterclockwise, negative
// clockwise, zero when collinear. Points are (u, v) pairs.
QM_KERNEL_API double Orientation2d(const double* a, const double* b, const double* c);
// Positive when d lies inside the circle through the counterclockwise a, b,
// c; negative outside; zero on it.
QM_KERNEL_API double InCircle2d(const double* a, const double* b, const double* c, const double* d);

// Expansion primitives (exposed for tests). Each returns the number of
// components written to h; zero components are dropped (a zero value is
// the single component 0.0). h must not alias the inputs.
QM_KERNEL_API int ExpansionSum(int elen, const double* e, int flen, const double* f, double* h);
QM_KERNEL_API int ScaleExpansion(int elen, const double* e, double b, double* h);
QM_KERNEL_API int CompressExpansion(int elen, const double* e, double* h);

}  // namespace qmdelaunay
