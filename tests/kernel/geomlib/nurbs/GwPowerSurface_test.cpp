// Power-basis patches of degrees 1 to 5 each way, polynomial and rational:
// points and partials against the same patch turned into Bezier form by
// hand (shift and scale to the patch's interval, then monomials to
// Bernstein polynomials, in long double) and evaluated by the long-double
// tensor-product reference; partials of every order against central
// differences of the order below; and the inputs that are refused.
#include "geomlib/nurbs/GwPowerSurface.h"

#include <cfloat>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "geomlib/base/GxAlloc.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/nurbs/GwErrors.h"
#include "geomlib/nurbs/GwSurfaceBlock.h"
#include "geomlib/nurbs/GwSurfaceEvaluation.h"
#include "GwTestCurves.h"
#include "GwTestSurfaces.h"

using namespace gwtest;

namespace {

constexpr uint32_t kOrder = kGwMaxDerivativeOrder;

Real Binomial(uint32_t n, uint32_t r) {
  Real b = 1;
  for (uint32_t i = 1; i <= r; ++i) b = b * (n - r + i) / i;
  return b;
}

// A patch with (p + 1) x (q + 1) random coefficients; a rational one has
// the weight polynomial 1 + small terms, which stays above 0.3 on
// [-1.1, 1.1] x [-1.1, 1.1].
struct PowerPatch {
  GwSurface* patch = nullptr;
  uint32_t p = 0, q = 0;
  bool rational = false;

  PowerPatch(uint32_t pu, uint32_t qv, bool weighted, std::mt19937& random) : p(pu), q(qv), rational(weighted) {
    patch = GwAllocSurface(p, q, static_cast<uint16_t>(p), static_cast<uint16_t>(q), 2 * p + 1, 2 * q + 1, nullptr);
    std::uniform_real_distribution<double> coefficient(-3.0, 3.0), small(-1.0, 1.0);
    for (uint32_t i = 0; i <= p; ++i)
      for (uint32_t j = 0; j <= q; ++j) {
        GwPoint& a = patch->net->rows[i][j];
        a = {coefficient(random), coefficient(random), coefficient(random), kGwNonRationalW};
        if (rational) a.w = i == 0 && j == 0 ? 1.0 : small(random) * 0.2 / std::ldexp(1.0, static_cast<int>(i + j));
      }
  }
  ~PowerPatch() { GxFree(patch); }
  PowerPatch(const PowerPatch&) = delete;
  PowerPatch& operator=(const PowerPatch&) = delete;
  GwPoint& At(uint32_t i, uint32_t j) { return patch->net->rows[i][j]; }
};

// The Bezier patch over [u0, u1] x [v0, v1] that is the same surface:
// with u = u0 + hu s, the coefficients of s^r v^.. follow from the
// binomial expansion of (u0 + hu s)^i, then the Bernstein coefficients
// b(i, j) = sum over r <= i, s <= j of C(i, r) / C(p, r) C(j, t) / C(q, t)
// a'(r, t). All four components alike (the weight of a polynomial patch is
// the constant 1).
TestSurface BezierForm(PowerPatch& power, Real u0, Real u1, Real v0, Real v1) {
  const uint32_t p = power.p, q = power.q;
  const Real hu = u1 - u0, hv = v1 - v0;
  std::vector<std::vector<Homogeneous>> a(p + 1, std::vector<Homogeneous>(q + 1));
  for (uint32_t i = 0; i <= p; ++i)
    for (uint32_t j = 0; j <= q; ++j) {
      const GwPoint& c = power.At(i, j);
      a[i][j] = {{c.x, c.y, c.z, power.rational ? static_cast<Real>(c.w) : (i == 0 && j == 0 ? 1.0L : 0.0L)}};
    }
  std::vector<std::vector<Homogeneous>> shifted(p + 1, std::vector<Homogeneous>(q + 1, Homogeneous{{0, 0, 0, 0}}));
  for (uint32_t r = 0; r <= p; ++r)
    for (uint32_t t = 0; t <= q; ++t)
      for (uint32_t i = r; i <= p; ++i)
        for (uint32_t j = t; j <= q; ++j) {
          const Real f = Binomial(i, r) * std::pow(u0, static_cast<Real>(i - r)) * std::pow(hu, static_cast<Real>(r)) *
                         Binomial(j, t) * std::pow(v0, static_cast<Real>(j - t)) * std::pow(hv, static_cast<Real>(t));
          for (int e = 0; e < 4; ++e) shifted[r][t].v[e] += f * a[i][j].v[e];
        }
  TestSurface s;
  s.p = p;
  s.q = q;
  s.columns = q + 1;
  s.knotsU.assign(p + 1, static_cast<double>(u0));
  s.knotsU.insert(s.knotsU.end(), p + 1, static_cast<double>(u1));
  s.knotsV.assign(q + 1, static_cast<double>(v0));
  s.knotsV.insert(s.knotsV.end(), q + 1, static_cast<double>(v1));
  for (uint32_t i = 0; i <= p; ++i)
    for (uint32_t j = 0; j <= q; ++j) {
      Homogeneous b{{0, 0, 0, 0}};
      for (uint32_t r = 0; r <= i; ++r)
        for (uint32_t t = 0; t <= j; ++t) {
          const Real f = Binomial(i, r) / Binomial(p, r) * Binomial(j, t) / Binomial(q, t);
          for (int e = 0; e < 4; ++e) b.v[e] += f * shifted[r][t].v[e];
        }
      s.points.push_back({static_cast<double>(b.v[0]), static_cast<double>(b.v[1]), static_cast<double>(b.v[2]),
                          power.rational ? static_cast<double>(b.v[3]) : kGwNonRationalW});
    }
  s.Bind();
  return s;
}

struct Partials {
  GxVector3d data[kOrder + 1][kOrder + 1];
  GxVector3d* rows[kOrder + 1];
  Partials() {
    for (uint32_t k = 0; k <= kOrder; ++k) rows[k] = data[k];
  }
};

double Size(const GxVector3d& a) { return std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)}); }

}  // namespace

TEST(GwPowerSurface, PointsAndPartialsMatchTheBezierFormOfThePatch) {
  std::mt19937 random(34117);
  const Real u0 = -0.4, u1 = 1.1, v0 = 0.2, v1 = 0.9;
  for (uint32_t p = 1; p <= 5; ++p)
    for (uint32_t q = 1; q <= 5; ++q)
      for (bool rational : {false, true}) {
        PowerPatch power(p, q, rational, random);
        const TestSurface bezier = BezierForm(power, u0, u1, v0, v1);
        for (double fu : {0.0, 0.37, 1.0})
          for (double fv : {0.0, 0.61, 1.0}) {
            const double u = static_cast<double>(u0 + fu * (u1 - u0)), v = static_cast<double>(v0 + fv * (v1 - v0));
            const auto reference = SurfaceReference(bezier, u, v, fu == 1.0 ? 2 : 1, fv == 1.0 ? 2 : 1, kOrder);
            Partials d;
            ASSERT_EQ(GwPowerSurfaceDerivatives(power.patch, u, v, 0, kOrder, kOrder, d.rows), 0);
            double point[3];
            ASSERT_EQ(GwPowerSurfacePoint(power.patch, u, v, point), 0);
            for (int e = 0; e < 3; ++e)
              EXPECT_NEAR(point[e], static_cast<double>(reference[0][0][e]),
                          1e-12 * (1 + std::fabs(static_cast<double>(reference[0][0][e]))))
                  << p << q << rational;
            // The quotient rule sums lower orders of every size into a
            // high order: the largest partial sets the scale.
            double scale = 1;
            for (uint32_t k = 0; k <= kOrder; ++k)
              for (uint32_t l = 0; l <= kOrder; ++l)
                for (int e = 0; e < 3; ++e) scale = std::max(scale, std::fabs(static_cast<double>(reference[k][l][e])));
            for (uint32_t k = 0; k <= kOrder; ++k)
              for (uint32_t l = 0; l <= kOrder; ++l) {
                const double got[3] = {d.data[k][l].x, d.data[k][l].y, d.data[k][l].z};
                for (int e = 0; e < 3; ++e) {
                  const double want = static_cast<double>(reference[k][l][e]);
                  EXPECT_NEAR(got[e], want, 1e-11 * scale)
                      << "degrees " << p << q << (rational ? " rational" : "") << " order " << k << l << " at " << u
                      << ", " << v;
                }
                // A polynomial's partials above its degree are exactly 0.
                if (!rational && (k > p || l > q)) {
                  EXPECT_EQ(Size(d.data[k][l]), 0.0);
                }
              }
          }
      }
}

TEST(GwPowerSurface, EachOrderIsTheDifferenceQuotientOfTheOrderBelow) {
  // Fourth-order central differences: with h = 1e-3 their error stays far
  // below the tolerance for these magnitudes.
  std::mt19937 random(35);
  const double h = 1e-3;
  for (uint32_t p = 1; p <= 5; ++p)
    for (bool rational : {false, true}) {
      const uint32_t q = 6 - p;  // 5 .. 1 across
      PowerPatch power(p, q, rational, random);
      const double u = 0.31, v = -0.27;
      Partials at, plus[2], minus[2], plus2[2], minus2[2];
      ASSERT_EQ(GwPowerSurfaceDerivatives(power.patch, u, v, 0, kOrder, kOrder, at.rows), 0);
      for (int dir = 0; dir < 2; ++dir) {
        const double du = dir == 0 ? h : 0.0, dv = dir == 1 ? h : 0.0;
        ASSERT_EQ(GwPowerSurfaceDerivatives(power.patch, u + du, v + dv, 0, kOrder, kOrder, plus[dir].rows), 0);
        ASSERT_EQ(GwPowerSurfaceDerivatives(power.patch, u - du, v - dv, 0, kOrder, kOrder, minus[dir].rows), 0);
        ASSERT_EQ(GwPowerSurfaceDerivatives(power.patch, u + 2 * du, v + 2 * dv, 0, kOrder, kOrder, plus2[dir].rows),
                  0);
        ASSERT_EQ(
            GwPowerSurfaceDerivatives(power.patch, u - 2 * du, v - 2 * dv, 0, kOrder, kOrder, minus2[dir].rows), 0);
      }
      for (uint32_t k = 0; k <= kOrder; ++k)
        for (uint32_t l = 0; l <= kOrder; ++l)
          for (int dir = 0; dir < 2; ++dir) {
            if ((dir == 0 ? k : l) == 0) continue;
            const uint32_t bk = dir == 0 ? k - 1 : k, bl = dir == 0 ? l : l - 1;
            const GxVector3d quotient =
                (1.0 / (12 * h)) * (-1.0 * plus2[dir].data[bk][bl] + 8.0 * plus[dir].data[bk][bl] -
                                    8.0 * minus[dir].data[bk][bl] + minus2[dir].data[bk][bl]);
            const GxVector3d& want = at.data[k][l];
            const double tolerance = 1e-6 * (1 + Size(want) + Size(at.data[bk][bl]));
            EXPECT_NEAR(quotient.x, want.x, tolerance) << p << q << rational << " order " << k << l << " dir " << dir;
            EXPECT_NEAR(quotient.y, want.y, tolerance) << p << q << rational << " order " << k << l << " dir " << dir;
            EXPECT_NEAR(quotient.z, want.z, tolerance) << p << q << rational << " order " << k << l << " dir " << dir;
          }
    }
}

TEST(GwPowerSurface, UnusableInputsAreRefusedWithTheirError) {
  std::mt19937 random(6);
  PowerPatch good(2, 3, false, random);
  PowerPatch weighted(2, 1, true, random);
  // A weight polynomial that is u alone vanishes on u = 0.
  for (uint32_t i = 0; i <= 2; ++i)
    for (uint32_t j = 0; j <= 1; ++j) weighted.At(i, j).w = i == 1 && j == 0 ? 1.0 : 0.0;
  GwPointMatrix noRows = *good.patch->net;
  noRows.rows = nullptr;
  GwSurface withoutRows = *good.patch;
  withoutRows.net = &noRows;
  std::vector<GwPoint*> holed(good.patch->net->rows, good.patch->net->rows + 3);
  holed[1] = nullptr;
  GwPointMatrix holedNet = *good.patch->net;
  holedNet.rows = holed.data();
  GwSurface withHole = *good.patch;
  withHole.net = &holedNet;
  GwSurface mismatched = *good.patch;
  mismatched.p = 3;
  GwPointMatrix tooLong = *good.patch->net;
  tooLong.lastRow = kGwMaxDegree + 1;
  GwSurface beyondLimit = *good.patch;
  beyondLimit.net = &tooLong;
  beyondLimit.p = static_cast<uint16_t>(kGwMaxDegree + 1);
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    const GwSurface* patch;
    double u, v;
    uint32_t du, dv;
    bool nullOutput;
    GwError error;
  } cases[] = {
      {"no patch", nullptr, 0.5, 0.5, 1, 1, false, kGwErrorBadCurve},
      {"a net without rows", &withoutRows, 0.5, 0.5, 1, 1, false, kGwErrorBadCurve},
      {"a missing row", &withHole, 0.5, 0.5, 1, 1, false, kGwErrorBadCurve},
      {"degrees that differ from the net", &mismatched, 0.5, 0.5, 1, 1, false, kGwErrorBadCurve},
      {"a degree above the limit", &beyondLimit, 0.5, 0.5, 1, 1, false, kGwErrorBadCurve},
      {"u not a number", good.patch, nan, 0.5, 1, 1, false, kGwErrorBadParameter},
      {"v infinite", good.patch, 0.5, inf, 1, 1, false, kGwErrorBadParameter},
      {"a zero weight polynomial", weighted.patch, 0.0, 0.5, 1, 1, false, kGwErrorBadPoint},
      {"no output", good.patch, 0.5, 0.5, 1, 1, true, kGwErrorBadPoint},
      {"order 6 in u", good.patch, 0.5, 0.5, 6, 0, false, kGwErrorBadOrder},
      {"order 6 in v", good.patch, 0.5, 0.5, 0, 6, false, kGwErrorBadOrder},
  };
  for (const Case& c : cases) {
    GxVector3d data[7][7];
    GxVector3d* rows[7];
    for (int k = 0; k < 7; ++k) {
      rows[k] = data[k];
      for (int l = 0; l < 7; ++l) data[k][l] = {7, 7, 7};
    }
    GwClearLastError();
    EXPECT_EQ(GwPowerSurfaceDerivatives(c.patch, c.u, c.v, 0, c.du, c.dv, c.nullOutput ? nullptr : rows), 1) << c.what;
    EXPECT_EQ(GwLastError(), c.error) << c.what;
    // Refused before anything is written.
    if (c.error != kGwErrorBadPoint) {
      EXPECT_EQ(data[0][0].x, 7.0) << c.what;
    }
    if (c.du > kOrder || c.dv > kOrder) continue;
    double point[3] = {7, 7, 7};
    GwClearLastError();
    EXPECT_EQ(GwPowerSurfacePoint(c.patch, c.u, c.v, c.nullOutput ? nullptr : point), 1) << c.what;
    EXPECT_EQ(GwLastError(), c.error) << c.what;
  }
  // The same weight polynomial away from its zero evaluates.
  double point[3];
  EXPECT_EQ(GwPowerSurfacePoint(weighted.patch, 0.5, 0.5, point), 0);
  // A null row of the output is refused as well.
  GxVector3d row0[2];
  GxVector3d* partial[2] = {row0, nullptr};
  EXPECT_EQ(GwPowerSurfaceDerivatives(good.patch, 0.5, 0.5, 0, 1, 1, partial), 1);
}

TEST(GwPowerSurface, TransformingMapsThePolynomialNotEachCoefficient) {
  // Rotation about z by 90 degrees, scaling by 2 along the new x and a
  // translation by (1, -2, 3): every point of the patch moves so, for a
  // polynomial and a rational patch alike.
  const double m[4][4] = {{0, -2, 0, 1}, {1, 0, 0, -2}, {0, 0, 1, 3}, {0, 0, 0, 1}};
  std::mt19937 random(112);
  for (bool rational : {false, true}) {
    PowerPatch power(3, 2, rational, random);
    std::vector<std::array<double, 3>> before;
    const double params[][2] = {{0.0, 0.0}, {0.3, 0.8}, {1.0, -0.5}, {-0.7, 0.2}};
    for (const auto& uv : params) {
      double x[3];
      ASSERT_EQ(GwPowerSurfacePoint(power.patch, uv[0], uv[1], x), 0);
      before.push_back({x[0], x[1], x[2]});
    }
    ASSERT_EQ(GwTransformPowerSurface(power.patch, m), 0);
    for (std::size_t k = 0; k < before.size(); ++k) {
      double x[3];
      ASSERT_EQ(GwPowerSurfacePoint(power.patch, params[k][0], params[k][1], x), 0);
      for (int e = 0; e < 3; ++e) {
        const double want = m[e][0] * before[k][0] + m[e][1] * before[k][1] + m[e][2] * before[k][2] + m[e][3];
        EXPECT_NEAR(x[e], want, 1e-12 * (1 + std::fabs(want))) << rational << " " << k;
      }
    }
  }
  // A projective matrix is refused and changes nothing.
  PowerPatch power(1, 1, false, random);
  const GwPoint a = power.At(1, 1);
  const double projective[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0.5, 0, 0, 1}};
  EXPECT_EQ(GwTransformPowerSurface(power.patch, projective), 1);
  EXPECT_EQ(power.At(1, 1).x, a.x);
  EXPECT_EQ(GwTransformPowerSurface(nullptr, m), 1);
  // A planar mark (these patches are always three-dimensional) and a map
  // that overflows a coefficient are refused, and the patch stays whole.
  const double huge[4][4] = {{1e300, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  for (int row = 0; row < 2; ++row) {
    PowerPatch marked(2, 2, false, random);
    if (row == 0) marked.patch->net->rows[1][2].z = DBL_MAX;
    else marked.patch->net->rows[2][1].x = 1e10;
    std::vector<GwPoint> kept;
    for (uint32_t i = 0; i <= 2; ++i)
      for (uint32_t j = 0; j <= 2; ++j) kept.push_back(marked.patch->net->rows[i][j]);
    EXPECT_EQ(GwTransformPowerSurface(marked.patch, row == 0 ? m : huge), 1) << row;
    std::size_t k = 0;
    for (uint32_t i = 0; i <= 2; ++i)
      for (uint32_t j = 0; j <= 2; ++j, ++k) {
        EXPECT_EQ(marked.patch->net->rows[i][j].x, kept[k].x) << row;
        EXPECT_EQ(marked.patch->net->rows[i][j].z, kept[k].z) << row;
      }
  }
}

TEST(GwPowerSurface, BilinearPatchAndTheRationalQuotient) {
  // a00 + a10 u + a01 v + a11 u v.
  GwSurface* patch = GwAllocSurface(1, 1, 1, 1, 3, 3, nullptr);
  const GwPoint a00{1, 2, 3, kGwNonRationalW}, a10{4, 0, 1, kGwNonRationalW}, a01{0, 5, -1, kGwNonRationalW},
      a11{2, -3, 7, kGwNonRationalW};
  patch->net->rows[0][0] = a00, patch->net->rows[1][0] = a10, patch->net->rows[0][1] = a01, patch->net->rows[1][1] = a11;
  GxVector3d data[3][3];
  GxVector3d* rows[3] = {data[0], data[1], data[2]};
  const double u = 0.3, v = -1.5;
  ASSERT_EQ(GwPowerSurfaceDerivatives(patch, u, v, 0, 2, 2, rows), 0);
  EXPECT_DOUBLE_EQ(data[1][0].x, a10.x + a11.x * v);
  EXPECT_DOUBLE_EQ(data[0][1].y, a01.y + a11.y * u);
  EXPECT_EQ(data[1][1].z, a11.z);
  EXPECT_EQ(data[2][0].x, 0.0);
  double point[3];
  ASSERT_EQ(GwPowerSurfacePoint(patch, u, v, point), 0);
  EXPECT_DOUBLE_EQ(point[2], a00.z + a10.z * u + a01.z * v + a11.z * u * v);
  EXPECT_DOUBLE_EQ(data[0][0].z, point[2]);
  // Total order 1: [1][1] cleared, not computed; an order of 6 refused.
  ASSERT_EQ(GwPowerSurfaceDerivatives(patch, u, v, 1, 1, 1, rows), 0);
  EXPECT_EQ(data[1][1].z, 0.0);
  EXPECT_EQ(GwPowerSurfaceDerivatives(patch, u, v, 0, 6, 0, rows), 1);
  EXPECT_EQ(GwPowerSurfacePoint(patch, std::numeric_limits<double>::quiet_NaN(), v, point), 1);

  // A rational bilinear Bezier patch in power form against the B-spline
  // evaluation of the same patch: H00 + (H10 - H00) u + (H01 - H00) v +
  // (H11 - H10 - H01 + H00) u v.
  std::mt19937 random(34117);
  GxContext context(0, 0, 0, 0);
  for (int trial = 0; trial < 10; ++trial) {
    TestSurface bezier = MakeSurface(1, 1, true, true, random);
    bezier.knotsU = bezier.knotsV = {0, 0, 1, 1};
    bezier.points.resize(4);
    bezier.columns = 2;
    bezier.Bind();
    const auto H = [&](int i, int j) { return bezier.At(i, j); };
    const auto combine = [](std::initializer_list<std::pair<double, GwPoint>> terms) {
      GwPoint r{0, 0, 0, 0};
      for (const auto& [f, P] : terms) r.x += f * P.x, r.y += f * P.y, r.z += f * P.z, r.w += f * P.w;
      return r;
    };
    patch->net->rows[0][0] = H(0, 0);
    patch->net->rows[1][0] = combine({{1, H(1, 0)}, {-1, H(0, 0)}});
    patch->net->rows[0][1] = combine({{1, H(0, 1)}, {-1, H(0, 0)}});
    patch->net->rows[1][1] = combine({{1, H(1, 1)}, {-1, H(1, 0)}, {-1, H(0, 1)}, {1, H(0, 0)}});
    GxVector3d expected[3][3];
    GxVector3d* expectedRows[3] = {expected[0], expected[1], expected[2]};
    ASSERT_EQ(GwEvaluateSurfaceDerivatives(&context, &bezier.surface, 0.3, 0.7, 1, 1, 0, 2, 2, expectedRows), 0);
    ASSERT_EQ(GwPowerSurfaceDerivatives(patch, 0.3, 0.7, 0, 2, 2, rows), 0);
    for (int k = 0; k <= 2; ++k)
      for (int l = 0; l <= 2; ++l) {
        const double scale = 1 + std::fabs(expected[k][l].x) + std::fabs(expected[k][l].y) + std::fabs(expected[k][l].z);
        EXPECT_NEAR(data[k][l].x, expected[k][l].x, 1e-11 * scale) << k << l;
        EXPECT_NEAR(data[k][l].z, expected[k][l].z, 1e-11 * scale) << k << l;
      }
  }
  GxFree(patch);
}
