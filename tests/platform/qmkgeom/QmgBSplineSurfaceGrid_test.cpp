// The grid evaluation of B-spline surfaces: every point (and every pair
// of first partials, every table of order 1) the evaluation's to the bit, whatever the degrees,
// weights, knots, parameter maps (scaled, reversed) and exchange of the
// parameters; a grid reaching beyond the knot range answers as the
// evaluation of its points does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "qmkgeom/QmgBSplineSurface.h"

namespace {

// Bitwise equality (the grid must not differ even in the last place).
bool Same(const QmgVector3d& a, const QmgVector3d& b) {
  return std::memcmp(&a.m_dX, &b.m_dX, sizeof(double)) == 0 && std::memcmp(&a.m_dY, &b.m_dY, sizeof(double)) == 0 &&
         std::memcmp(&a.m_dZ, &b.m_dZ, sizeof(double)) == 0;
}

// A net of (p + 4) x (q + 3) points over uneven clamped knots, the first
// interior knot of each direction doubled from degree 2 on.
QmgCountedPtr<QmgBSplineSurface> MakeSurface(uint32_t p, uint32_t q, bool rational) {
  auto knots = [](uint32_t degree, uint32_t count) {
    std::vector<double> u(degree + 1, 0.0);
    double x = 0.0;
    for (uint32_t i = 0; i + 2 * (degree + 1) < count + degree + 1; ++i) {
      if (!(i == 1 && degree >= 2)) x += 0.4 + 0.3 * ((i * 7) % 5);
      u.push_back(x);
    }
    u.insert(u.end(), degree + 1, x + 0.9);
    return u;
  };
  const uint32_t ns = p + 4, nt = q + 3;
  const std::vector<double> u = knots(p, ns), v = knots(q, nt);
  std::vector<QmgVector3d> points;
  std::vector<double> weights;
  for (uint32_t i = 0; i < ns; ++i)
    for (uint32_t j = 0; j < nt; ++j) {
      points.emplace_back(i + 0.3 * std::sin(1.7 * j), j - 0.2 * std::cos(i), std::sin(0.9 * i) * std::cos(0.6 * j));
      weights.push_back(0.5 + 0.3 * ((i * 3 + j * 5) % 7));
    }
  QmgCountedPtr<QmgBSplineSurface> s;
  EXPECT_EQ(QmgBSplineSurface::CreateWithFullKnots(p, q, ns, nt, u.data(), v.data(), points.data(),
                                                   rational ? weights.data() : nullptr, &s),
            0u);
  return s;
}

// The parameters of an even grid of n cells over [lo, hi].
std::vector<double> Lines(double lo, double hi, int n) {
  std::vector<double> x;
  for (int i = 0; i <= n; ++i) x.push_back(lo + (hi - lo) / n * i);
  return x;
}

// The grid of the lists against Evaluate at their pairs; with a count of
// point evaluations, none made by the grid.
void ExpectGridIsEvaluation(const QmgSurface& s, const std::vector<double>& u, const std::vector<double>& v,
                            const std::string& what, const int* evaluations = nullptr) {
  std::vector<QmgVector3d> grid(u.size() * v.size());
  ASSERT_EQ(s.EvaluateGrid(u.data(), static_cast<uint32_t>(u.size()), v.data(), static_cast<uint32_t>(v.size()),
                           grid.data()),
            0u)
      << what;
  if (evaluations != nullptr) {
    EXPECT_EQ(*evaluations, 0) << what;
  }
  int differ = 0;
  for (size_t i = 0; i < u.size(); ++i)
    for (size_t j = 0; j < v.size(); ++j) {
      QmgVector3d p;
      ASSERT_EQ(s.Evaluate(QmgVector2d(u[i], v[j]), &p), 0u) << what;
      if (!Same(p, grid[i * v.size() + j])) ++differ;
    }
  EXPECT_EQ(differ, 0) << what;
}

void ExpectGridIsEvaluation(const QmgSurface& s, const QmgDomain& d, int nu, int nv, const std::string& what) {
  ExpectGridIsEvaluation(s, Lines(d.m_min.m_dX, d.m_max.m_dX, nu), Lines(d.m_min.m_dY, d.m_max.m_dY, nv), what);
}

// The check on every surface of the table: degrees 1 to 7 each way,
// without and with weights.
template <typename Check>
void ForEachTableSurface(Check check) {
  for (uint32_t p : {1u, 2u, 3u, 5u, 7u})
    for (uint32_t q : {1u, 3u, 4u, 6u})
      for (bool rational : {false, true}) {
        const std::string what =
            "degrees " + std::to_string(p) + " x " + std::to_string(q) + (rational ? ", rational" : "");
        QmgCountedPtr<QmgBSplineSurface> s = MakeSurface(p, q, rational);
        ASSERT_TRUE(s) << what;
        check(*s, what);
      }
}

TEST(QmgBSplineSurfaceGrid, EveryPointIsTheEvaluationsToTheBit) {
  ForEachTableSurface([](const QmgBSplineSurface& s, const std::string& what) {
    // The whole domain on a grid whose lines fall on knots and between
    // them, and a part of it.
    ExpectGridIsEvaluation(s, s.GetDomain(), 17, 11, what);
    QmgDomain part = s.GetDomain();
    part.m_min.m_dX += 0.3;
    part.m_max.m_dY -= 0.45;
    ExpectGridIsEvaluation(s, part, 6, 9, what + ", part of the domain");
    // Lists out of order, repeated, on both sides of knots.
    const QmgDomain d = s.GetDomain();
    const double mu = 0.5 * (d.m_min.m_dX + d.m_max.m_dX), mv = 0.5 * (d.m_min.m_dY + d.m_max.m_dY);
    ExpectGridIsEvaluation(s, {d.m_max.m_dX, mu, d.m_min.m_dX, mu, 0.4 * mu}, {mv, d.m_min.m_dY, 1.7 * mv, d.m_max.m_dY},
                           what + ", lists");
  });
}

TEST(QmgBSplineSurfaceGrid, MapsAndExchangedParametersKeepThePoints) {
  for (bool rational : {false, true}) {
    const std::string what = rational ? "rational" : "non-rational";
    QmgCountedPtr<QmgBSplineSurface> s = MakeSurface(3, 2, rational);
    ASSERT_TRUE(s);
    // Reversed u, scaled v.
    ASSERT_EQ(s->SetParameterMaps(-2.0, 1.5, 0.25, -0.5), 0u) << what;
    ExpectGridIsEvaluation(*s, s->GetDomain(), 13, 8, what + ", maps");
    s->SwapParameters();
    ExpectGridIsEvaluation(*s, s->GetDomain(), 13, 8, what + ", maps, exchanged");
  }
}

TEST(QmgBSplineSurfaceGrid, BeyondTheKnotRangeAnswersAsTheEvaluation) {
  QmgCountedPtr<QmgBSplineSurface> s = MakeSurface(3, 3, true);
  ASSERT_TRUE(s);
  QmgDomain beyond = s->GetDomain();
  beyond.m_max.m_dX += 0.5;
  QmgVector3d p;
  const uint32_t expected = s->Evaluate(QmgVector2d(beyond.m_max.m_dX, beyond.m_min.m_dY), &p);
  ASSERT_NE(expected, 0u);
  std::vector<QmgVector3d> grid(5 * 5);
  const std::vector<double> u = Lines(beyond.m_min.m_dX, beyond.m_max.m_dX, 4),
                            v = Lines(beyond.m_min.m_dY, beyond.m_max.m_dY, 4);
  EXPECT_EQ(s->EvaluateGrid(u.data(), 5, v.data(), 5, grid.data()), expected);
  // Within the evaluation's allowance of 1e-9 of the range the points are
  // clamped onto it, as the evaluation clamps them.
  QmgDomain touching = s->GetDomain();
  touching.m_max.m_dX += 1e-10 * (touching.m_max.m_dX - touching.m_min.m_dX);
  ExpectGridIsEvaluation(*s, touching, 4, 4, "within the allowance");
  EXPECT_NE(s->EvaluateGrid(nullptr, 5, v.data(), 5, grid.data()), 0u);
}

// A copy of a B-spline surface that counts its point evaluations, to tell
// the grid's own path from the point-by-point one.
class CountingSurface : public QmgBSplineSurface {
 public:
  explicit CountingSurface(const QmgBSplineSurface& s) : QmgBSplineSurface(s) {}
  uint32_t EvaluateOwn(double s, double t, uint32_t order, QmgVector3d* out, bool sSide,
                       bool tSide) const override {
    ++m_evaluations;
    return QmgBSplineSurface::EvaluateOwn(s, t, order, out, sSide, tSide);
  }
  mutable int m_evaluations = 0;
};

// The check on a counting copy of a plain surface of degrees 3 x 2, without
// and with weights, its parameters as they are and exchanged; with maps,
// its u reversed and its v scaled first.
template <typename Check>
void ForEachCountingSurface(bool maps, Check check) {
  for (bool rational : {false, true})
    for (bool swapped : {false, true}) {
      const std::string what = std::string(rational ? "rational" : "non-rational") + (swapped ? ", exchanged" : "");
      QmgCountedPtr<QmgBSplineSurface> base = MakeSurface(3, 2, rational);
      ASSERT_TRUE(base) << what;
      CountingSurface s(*base);
      if (maps) {
        ASSERT_EQ(s.SetParameterMaps(-2.0, 1.5, 0.25, -0.5), 0u) << what;
      }
      if (swapped) s.SwapParameters();
      check(s, what);
    }
}

// The plain cases take the grid's own path and still equal the evaluation.
TEST(QmgBSplineSurfaceGrid, PlainSurfacesAreSummedRowByRowNotPointByPoint) {
  ForEachCountingSurface(false, [](const CountingSurface& s, const std::string& what) {
    const QmgDomain d = s.GetDomain();
    ExpectGridIsEvaluation(s, Lines(d.m_min.m_dX, d.m_max.m_dX, 9), Lines(d.m_min.m_dY, d.m_max.m_dY, 7), what,
                           &s.m_evaluations);
  });
}

// The degrees of swept and blended surfaces (up to 12 in one direction)
// and grids whose lines' bases outgrow the evaluation's buffers on the
// stack: still the grid's own path, and still the evaluation's points.
TEST(QmgBSplineSurfaceGrid, HighDegreesAndLargeGridsAreTheEvaluationsToTheBit) {
  struct Case {
    uint32_t p, q;
    int nu, nv;
  };
  const Case cases[] = {{12, 3, 17, 11}, {3, 12, 9, 14}, {11, 8, 10, 10}, {9, 10, 7, 12},
                        {12, 11, 120, 90}, {4, 3, 300, 20}, {2, 5, 6, 400}};
  for (const Case& c : cases)
    for (bool rational : {false, true}) {
      const std::string what = "degrees " + std::to_string(c.p) + " x " + std::to_string(c.q) + ", grid " +
                               std::to_string(c.nu) + " x " + std::to_string(c.nv) + (rational ? ", rational" : "");
      QmgCountedPtr<QmgBSplineSurface> base = MakeSurface(c.p, c.q, rational);
      ASSERT_TRUE(base) << what;
      CountingSurface s(*base);
      const QmgDomain d = s.GetDomain();
      const std::vector<double> u = Lines(d.m_min.m_dX, d.m_max.m_dX, c.nu);
      const std::vector<double> v = Lines(d.m_min.m_dY, d.m_max.m_dY, c.nv);
      ExpectGridIsEvaluation(s, u, v, what, &s.m_evaluations);
      s.SwapParameters();
      ExpectGridIsEvaluation(s, v, u, what + ", exchanged");
    }
}

// The grid's partials, and its table of order 1, against
// EvaluateDerivativesAt at order 1 at their pairs (entry 2 dS/du, entry 1
// dS/dv; the table all four entries).
void ExpectPartialsAreEvaluation(const QmgSurface& s, const std::vector<double>& u, const std::vector<double>& v,
                                 const std::string& what) {
  std::vector<QmgVector3d> su(u.size() * v.size()), sv(su.size()), table(4 * su.size());
  ASSERT_EQ(s.EvaluateGridPartials(u.data(), static_cast<uint32_t>(u.size()), v.data(),
                                   static_cast<uint32_t>(v.size()), su.data(), sv.data()),
            0u)
      << what;
  ASSERT_EQ(s.EvaluateGridFirstOrder(u.data(), static_cast<uint32_t>(u.size()), v.data(),
                                     static_cast<uint32_t>(v.size()), table.data()),
            0u)
      << what;
  int differ = 0, differInTable = 0;
  for (size_t i = 0; i < u.size(); ++i)
    for (size_t j = 0; j < v.size(); ++j) {
      QmgVector3d d[4];
      ASSERT_EQ(s.EvaluateDerivativesAt(QmgVector2d(u[i], v[j]), 1, nullptr, 0, d), 0u) << what;
      if (!Same(d[2], su[i * v.size() + j]) || !Same(d[1], sv[i * v.size() + j])) ++differ;
      for (size_t k = 0; k < 4; ++k)
        if (!Same(d[k], table[(i * v.size() + j) * 4 + k])) ++differInTable;
    }
  EXPECT_EQ(differ, 0) << what;
  EXPECT_EQ(differInTable, 0) << what;
}

TEST(QmgBSplineSurfaceGrid, PartialsAreTheEvaluationsToTheBit) {
  ForEachTableSurface([](const QmgBSplineSurface& s, const std::string& what) {
    const QmgDomain d = s.GetDomain();
    // Lines on knots and between them (the partials jump at a doubled
    // knot: both take the same side), and lists out of order.
    ExpectPartialsAreEvaluation(s, Lines(d.m_min.m_dX, d.m_max.m_dX, 17), Lines(d.m_min.m_dY, d.m_max.m_dY, 11), what);
    const double mu = 0.5 * (d.m_min.m_dX + d.m_max.m_dX), mv = 0.5 * (d.m_min.m_dY + d.m_max.m_dY);
    ExpectPartialsAreEvaluation(s, {d.m_max.m_dX, mu, d.m_min.m_dX, mu, 0.4 * mu},
                                {mv, d.m_min.m_dY, 1.7 * mv, d.m_max.m_dY}, what + ", lists");
  });
}

// Scaled and reversed maps scale the partials and turn the side taken at
// a knot; exchanged parameters exchange them. The plain cases take the
// grid's own path.
TEST(QmgBSplineSurfaceGrid, PartialsKeepMapsAndExchangedParameters) {
  ForEachCountingSurface(true, [](const CountingSurface& s, const std::string& what) {
    const QmgDomain d = s.GetDomain();
    const std::vector<double> u = Lines(d.m_min.m_dX, d.m_max.m_dX, 13), v = Lines(d.m_min.m_dY, d.m_max.m_dY, 8);
    std::vector<QmgVector3d> su(u.size() * v.size()), sv(su.size());
    ASSERT_EQ(s.EvaluateGridPartials(u.data(), static_cast<uint32_t>(u.size()), v.data(),
                                     static_cast<uint32_t>(v.size()), su.data(), sv.data()),
              0u)
        << what;
    std::vector<QmgVector3d> table(4 * su.size());
    ASSERT_EQ(s.EvaluateGridFirstOrder(u.data(), static_cast<uint32_t>(u.size()), v.data(),
                                       static_cast<uint32_t>(v.size()), table.data()),
              0u)
        << what;
    EXPECT_EQ(s.m_evaluations, 0) << what;
    ExpectPartialsAreEvaluation(s, u, v, what);
  });
}

TEST(QmgBSplineSurfaceGrid, PartialsBeyondTheKnotRangeAnswerAsTheEvaluation) {
  QmgCountedPtr<QmgBSplineSurface> s = MakeSurface(3, 3, true);
  ASSERT_TRUE(s);
  QmgDomain beyond = s->GetDomain();
  beyond.m_max.m_dY += 0.5;
  QmgVector3d d[4];
  const uint32_t expected = s->EvaluateDerivativesAt(QmgVector2d(beyond.m_min.m_dX, beyond.m_max.m_dY), 1, nullptr, 0, d);
  ASSERT_NE(expected, 0u);
  const std::vector<double> u = Lines(beyond.m_min.m_dX, beyond.m_max.m_dX, 4),
                            v = Lines(beyond.m_min.m_dY, beyond.m_max.m_dY, 4);
  std::vector<QmgVector3d> su(5 * 5), sv(5 * 5);
  EXPECT_EQ(s->EvaluateGridPartials(u.data(), 5, v.data(), 5, su.data(), sv.data()), expected);
  EXPECT_NE(s->EvaluateGridPartials(u.data(), 5, v.data(), 5, su.data(), nullptr), 0u);
  std::vector<QmgVector3d> table(4 * 5 * 5);
  EXPECT_EQ(s->EvaluateGridFirstOrder(u.data(), 5, v.data(), 5, table.data()), expected);
  EXPECT_NE(s->EvaluateGridFirstOrder(u.data(), 5, v.data(), 5, nullptr), 0u);
}

// The grid's table of order 2 against EvaluateDerivativesAt at order 2 at
// its pairs, each line from the side that follows it and the last of each
// list from the side before it.
void ExpectSecondPartialsAreEvaluation(const QmgSurface& s, const std::vector<double>& u, const std::vector<double>& v,
                                       const std::string& what) {
  std::vector<QmgVector3d> table(u.size() * v.size() * 9);
  ASSERT_EQ(s.EvaluateGridSecondPartials(u.data(), static_cast<uint32_t>(u.size()), v.data(),
                                         static_cast<uint32_t>(v.size()), table.data()),
            0u)
      << what;
  int differ = 0;
  for (size_t i = 0; i < u.size(); ++i)
    for (size_t j = 0; j < v.size(); ++j) {
      QmgVector3d d[9];
      ASSERT_EQ(s.EvaluateDerivativesAt(QmgVector2d(u[i], v[j]), 2, nullptr, 0, d, i + 1 < u.size(), j + 1 < v.size()),
                0u)
          << what;
      for (int k = 0; k < 9; ++k)
        if (!Same(d[k], table[(i * v.size() + j) * 9 + k])) ++differ;
    }
  EXPECT_EQ(differ, 0) << what;
}

// The surface's distinct knots inside its domain along u (or v), both
// ends included: lines on the knots, where the second partials jump.
std::vector<double> KnotLines(const QmgBSplineSurface& s, bool alongU) {
  QmgArray<double> uKnots, vKnots;
  EXPECT_EQ(s.GetDefinition(nullptr, nullptr, &uKnots, &vKnots, nullptr, nullptr, nullptr, nullptr), 0u);
  const QmgArray<double>& knots = alongU ? uKnots : vKnots;
  std::vector<double> x;
  for (uint32_t k = 0; k < knots.Count(); ++k)
    if (x.empty() || knots[k] != x.back()) x.push_back(knots[k]);
  return x;
}

TEST(QmgBSplineSurfaceGrid, SecondPartialsAreTheEvaluationsToTheBit) {
  ForEachTableSurface([](const QmgBSplineSurface& s, const std::string& what) {
    const QmgDomain d = s.GetDomain();
    // Lines between knots, lines on every knot (each from the span that
    // follows it, the last from the one before), and lists out of order.
    ExpectSecondPartialsAreEvaluation(s, Lines(d.m_min.m_dX, d.m_max.m_dX, 17), Lines(d.m_min.m_dY, d.m_max.m_dY, 11),
                                      what);
    ExpectSecondPartialsAreEvaluation(s, KnotLines(s, true), KnotLines(s, false), what + ", on the knots");
    const double mu = 0.5 * (d.m_min.m_dX + d.m_max.m_dX), mv = 0.5 * (d.m_min.m_dY + d.m_max.m_dY);
    ExpectSecondPartialsAreEvaluation(s, {d.m_max.m_dX, mu, d.m_min.m_dX, mu, 0.4 * mu},
                                      {mv, d.m_min.m_dY, 1.7 * mv, d.m_max.m_dY}, what + ", lists");
  });
}

// Scaled and reversed maps scale the partials and turn the side taken at
// a knot; exchanged parameters exchange them. The plain cases take the
// grid's own path.
TEST(QmgBSplineSurfaceGrid, SecondPartialsKeepMapsAndExchangedParameters) {
  ForEachCountingSurface(true, [](const CountingSurface& s, const std::string& what) {
    const QmgDomain d = s.GetDomain();
    for (const auto& [u, v] : {std::make_pair(Lines(d.m_min.m_dX, d.m_max.m_dX, 13), Lines(d.m_min.m_dY, d.m_max.m_dY, 8)),
                               std::make_pair(Lines(d.m_min.m_dX, d.m_max.m_dX, 4), Lines(d.m_min.m_dY, d.m_max.m_dY, 1))}) {
      std::vector<QmgVector3d> table(u.size() * v.size() * 9);
      s.m_evaluations = 0;
      ASSERT_EQ(s.EvaluateGridSecondPartials(u.data(), static_cast<uint32_t>(u.size()), v.data(),
                                             static_cast<uint32_t>(v.size()), table.data()),
                0u)
          << what;
      EXPECT_EQ(s.m_evaluations, 0) << what;
      ExpectSecondPartialsAreEvaluation(s, u, v, what);
    }
  });
}

TEST(QmgBSplineSurfaceGrid, SecondPartialsBeyondTheKnotRangeAnswerAsTheEvaluation) {
  QmgCountedPtr<QmgBSplineSurface> s = MakeSurface(3, 3, true);
  ASSERT_TRUE(s);
  QmgDomain beyond = s->GetDomain();
  beyond.m_max.m_dX += 0.5;
  QmgVector3d d[9];
  const uint32_t expected =
      s->EvaluateDerivativesAt(QmgVector2d(beyond.m_max.m_dX, beyond.m_min.m_dY), 2, nullptr, 0, d, false, true);
  ASSERT_NE(expected, 0u);
  const std::vector<double> u = Lines(beyond.m_min.m_dX, beyond.m_max.m_dX, 4),
                            v = Lines(beyond.m_min.m_dY, beyond.m_max.m_dY, 4);
  std::vector<QmgVector3d> table(5 * 5 * 9);
  EXPECT_EQ(s->EvaluateGridSecondPartials(u.data(), 5, v.data(), 5, table.data()), expected);
  EXPECT_NE(s->EvaluateGridSecondPartials(u.data(), 5, v.data(), 5, nullptr), 0u);
}

}  // namespace
