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
#include <cmath>
#include <cstdint>
#include <limits>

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

namespace predicate_filter {
// The filter stage, inlined where the predicates are called: the rounded
// determinant and the bound on its error, with round-to-nearest doubles.
constexpr double kEpsilon = std::numeric_limits<double>::epsilon() * 0.5;
constexpr double kOrientBound = (3.0 + 16.0 * kEpsilon) * kEpsilon;
constexpr double kInCircleBound = (10.0 + 96.0 * kEpsilon) * kEpsilon;
// The range of the filter's terms in which no product of the exact stages
// underflows or overflows. Terms beyond it (coordinates below about 1e-60
// or above about 1e60 apart) are evaluated on the points scaled by a power
// of two, which keeps every sign.
constexpr double kOrientSmallest = 0x1p-800;
constexpr double kOrientLargest = 0x1p+900;
constexpr double kInCircleSmallest = 0x1p-700;
constexpr double kInCircleLargest = 0x1p+900;
// The in-circle determinant of the filter, rounded in the given type, and
// its permanent (the sum of its terms' magnitudes, which the error bound
// scales).
template <class Real>
inline void InCircleTerms(const double* a, const double* b, const double* c, const double* d, Real& det,
                          Real& permanent) {
  const Real adx = Real(a[0]) - Real(d[0]), bdx = Real(b[0]) - Real(d[0]), cdx = Real(c[0]) - Real(d[0]);
  const Real ady = Real(a[1]) - Real(d[1]), bdy = Real(b[1]) - Real(d[1]), cdy = Real(c[1]) - Real(d[1]);
  const Real bdxcdy = bdx * cdy, cdxbdy = cdx * bdy;
  const Real cdxady = cdx * ady, adxcdy = adx * cdy;
  const Real adxbdy = adx * bdy, bdxady = bdx * ady;
  const Real alift = adx * adx + ady * ady;
  const Real blift = bdx * bdx + bdy * bdy;
  const Real clift = cdx * cdx + cdy * cdy;
  det = alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) + clift * (adxbdy - bdxady);
  permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * alift + (std::fabs(cdxady) + std::fabs(adxcdy)) * blift +
              (std::fabs(adxbdy) + std::fabs(bdxady)) * clift;
}
// The stages behind the filter (adaptive, then exact).
QM_KERNEL_API double OrientationBeyondFilter(const double* a, const double* b, const double* c, double detsum);
QM_KERNEL_API double InCircleBeyondFilter(const double* a, const double* b, const double* c, const double* d,
                                          double det, double permanent);
// The same signs for terms out of that range (or not finite).
QM_KERNEL_API double OrientationOutOfRange(const double* a, const double* b, const double* c);
QM_KERNEL_API double InCircleOutOfRange(const double* a, const double* b, const double* c, const double* d);
}  // namespace predicate_filter

// Twice the signed area of (a, b, c): positive counterclockwise, negative
// clockwise, zero when collinear. Points are (u, v) pairs.
inline double Orientation2d(const double* a, const double* b, const double* c) {
  const double left = (a[0] - c[0]) * (b[1] - c[1]);
  const double right = (a[1] - c[1]) * (b[0] - c[0]);
  const double det = left - right;
  // Terms that may have underflowed (or overflowed) go the long way; so
  // do collinear points with two zero terms.
  const double terms = std::fabs(left) + std::fabs(right);
  if (!(terms >= predicate_filter::kOrientSmallest && terms <= predicate_filter::kOrientLargest)) {
    // Each term with an exactly zero factor (points on a grid's line):
    // collinear, without the call.
    if (terms == 0.0 && (a[0] == c[0] || b[1] == c[1]) && (a[1] == c[1] || b[0] == c[0])) return 0.0;
    return predicate_filter::OrientationOutOfRange(a, b, c);
  }
  // Terms of opposite signs (or a zero left one) give the sign exactly, and
  // so does a value beyond the error bound: the tests are combined without
  // short-circuits, so that the signs of the terms cost no mispredicted
  // branch and one branch, nearly always taken, answers.
  const double bound = predicate_filter::kOrientBound * terms;
  const bool opposite = ((left > 0.0) & (right <= 0.0)) | ((left < 0.0) & (right >= 0.0)) | (left == 0.0);
  if (opposite | (std::fabs(det) >= bound)) return det;
  return predicate_filter::OrientationBeyondFilter(a, b, c, terms);
}

// Positive when d lies inside the circle through the counterclockwise a, b,
// c; negative outside; zero on it.
inline double InCircle2d(const double* a, const double* b, const double* c, const double* d) {
  double det, permanent;
  predicate_filter::InCircleTerms(a, b, c, d, det, permanent);
  if (!(permanent >= predicate_filter::kInCircleSmallest && permanent <= predicate_filter::kInCircleLargest))
    return predicate_filter::InCircleOutOfRange(a, b, c, d);
  // The magnitude against the bound: one branch whatever the sign.
  const double bound = predicate_filter::kInCircleBound * permanent;
  if (std::fabs(det) > bound) return det;
  return predicate_filter::InCircleBeyondFilter(a, b, c, d, det, permanent);
}

// Expansion primitives (exposed for tests). Each returns the number of
// components written to h; zero components are dropped (a zero value is
// the single component 0.0). h must not alias the inputs.
QM_KERNEL_API int ExpansionSum(int elen, const double* e, int flen, const double* f, double* h);
QM_KERNEL_API int ScaleExpansion(int elen, const double* e, double b, double* h);
QM_KERNEL_API int CompressExpansion(int elen, const double* e, double* h);

}  // namespace qmdelaunay
