// The reduction of SinCosInRange by quarter turns: the low-order
// evaluation of cylinders and cones moves the quadrant's turn onto the
// placement's axes, which gives the values of the turn itself only when
// no angle but 0 reduces to exactly 0 (in quadrants 1 and 2 the turn's
// -sin + 0 is +0 where the axes' -sin would be -0 for a sin of 0). An
// angle x reduces to 0
// only when x - n h1 (exact) equals the rounded n h2, that is when x is
// the double n h1 + fl(n h2) exactly: each quarter-turn count of the
// range is checked at the nearest double to that sum.
#include <gtest/gtest.h>

#include <cmath>

#include "../../../platform/qmkgeom/src/QmgSurfaceLowOrder.h"

namespace {

using qmg_surface::kSinCosRange;
using qmg_surface::SinCosInRange;

double Reduced(double x, double* quarterTurns) {
  const double n = (x * SinCosInRange::kTwoOverPi + SinCosInRange::kRound) - SinCosInRange::kRound;
  *quarterTurns = n;
  return (x - n * SinCosInRange::kHalfPi1) - n * SinCosInRange::kHalfPi1Tail;
}

TEST(QmgSinCosInRange, NoAngleButZeroReducesToZero) {
  const long last = static_cast<long>(kSinCosRange * SinCosInRange::kTwoOverPi) + 1;
  long zeros = 0, checked = 0;
  for (long k = -last; k <= last; ++k) {
    if (k == 0) continue;
    const double n = static_cast<double>(k);
    const double tail = n * SinCosInRange::kHalfPi1Tail;
    // n h1 is exact (h1 has 33 bits); the sum rounded once.
    const double x = n * SinCosInRange::kHalfPi1 + tail;
    if (!(std::fabs(x) <= kSinCosRange)) continue;
    double turns = 0.0;
    const double r = Reduced(x, &turns);
    if (turns != n) continue;
    ++checked;
    if (r == 0.0) ++zeros;
  }
  EXPECT_GT(checked, 100000);
  EXPECT_EQ(zeros, 0);
  // The angle 0 and -0 reduce to 0 in quadrant 0.
  double turns = 1.0;
  EXPECT_EQ(Reduced(0.0, &turns), 0.0);
  EXPECT_EQ(turns, 0.0);
  EXPECT_EQ(Reduced(-0.0, &turns), 0.0);
  EXPECT_EQ(turns, 0.0);
}

}  // namespace
