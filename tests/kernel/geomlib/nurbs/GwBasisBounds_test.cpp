// The peak of a basis function and its bounds on the spans of its support.
#include "geomlib/nurbs/GwBasisBounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "geomlib/nurbs/GwErrors.h"
#include "geomlib/nurbs/GwKnots.h"

namespace {

// Runs the peak search and the span bounds on small clamped knot vectors and compares their
// answers with dense samples of GwOneBasisFunction or with values known by hand. Vector only lends
// the caller's array to the record, so that array must outlive the record and must not be resized.
// Its m is the last knot's index and not the count, so 11 knots give m = 10.
GwKnotVector Vector(std::vector<double>& knots) { return {static_cast<uint32_t>(knots.size() - 1), knots.data()}; }

}  // namespace

TEST(GwBasisBounds, ThePeakOfEachFunctionIsItsLargestValue) {
  std::vector<double> knots = {0, 0, 0, 0, 1, 2.5, 3, 5, 5, 5, 5};
  const GwKnotVector v = Vector(knots);
  const uint32_t p = 3;
  // Function i rests on knots i to i + p + 1, so with m = 10 and p = 3 the last one is i = 6.
  for (uint32_t i = 0; i + p + 1 <= v.m; ++i) {
    double peak = 0, t = 0;
    ASSERT_EQ(GwFindBasisFunctionMaximum(&v, i, p, 1e-12, &peak, &t), 0) << i;
    // No sample of the support exceeds it.
    double largest = 0;
    for (int k = 0; k <= 2000; ++k) {
      const double u = knots[i] + (knots[i + p + 1] - knots[i]) * k / 2000.0;
      double value = 0;
      ASSERT_EQ(GwOneBasisFunction(&v, i, p, u, kGwSideRight, &value), 0);
      largest = std::max(largest, value);
    }
    EXPECT_GE(peak + 1e-12, largest) << i;
    // The samples can straddle the true peak and fall slightly short of it, so this direction gets
    // the wider tolerance.
    EXPECT_NEAR(peak, largest, 1e-5) << i;
    double lower[kGwBasisSize], upper[kGwBasisSize], at = 0;
    ASSERT_EQ(GwBasisFunctionSpanBounds(&v, i, p, 1e-12, lower, upper, &at), 0) << i;
    for (uint32_t s = 0; s <= p; ++s) {
      // A repeated knot makes a span of no length, which has no inside to sample.
      if (!(knots[i + s] < knots[i + s + 1])) continue;
      for (int k = 0; k <= 200; ++k) {
        const double u = knots[i + s] + (knots[i + s + 1] - knots[i + s]) * k / 200.0;
        double value = 0;
        // The last sample lies on the span's right end, where evaluation from the right would use
        // the next span.
        ASSERT_EQ(GwOneBasisFunction(&v, i, p, u, k == 200 ? kGwSideLeft : kGwSideRight, &value), 0);
        EXPECT_GE(value, lower[s] - 1e-12) << "i=" << i << " span " << s << " u=" << u;
        EXPECT_LE(value, upper[s] + 1e-12) << "i=" << i << " span " << s << " u=" << u;
      }
    }
  }
}

// Function 2 has the knots 0, 1, 1, 2, so it rises to exactly 1 at the double knot. Its middle
// span has no length, and there the lower bound is that same 1.
TEST(GwBasisBounds, KnotsRepeatedInsideTheSupportPeakAtOne) {
  std::vector<double> knots = {0, 0, 0, 1, 1, 2, 2, 2};
  const GwKnotVector v = Vector(knots);
  double peak = 0, t = 0;
  ASSERT_EQ(GwFindBasisFunctionMaximum(&v, 2, 2, 1e-12, &peak, &t), 0);
  EXPECT_EQ(peak, 1.0);
  EXPECT_EQ(t, 1.0);
  double lower[3], upper[3], at = 0;
  ASSERT_EQ(GwBasisFunctionSpanBounds(&v, 2, 2, 1e-12, lower, upper, &at), 0);
  EXPECT_EQ(lower[0], 0.0);
  EXPECT_EQ(lower[1], 1.0);
  EXPECT_EQ(upper[2], 1.0);
}

TEST(GwBasisBounds, BadIndexKnotsOrToleranceGiveAStatus) {
  std::vector<double> knots = {0, 0, 0, 1, 2, 3, 3, 3};
  const GwKnotVector v = Vector(knots);
  double peak = 0, t = 0;
  GwClearLastError();
  // Function 5 of degree 2 would need knot 8, while the last is knot 7.
  EXPECT_EQ(GwFindBasisFunctionMaximum(&v, 5, 2, 1e-12, &peak, &t), 1);
  EXPECT_EQ(GwLastError(), kGwErrorBasisIndex);
  EXPECT_EQ(GwFindBasisFunctionMaximum(&v, 1, 2, std::numeric_limits<double>::quiet_NaN(), &peak, &t), 1);
  EXPECT_EQ(GwLastError(), kGwErrorBadParameter);
  std::vector<double> unsorted = {0, 0, 0, 2, 1, 3, 3, 3};
  const GwKnotVector bad = Vector(unsorted);
  double lower[3], upper[3];
  EXPECT_EQ(GwBasisFunctionSpanBounds(&bad, 1, 2, 1e-12, lower, upper, &t), 1);
  EXPECT_EQ(GwLastError(), kGwErrorBadKnots);
}
