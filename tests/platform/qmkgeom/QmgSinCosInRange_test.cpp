// The accuracy of SinCosInRange against long double sinl and cosl (off by
// less than 2^-11 units of a double's last place): the largest error in
// units of the last place, over a dense sweep of the range and the hard
// cases of the reduction and of the table (the angles nearest to the
// multiples of pi / 256, to the midpoints between them and to the multiples
// of pi / 2, their neighbours, tiny angles, the ends of the range, -0).
// The bound is the one of the header: within 2.1 units of the exact
// values, within 2 of the correctly rounded ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>

#include "../../../platform/qmkgeom/src/QmgSurfaceLowOrder.h"

namespace {

using qmg_surface::kSinCosRange;
using qmg_surface::SinCos;
using qmg_surface::SinCosInRange;

constexpr long double kPi = 3.141592653589793238462643383279502884L;

// |value - exact| in units of the last place of a double of the exact
// value's magnitude (the smallest normal one's below it).
double UnitsOff(double value, long double exact) {
  const int e = exact == 0.0L ? -1022 : std::max(std::ilogb(exact), -1022);
  return static_cast<double>(std::fabs(static_cast<long double>(value) - exact) / std::ldexp(1.0L, e - 52));
}

// |value - nearest double to exact| in units of the last place (the
// correctly rounded value from the long double, whose error is far below
// the half unit except within 2^-11 of a midpoint).
double UnitsFromRounded(double value, long double exact) {
  return UnitsOff(value, static_cast<long double>(static_cast<double>(exact)));
}

struct Worst {
  double exact = 0.0, rounded = 0.0, at = 0.0;
  void Check(double x) {
    const SinCosInRange t(x);
    const long double s = sinl(x), c = cosl(x);
    for (const auto& [value, reference] : {std::pair{t.s, s}, std::pair{t.c, c}}) {
      const double off = UnitsOff(value, reference);
      if (off > exact) exact = off, at = x;
      rounded = std::max(rounded, UnitsFromRounded(value, reference));
    }
  }
  void CheckAround(double x) {
    if (!(std::fabs(x) <= kSinCosRange)) return;
    Check(x);
    Check(std::nextafter(x, HUGE_VAL));
    Check(std::nextafter(x, -HUGE_VAL));
  }
};

constexpr double kBoundExact = 2.1, kBoundRounded = 2.0;

TEST(QmgSinCosInRange, DenseSweepOfTheRange) {
  Worst w;
  std::mt19937_64 random(20270103);
  std::uniform_real_distribution<double> range(-kSinCosRange, kSinCosRange), turn(-7.0, 7.0);
  for (int i = 0; i < 1000000; ++i) w.Check(range(random));
  for (int i = 0; i < 1000000; ++i) w.Check(turn(random));
  // Every 2^-20 of the first turns (the table's entries near 0 amplify
  // the reduced angle's rounding most).
  for (double x = -0.05; x <= 0.05; x += 0x1p-20) w.Check(x);
  EXPECT_LE(w.exact, kBoundExact) << "at " << w.at;
  EXPECT_LE(w.rounded, kBoundRounded);
}

TEST(QmgSinCosInRange, HardCasesOfReductionAndTable) {
  Worst w;
  // Every multiple near 0, then every 61st to the ends of the range.
  const long last = static_cast<long>(kSinCosRange / (kPi / 256)) + 1;
  for (long k = -last; k <= last; k += (k >= -4096 && k < 4096) ? 1 : 61) {
    w.CheckAround(static_cast<double>(k * (kPi / 256)));
    w.CheckAround(static_cast<double>((k + 0.5L) * (kPi / 256)));
  }
  // The doubles nearest to multiples of pi / 2 whose difference from them
  // is the smallest in the range (about 6e-19 at 29 pi / 2; sin or cos is
  // then about that difference, kept only by the longer reduction).
  for (double x : {0x1.6c6cbc45dc8dep+5, 0x1.6c6cbc45dc8dep+6, 0x1.6c6cbc45dc8dep+11, 0x1.921fb54442d18p+0,
                   0x1.921fb54442d18p+1, 0x1.921fb54442d18p+2})
    w.CheckAround(x), w.CheckAround(-x);
  EXPECT_LE(w.exact, kBoundExact) << "at " << w.at;
  EXPECT_LE(w.rounded, kBoundRounded);
  // Every multiple of pi / 2 in the range at its nearest doubles (relative
  // accuracy where the value is tiny).
  Worst quarter;
  for (long m = -63662; m <= 63662; ++m) quarter.CheckAround(static_cast<double>(m * (kPi / 2)));
  EXPECT_LE(quarter.exact, kBoundExact) << "at " << quarter.at;
}

TEST(QmgSinCosInRange, TinyAnglesZerosAndTheEnds) {
  Worst w;
  for (double x : {0x1p-1074, 0x1p-1022, 1e-300, 1e-30, 0x1p-30, 0x1p-29, 1e-8, 1e-4}) w.CheckAround(x), w.CheckAround(-x);
  w.CheckAround(kSinCosRange);
  w.CheckAround(-kSinCosRange);
  EXPECT_LE(w.exact, kBoundExact) << "at " << w.at;
  // Tiny angles: sin x = x and cos x = 1 exactly.
  for (double x : {0x1p-1074, 1e-300, 1e-30, 0x1p-30}) {
    const SinCosInRange t(x), u(-x);
    EXPECT_EQ(t.s, x);
    EXPECT_EQ(t.c, 1.0);
    EXPECT_EQ(u.s, -x);
    EXPECT_EQ(u.c, 1.0);
  }
  const SinCosInRange zero(0.0), minusZero(-0.0);
  EXPECT_EQ(zero.s, 0.0);
  EXPECT_EQ(zero.c, 1.0);
  EXPECT_EQ(minusZero.s, 0.0);
  EXPECT_EQ(minusZero.c, 1.0);
  // The angles of a quarter turn's multiples at their nearest doubles:
  // the table's exact 0 and +-1 give the small value from r alone.
  EXPECT_EQ(SinCosInRange(0x1.921fb54442d18p+0).s, 1.0);
  EXPECT_EQ(SinCosInRange(0x1.921fb54442d18p+1).c, -1.0);
}

// Beyond the range and for non-finite angles, the C library's values.
TEST(QmgSinCosInRange, BeyondTheRangeTheCLibrary) {
  for (double x : {std::nextafter(kSinCosRange, HUGE_VAL), -2e5, 1e300, HUGE_VAL, -HUGE_VAL, std::nan("")}) {
    const SinCos t(x);
    double s = 0.0, c = 0.0;
    ::sincos(x, &s, &c);
    EXPECT_EQ(std::memcmp(&t.s, &s, sizeof s), 0) << x;
    EXPECT_EQ(std::memcmp(&t.c, &c, sizeof c), 0) << x;
  }
}

}  // namespace
