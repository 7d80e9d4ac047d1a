// Bicubic interpolation of grid data: a bicubic polynomial surface is
// reproduced exactly from its points, end derivatives and corner twists
// (on uneven grids, and with two values per direction); other data are
// taken at every grid point; bad grids are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "QmgSurfaceTestHelpers.h"
#include "qmkgeom/QmKGeomInterpolateSurface.h"
#include "qmkgeom/QmgBSplineSurface.h"

using qmgsurftest::Dist;

namespace {

// A bicubic polynomial surface with distinct coefficients per coordinate:
// its value and its partials (du, dv, du dv) at (u, v).
struct Polynomial {
  // c[d][k][l] is the coefficient of u^k v^l in coordinate d.
  double c[3][4][4];
  Polynomial() {
    // The sines give fixed but irregular coefficients, so swapped coordinates or directions would
    // show up as errors; only the constant terms are scaled by 5.
    for (int d = 0; d < 3; ++d)
      for (int k = 0; k < 4; ++k)
        for (int l = 0; l < 4; ++l) c[d][k][l] = std::sin(1.0 + d * 7.0 + k * 3.0 + l * 1.7) * (k + l == 0 ? 5.0 : 1.0);
  }
  // Sums the terms of the requested partial; du and dv may only be 0 or 1, since the factor k or l
  // is that of a first derivative. Starting at k = du skips the terms that differentiate to zero.
  // It also avoids 0 * pow(0, -1), which is NaN, at grid values of 0.
  QmgVector3d At(double u, double v, int du, int dv) const {
    double out[3] = {0.0, 0.0, 0.0};
    for (int d = 0; d < 3; ++d)
      for (int k = du; k < 4; ++k)
        for (int l = dv; l < 4; ++l) {
          const double fu = du == 0 ? std::pow(u, k) : k * std::pow(u, k - 1);
          const double fv = dv == 0 ? std::pow(v, l) : l * std::pow(v, l - 1);
          out[d] += c[d][k][l] * fu * fv;
        }
    return QmgVector3d(out[0], out[1], out[2]);
  }
};

// Sample data in the layout the interpolation takes: v runs fastest, so the entry for u[i], v[j]
// sits at i * v.size() + j in all four arrays.
struct Grid {
  std::vector<double> u, v;
  std::vector<QmgVector3d> points, du, dv, twists;
  template <class F>
  Grid(std::vector<double> us, std::vector<double> vs, F data) : u(std::move(us)), v(std::move(vs)) {
    // Loops over the members, because the constructor's parameters have already been moved from.
    // An empty direction leaves all four arrays empty.
    for (double a : u)
      for (double b : v) {
        points.push_back(data(a, b, 0, 0));
        du.push_back(data(a, b, 1, 0));
        dv.push_back(data(a, b, 0, 1));
        twists.push_back(data(a, b, 1, 1));
      }
  }
  uint32_t Interpolate(QmgCountedPtr<QmgBSplineSurface>* out) const {
    return QmKGeomInterpolateBicubicSurface(u.data(), static_cast<uint32_t>(u.size()), v.data(),
                                            static_cast<uint32_t>(v.size()), points.data(), du.data(), dv.data(),
                                            twists.data(), out);
  }
};

// A bicubic polynomial lies in the spline space, so the result has to match it everywhere and not
// just at the grid points. The grids range from uneven spacing down to two values per direction.
TEST(QmKGeomInterpolateSurface, ReproducesBicubicPolynomialSurfaces) {
  const Polynomial poly;
  auto data = [&](double a, double b, int du, int dv) { return poly.At(a, b, du, dv); };
  struct Case {
    std::vector<double> u, v;
  } cases[] = {
      {{-1.0, -0.2, 0.3, 1.1, 2.0}, {-0.5, 0.1, 0.2, 1.5}},
      {{0.0, 1.0}, {0.0, 1.0}},    // one Hermite patch
      {{0.0, 0.5}, {-2.0, -1.0, 0.7}},
  };
  for (const Case& c : cases) {
    const Grid grid(c.u, c.v, data);
    QmgCountedPtr<QmgBSplineSurface> s;
    ASSERT_EQ(0u, grid.Interpolate(&s));
    ASSERT_TRUE(s);
    EXPECT_EQ(3u, s->GetDegree(true));
    EXPECT_EQ(3u, s->GetDegree(false));
    // Each direction has two control points more than data values, which makes room for the two
    // end derivatives: the 5 by 4 grid gives 7 * 6 = 42, and the single patch 4 * 4 = 16.
    EXPECT_EQ((c.u.size() + 2) * (c.v.size() + 2), s->GetControlPointCount());
    // The surface keeps the parameters of the data.
    const QmgDomain domain = s->GetDomain();
    EXPECT_DOUBLE_EQ(c.u.front(), domain.m_min.m_dX);
    EXPECT_DOUBLE_EQ(c.u.back(), domain.m_max.m_dX);
    EXPECT_DOUBLE_EQ(c.v.front(), domain.m_min.m_dY);
    EXPECT_DOUBLE_EQ(c.v.back(), domain.m_max.m_dY);
    // The 8 by 6 samples include the domain's borders and fall mostly between grid values, where
    // interpolation alone would not fix the surface.
    for (int i = 0; i <= 7; ++i)
      for (int j = 0; j <= 5; ++j) {
        const double a = c.u.front() + (c.u.back() - c.u.front()) * i / 7.0;
        const double b = c.v.front() + (c.v.back() - c.v.front()) * j / 5.0;
        // Filled in the order point, v partial, u partial, mixed partial; the v partial comes
        // before the u partial. The bounds below loosen as the derivative order rises.
        QmgVector3d d[4];
        ASSERT_EQ(0u, s->EvaluateDerivatives(QmgVector2d(a, b), 1, nullptr, d));
        EXPECT_LT(Dist(d[0], poly.At(a, b, 0, 0)), 1e-9) << a << " " << b;
        EXPECT_LT(Dist(d[1], poly.At(a, b, 0, 1)), 1e-8) << a << " " << b;
        EXPECT_LT(Dist(d[2], poly.At(a, b, 1, 0)), 1e-8) << a << " " << b;
        EXPECT_LT(Dist(d[3], poly.At(a, b, 1, 1)), 1e-7) << a << " " << b;
      }
  }
}

TEST(QmKGeomInterpolateSurface, TakesEveryGridPointAndTheEndDerivativesOfOtherData) {
  // (cos u cos v, sin v, sin u): not in the spline space.
  auto data = [](double a, double b, int du, int dv) {
    // The mixed partial has to be tested first, since the du == 1 branch below would also catch
    // it.
    if (du == 1 && dv == 1) return QmgVector3d(std::sin(a) * std::sin(b), 0.0, 0.0);
    if (du == 1) return QmgVector3d(-std::sin(a) * std::cos(b), 0.0, std::cos(a));
    if (dv == 1) return QmgVector3d(-std::cos(a) * std::sin(b), std::cos(b), 0.0);
    return QmgVector3d(std::cos(a) * std::cos(b), std::sin(b), std::sin(a));
  };
  const Grid grid({0.0, 0.4, 0.5, 1.2, 1.3}, {0.0, 0.25, 0.9}, data);
  QmgCountedPtr<QmgBSplineSurface> s;
  ASSERT_EQ(0u, grid.Interpolate(&s));
  for (size_t i = 0; i < grid.u.size(); ++i)
    for (size_t j = 0; j < grid.v.size(); ++j) {
      QmgVector3d d[4];
      ASSERT_EQ(0u, s->EvaluateDerivatives(QmgVector2d(grid.u[i], grid.v[j]), 1, nullptr, d));
      // Same layout as Grid: with three v values, i = 2 and j = 1 give entry 7.
      const size_t k = i * grid.v.size() + j;
      EXPECT_LT(Dist(d[0], grid.points[k]), 1e-12);
      // The u derivative is compared only on the first and last u rows. At inner rows the spline's
      // slope follows from its smoothness and need not equal the data's for a function outside the
      // spline space. The v derivative is treated alike below, so corners are checked for both.
      if (i == 0 || i + 1 == grid.u.size()) {
        EXPECT_LT(Dist(d[2], grid.du[k]), 1e-10);
      }
      if (j == 0 || j + 1 == grid.v.size()) {
        EXPECT_LT(Dist(d[1], grid.dv[k]), 1e-10);
      }
    }
}

TEST(QmKGeomInterpolateSurface, RefusesBadGrids) {
  // NaN compares false with everything, so a test for "next value not greater" would let it
  // through; the grid 0, NaN, 1 covers that.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto flat = [](double a, double b, int du, int dv) {
    // The value copies a and b, so a NaN grid value also reaches the points of its row.
    return du + dv == 0 ? QmgVector3d(a, b, 0.0) : QmgVector3d(du, dv, 0.0);
  };
  struct Case {
    const char* name;
    std::vector<double> u, v;
  } cases[] = {
      {"one u value", {0.0}, {0.0, 1.0}},
      {"no v value", {0.0, 1.0}, {}},
      {"repeated value", {0.0, 0.5, 0.5, 1.0}, {0.0, 1.0}},
      {"decreasing", {0.0, 1.0}, {1.0, 0.0}},
      {"not finite", {0.0, nan, 1.0}, {0.0, 1.0}},
  };
  for (const Case& c : cases) {
    const Grid grid(c.u, c.v, flat);
    QmgCountedPtr<QmgBSplineSurface> s;
    EXPECT_EQ(200u, grid.Interpolate(&s)) << c.name;
    EXPECT_FALSE(s) << c.name;
  }
  Grid grid({0.0, 1.0}, {0.0, 1.0}, flat);
  // Entry 3 is the corner u = 1, v = 1 (1 * 2 + 1). The grid values stay valid, so this refusal
  // comes from the point data, through a single coordinate.
  grid.points[3].m_dZ = nan;
  QmgCountedPtr<QmgBSplineSurface> s;
  EXPECT_EQ(200u, grid.Interpolate(&s));
  EXPECT_FALSE(s);
  EXPECT_EQ(200u, QmKGeomInterpolateBicubicSurface(grid.u.data(), 2, grid.v.data(), 2, grid.points.data(),
                                                   grid.du.data(), grid.dv.data(), nullptr, &s));
  EXPECT_EQ(200u, QmKGeomInterpolateBicubicSurface(grid.u.data(), 2, grid.v.data(), 2, grid.points.data(),
                                                   grid.du.data(), grid.dv.data(), grid.twists.data(), nullptr));
}

}  // namespace
