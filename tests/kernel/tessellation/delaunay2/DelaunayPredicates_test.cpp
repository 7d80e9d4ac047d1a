// The orientation and in-circle tests give the sign of the exact
// determinant, checked against integer arithmetic on coordinates chosen so
// that the exact value fits a 128-bit integer.
#include "tessellation/delaunay2/DelaunayPredicates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>

#include "ExactReference.h"

using namespace qmdelaunay;

namespace {

int Sign(double x) { return (x > 0) - (x < 0); }

// The first three points ordered counterclockwise, the in-circle signs of
// the quadruple in two orders that differ from the exact one (the exact
// sign in expected).
int InCircleMismatches(double (&p)[4][2], int* expected = nullptr) {
  if (delaunaytest::ExactOrientationSign(p[0], p[1], p[2]) < 0) std::swap(p[1], p[2]);
  const int exact = delaunaytest::ExactInCircleSign(p[0], p[1], p[2], p[3]);
  if (expected != nullptr) *expected = exact;
  return (Sign(InCircle2d(p[0], p[1], p[2], p[3])) != exact) + (Sign(InCircle2d(p[1], p[2], p[0], p[3])) != exact);
}

TEST(DelaunayPredicates, ConstantsOfIeeeDoubles) {
  InitPredicateConstants();
  EXPECT_EQ(GetPredicateConstants().stSplitter, 134217729.0);
  EXPECT_EQ(GetPredicateConstants().stEpsilon, std::ldexp(1.0, -53));
}

TEST(DelaunayPredicates, SimpleSignsAndExactZeros) {
  const double o[2] = {0, 0}, x[2] = {1, 0}, y[2] = {0, 1}, xy[2] = {1, 1};
  EXPECT_GT(Orientation2d(o, x, y), 0.0);
  EXPECT_LT(Orientation2d(x, o, y), 0.0);
  // Points on the diagonal are exactly collinear whatever their rounding.
  const double p1[2] = {0.1, 0.1}, p2[2] = {0.2, 0.2}, p3[2] = {0.3, 0.3};
  EXPECT_EQ(Orientation2d(p1, p2, p3), 0.0);
  // The corners of the unit square are exactly cocircular; one ulp inwards
  // is inside.
  EXPECT_EQ(InCircle2d(o, x, xy, y), 0.0);
  const double in[2] = {std::nextafter(0.0, 1.0), std::nextafter(1.0, 0.0)};
  EXPECT_GT(InCircle2d(o, x, xy, in), 0.0);
  const double out[2] = {0.0, std::nextafter(1.0, 2.0)};
  EXPECT_LT(InCircle2d(o, x, xy, out), 0.0);
}

// Hostile configurations: nearly collinear triples and nearly cocircular
// quadruples at several magnitudes and offsets (so that the differences of
// coordinates are not exact), each compared with exact big-integer values.
struct NearDegenerateCase {
  const char* name;
  double offsetU, offsetV;  // translation of every point (0.1 is not exact)
  double scale;             // size of the configuration
};

const NearDegenerateCase kCases[] = {
    {"unit", 0.0, 0.0, 1.0},
    {"offset", 0.1, 0.7, 1.0},
    {"far-offset", 12345.678, -9876.5, 1e-3},
    {"tiny", 0.0, 0.0, 1e-60},
    {"tiny-offset", 1e-50, 3e-50, 1e-58},
    {"huge", 0.0, 0.0, 1e60},
    {"huge-offset", 3e61, -7e60, 1e58},
};

// The point of the case's circle (its translation and size) at the angle.
void OnCircle(const NearDegenerateCase& k, double angle, double* q) {
  q[0] = k.offsetU + k.scale * std::cos(angle);
  q[1] = k.offsetV + k.scale * std::sin(angle);
}

TEST(DelaunayPredicates, NearlyCollinearPointsGetTheExactSign) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_real_distribution<double> along(-0.5, 1.5);
  std::uniform_int_distribution<int> ulps(-3, 3);
  for (const NearDegenerateCase& k : kCases) {
    int mismatches = 0, zeros = 0;
    for (int i = 0; i < 3000; ++i) {
      const double a[2] = {k.offsetU + k.scale * unit(rng), k.offsetV + k.scale * unit(rng)};
      const double b[2] = {k.offsetU + k.scale * unit(rng), k.offsetV + k.scale * unit(rng)};
      const double t = i % 3 == 0 ? 0.5 : along(rng);
      double c[2] = {a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])};
      for (int n = ulps(rng); n != 0; n += n > 0 ? -1 : 1) c[0] = std::nextafter(c[0], n > 0 ? 1e308 : -1e308);
      const int expected = delaunaytest::ExactOrientationSign(a, b, c);
      zeros += expected == 0;
      if (Sign(Orientation2d(a, b, c)) != expected) ++mismatches;
      if (Sign(Orientation2d(c, a, b)) != expected) ++mismatches;
      if (Sign(Orientation2d(b, a, c)) != -expected) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0) << k.name;
    (void)zeros;
  }
}

TEST(DelaunayPredicates, NearlyCocircularPointsGetTheExactSign) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
  std::uniform_int_distribution<int> ulps(-2, 2);
  for (const NearDegenerateCase& k : kCases) {
    int mismatches = 0;
    for (int i = 0; i < 1500; ++i) {
      double p[4][2];
      for (auto& q : p) {
        OnCircle(k, angle(rng), q);
        for (int n = ulps(rng); n != 0; n += n > 0 ? -1 : 1) q[1] = std::nextafter(q[1], n > 0 ? 1e308 : -1e308);
      }
      if (i % 4 == 0) {
        // A grid square: exactly cocircular when the translation is exact.
        const double s = k.scale * 0.25;
        const double base[2] = {k.offsetU, k.offsetV};
        const double sq[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int m = 0; m < 4; ++m) {
          p[m][0] = base[0] + sq[m][0] * s;
          p[m][1] = base[1] + sq[m][1] * s;
        }
      }
      mismatches += InCircleMismatches(p);
    }
    EXPECT_EQ(mismatches, 0) << k.name;
  }
}

// Points of circles rounded to doubles, as a face's round holes and arcs
// give them in its parameter plane, with the last one moved along either
// axis by up to some thousands of ulps: the determinant sweeps the band
// from the rounding of the filter's terms to far above it, where the
// stages behind the double filter take over, on circles whose differences
// are exact and on some whose are not.
TEST(DelaunayPredicates, RoundedCirclePointsMovedByManyUlpsGetTheExactSign) {
  const int kMoves[] = {0, 1, 2, 3, 5, 8, 16, 100, 1000, 16384};
  std::mt19937_64 rng(23);
  std::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
  std::uniform_int_distribution<int> pickMove(0, static_cast<int>(std::size(kMoves)) - 1);
  for (const NearDegenerateCase& k : kCases) {
    int mismatches = 0, inside = 0, outside = 0;
    for (int i = 0; i < 2000; ++i) {
      double p[4][2];
      for (auto& q : p) OnCircle(k, angle(rng), q);
      for (int n = kMoves[pickMove(rng)]; n > 0; --n)
        p[3][i % 2] = std::nextafter(p[3][i % 2], (i / 2) % 2 == 0 ? 1e308 : -1e308);
      int expected = 0;
      mismatches += InCircleMismatches(p, &expected);
      inside += expected > 0;
      outside += expected < 0;
    }
    EXPECT_EQ(mismatches, 0) << k.name;
    EXPECT_GT(inside, 400) << k.name;
    EXPECT_GT(outside, 400) << k.name;
  }
}

// Points of a regular parameter grid: every difference of coordinates is
// exact, and four of them on one circle are exactly cocircular. Lattice
// points of the circle of radius 5 round a grid vertex, four at a time,
// the fourth left as it is or moved by an ulp or two (so that it leaves
// the circle while its differences may stay exact), at several grid steps
// and offsets, against the exact sign.
TEST(DelaunayPredicates, CocircularGridPointsGetTheExactSign) {
  struct GridCase {
    const char* name;
    double originU, originV, step;
  };
  const GridCase kGrids[] = {
      {"unit steps", 7.0, 11.0, 1.0},
      {"binary steps", 0.5, 0.25, 0x1p-6},
      {"steps of a tenth", 3.0, -2.0, 0.1},
      {"far origin", 1024.5, 2048.25, 0x1p-10},
      {"tiny steps", 0x1p-190, 0x1p-191, 0x1p-200},
  };
  const int lattice[12][2] = {{5, 0}, {4, 3}, {3, 4}, {0, 5}, {-3, 4}, {-4, 3},
                              {-5, 0}, {-4, -3}, {-3, -4}, {0, -5}, {3, -4}, {4, -3}};
  std::mt19937_64 rng(17);
  std::uniform_int_distribution<int> pick(0, 11);
  std::uniform_int_distribution<int> ulps(-2, 2);
  for (const GridCase& g : kGrids) {
    int mismatches = 0, zeros = 0;
    for (int i = 0; i < 2000; ++i) {
      double p[4][2];
      for (auto& q : p) {
        const int* l = lattice[pick(rng)];
        q[0] = g.originU + l[0] * g.step;
        q[1] = g.originV + l[1] * g.step;
      }
      for (int n = ulps(rng); n != 0; n += n > 0 ? -1 : 1)
        p[3][i % 2] = std::nextafter(p[3][i % 2], n > 0 ? 1e308 : -1e308);
      const int orientation = delaunaytest::ExactOrientationSign(p[0], p[1], p[2]);
      if (orientation == 0) continue;
      if (orientation < 0) std::swap(p[1], p[2]);
      const int expected = delaunaytest::ExactInCircleSign(p[0], p[1], p[2], p[3]);
      zeros += expected == 0;
      if (Sign(InCircle2d(p[0], p[1], p[2], p[3])) != expected) ++mismatches;
      if (Sign(InCircle2d(p[2], p[0], p[1], p[3])) != expected) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0) << g.name;
    EXPECT_GT(zeros, 50) << g.name;
  }
}

TEST(DelaunayPredicates, TheCornersOfAGridCellAreCocircularAndTheirNeighboursAreNot) {
  // A cell's four corners in every order (zero), and the same with one
  // corner an ulp or a step aside or two corners the same (the exact sign),
  // on grids whose differences are exact and on some whose are not.
  struct CellCase {
    const char* name;
    double u, v, du, dv;
  };
  const CellCase kCells[] = {
      {"unit cell", 5.0, 3.0, 1.0, 1.0},
      {"stretched cell", 7.0, -3.0, 0.125, 40.0},
      {"tenths", 0.3, 0.7, 0.1, 0.1},
      {"far from the origin", 1e6 + 0.1, -2e5 + 0.3, 1e-3, 3e-4},
      {"tiny", 0x1p-300, 0x1p-301, 0x1p-310, 0x1p-309},
  };
  const int orders[6][4] = {{0, 1, 2, 3}, {0, 2, 1, 3}, {3, 1, 0, 2}, {1, 3, 2, 0}, {2, 0, 3, 1}, {3, 2, 1, 0}};
  int nonZero = 0;
  for (const CellCase& c : kCells) {
    SCOPED_TRACE(c.name);
    const double corners[4][2] = {{c.u, c.v}, {c.u + c.du, c.v}, {c.u + c.du, c.v + c.dv}, {c.u, c.v + c.dv}};
    for (const auto& order : orders) {
      double p[4][2];
      for (int k = 0; k < 4; ++k) std::copy(corners[order[k]], corners[order[k]] + 2, p[k]);
      EXPECT_EQ(InCircle2d(p[0], p[1], p[2], p[3]), 0.0);
      EXPECT_EQ(delaunaytest::ExactInCircleSign(p[0], p[1], p[2], p[3]), 0);
      // The last corner moved aside along either axis, or onto the first.
      for (int move = 0; move < 5; ++move) {
        double q[4][2];
        std::copy(&p[0][0], &p[0][0] + 8, &q[0][0]);
        if (move < 2) {
          q[3][move] = std::nextafter(q[3][move], 1e308);
        } else if (move < 4) {
          q[3][move - 2] += (move == 2 ? c.du : c.dv) * 0.5;
        } else {
          std::copy(q[0], q[0] + 2, q[3]);
        }
        const int expected = delaunaytest::ExactInCircleSign(q[0], q[1], q[2], q[3]);
        nonZero += expected != 0;
        EXPECT_EQ(Sign(InCircle2d(q[0], q[1], q[2], q[3])), expected) << "move " << move;
      }
    }
  }
  EXPECT_GT(nonZero, 60);
}

// The corners of a grid cell (a rectangle along the axes) lie on one
// circle whatever their order; a corner moved by an ulp along either axis,
// or a quad that shares the cell's coordinates but is no rectangle (a
// point repeated, three on one side), takes the exact sign.
TEST(DelaunayPredicates, GridCellCornersAreCocircularAndTheirNeighboursGetTheExactSign) {
  struct Cell {
    const char* name;
    double u0, v0, u1, v1;
  };
  const Cell kCells[] = {
      {"unit cell", 7.0, 11.0, 8.0, 12.0},
      {"long thin cell", 0.5, 0.25, 0.5 + 0x1p-6, 0.25 + 3.0},
      {"cell of tenths", 3.0, -2.0, 3.1, -1.7},
      {"cell far out", 1024.5, 2048.25, 1024.5 + 0x1p-10, 2048.25 + 0x1p-11},
      {"tiny cell", 0x1p-190, 0x1p-191, 0x1p-190 + 0x1p-200, 0x1p-191 + 0x1p-199},
  };
  for (const Cell& c : kCells) {
    const double corners[4][2] = {{c.u0, c.v0}, {c.u1, c.v0}, {c.u1, c.v1}, {c.u0, c.v1}};
    int mismatches = 0, zeros = 0, cases = 0;
    int order[4] = {0, 1, 2, 3};
    do {
      for (int moved = -1; moved < 8; ++moved) {
        double p[4][2];
        for (int k = 0; k < 4; ++k) {
          p[k][0] = corners[order[k]][0];
          p[k][1] = corners[order[k]][1];
        }
        if (moved >= 0) {
          double& x = p[moved / 2][moved % 2];
          x = std::nextafter(x, (moved / 2) % 2 == 0 ? 1e308 : -1e308);
        }
        const int orientation = delaunaytest::ExactOrientationSign(p[0], p[1], p[2]);
        if (orientation == 0) continue;
        if (orientation < 0) std::swap(p[1], p[2]);
        const int expected = delaunaytest::ExactInCircleSign(p[0], p[1], p[2], p[3]);
        ++cases;
        zeros += expected == 0;
        if (Sign(InCircle2d(p[0], p[1], p[2], p[3])) != expected) ++mismatches;
      }
    } while (std::next_permutation(order, order + 4));
    // Not rectangles, though every coordinate is one of the cell's.
    const double others[][4][2] = {
        {{c.u0, c.v0}, {c.u1, c.v0}, {c.u1, c.v1}, {c.u1, c.v1}},
        {{c.u0, c.v0}, {c.u1, c.v0}, {c.u1, c.v1}, {c.u0, c.v0}},
        {{c.u0, c.v0}, {c.u1, c.v1}, {c.u1, c.v0}, {c.u1, c.v1}},
    };
    for (const auto& q : others) {
      double p[4][2];
      for (int k = 0; k < 4; ++k) {
        p[k][0] = q[k][0];
        p[k][1] = q[k][1];
      }
      if (delaunaytest::ExactOrientationSign(p[0], p[1], p[2]) < 0) std::swap(p[1], p[2]);
      if (Sign(InCircle2d(p[0], p[1], p[2], p[3])) != delaunaytest::ExactInCircleSign(p[0], p[1], p[2], p[3]))
        ++mismatches;
    }
    EXPECT_EQ(mismatches, 0) << c.name;
    EXPECT_EQ(zeros, 24) << c.name;
    EXPECT_GT(cases, 200) << c.name;
  }
}

TEST(DelaunayPredicates, SignsStayExactAtTinyAndHugeMagnitudes) {
  // Nearly degenerate configurations near unit size, checked exactly there,
  // then scaled by powers of two (exactly) to where their products
  // underflow or overflow: the signs do not change.
  std::mt19937_64 rng(13);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
  std::uniform_int_distribution<int> ulps(-2, 2);
  auto nudge = [&](double& x) {
    for (int n = ulps(rng); n != 0; n += n > 0 ? -1 : 1) x = std::nextafter(x, n > 0 ? 1e308 : -1e308);
  };
  for (const int exponent : {-900, -560, -300, -250, 200, 260, 500}) {
    SCOPED_TRACE(exponent);
    int mismatches = 0;
    for (int i = 0; i < 600; ++i) {
      double a[2] = {unit(rng), unit(rng)}, b[2] = {unit(rng), unit(rng)};
      double c[2] = {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1])};
      nudge(c[0]);
      double p[4][2];
      for (auto& q : p) {
        const double t = angle(rng);
        q[0] = std::cos(t);
        q[1] = std::sin(t);
        nudge(q[1]);
      }
      if (delaunaytest::ExactOrientationSign(p[0], p[1], p[2]) < 0) std::swap(p[1], p[2]);
      const int orientation = delaunaytest::ExactOrientationSign(a, b, c);
      const int inCircle = delaunaytest::ExactInCircleSign(p[0], p[1], p[2], p[3]);
      auto scaled = [&](const double* x, double* out) {
        out[0] = std::ldexp(x[0], exponent);
        out[1] = std::ldexp(x[1], exponent);
      };
      double sa[2], sb[2], sc[2], sp[4][2];
      scaled(a, sa);
      scaled(b, sb);
      scaled(c, sc);
      for (int k = 0; k < 4; ++k) scaled(p[k], sp[k]);
      const double o = Orientation2d(sa, sb, sc);
      const double ic = InCircle2d(sp[0], sp[1], sp[2], sp[3]);
      EXPECT_FALSE(std::isnan(o) || std::isnan(ic));
      if (Sign(o) != orientation) ++mismatches;
      if (Sign(Orientation2d(sb, sa, sc)) != -orientation) ++mismatches;
      if (Sign(ic) != inCircle) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
  }
  // A right triangle of legs 1e-170, a near-collinear triple at 1e-160, a
  // square of side 1e-90 with a point inside, and one of side 1e78.
  const double o[2] = {0, 0}, x[2] = {1e-170, 0}, y[2] = {0, 1e-170};
  EXPECT_GT(Orientation2d(o, x, y), 0.0);
  // (0, 0), (3s, s), (6s, 2s + ulp): twice the area is 3s ulp > 0.
  const double s = std::ldexp(1.0, -531);
  const double l0[2] = {0, 0}, l1[2] = {3 * s, s}, l2[2] = {6 * s, std::nextafter(2 * s, 1.0)};
  EXPECT_GT(Orientation2d(l0, l1, l2), 0.0);
  EXPECT_LT(Orientation2d(l0, l2, l1), 0.0);
  for (const double side : {1e-90, 1e78}) {
    SCOPED_TRACE(side);
    const double s0[2] = {0, 0}, s1[2] = {side, 0}, s2[2] = {side, side}, s3[2] = {0, side};
    const double in[2] = {0.5 * side, 0.5 * side}, out[2] = {2 * side, 2 * side};
    EXPECT_EQ(InCircle2d(s0, s1, s2, s3), 0.0);
    EXPECT_GT(InCircle2d(s0, s1, s2, in), 0.0);
    EXPECT_LT(InCircle2d(s0, s1, s2, out), 0.0);
  }
}

TEST(DelaunayPredicates, ExpansionPrimitivesKeepTheExactSum) {
  // 1 + 2^-80 - 1 is exactly 2^-80.
  const double e[2] = {std::ldexp(1.0, -80), 1.0};
  const double f[1] = {-1.0};
  double h[4];
  const int n = ExpansionSum(2, e, 1, f, h);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(h[0], std::ldexp(1.0, -80));
  double s[4];
  const int m = ScaleExpansion(2, e, 3.0, s);
  double c[4];
  const int k = CompressExpansion(m, s, c);
  EXPECT_EQ(c[k - 1], 3.0);
  double sum = 0;
  for (int i = 0; i < k; ++i) sum += c[i];
  EXPECT_EQ(sum, 3.0);
  EXPECT_EQ(k, 2);
  EXPECT_EQ(c[0], 3.0 * std::ldexp(1.0, -80));
}

TEST(DelaunayPredicates, NonFiniteInputGivesNoFiniteAnswer) {
  const double nan = std::nan("");
  const double a[2] = {nan, 0}, b[2] = {1, 0}, c[2] = {0, 1}, d[2] = {0.3, 0.3};
  EXPECT_FALSE(std::isfinite(Orientation2d(a, b, c)));
  EXPECT_FALSE(std::isfinite(InCircle2d(a, b, c, d)));
}

}  // namespace
