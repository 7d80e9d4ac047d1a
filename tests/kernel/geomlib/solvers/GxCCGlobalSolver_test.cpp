// The curve/curve distance solver over the pieces of both curves'
// evaluation caches, through the curve's curve/curve solve: the nearest
// and farthest pairs of a table of curve pairs agree with dense sampling,
// the points at a distance lie at it, a nearest pair at the end of an
// interval is found from that end, and bad requests answer a status.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "GxTestSolverCurves.h"

namespace {

struct Extremes {
  double nearest = 1e300;
  double farthest = 0.0;
};

Extremes Dense(const GxCurve& c, const GxExtent1d& rc, const GxCurve& d, const GxExtent1d& rd) {
  const int n = 600;
  std::vector<GxVector3d> p(n + 1), q(n + 1);
  for (int i = 0; i <= n; ++i) {
    c.EvaluatePoint(rc.m_dMin + (rc.m_dMax - rc.m_dMin) * i / n, &p[i]);
    d.EvaluatePoint(rd.m_dMin + (rd.m_dMax - rd.m_dMin) * i / n, &q[i]);
  }
  Extremes e;
  for (const GxVector3d& a : p)
    for (const GxVector3d& b : q) {
      const double x = (a - b).Length();
      e.nearest = std::min(e.nearest, x);
      e.farthest = std::max(e.farthest, x);
    }
  return e;
}

}  // namespace

TEST(GxCCGlobalSolver, NearestFarthestAndDistancesOfATableOfPairs) {
  GxQmContext context;
  std::vector<GxVector3d> wavePoints;
  for (int i = 0; i <= 12; ++i) wavePoints.push_back({i * 0.8, 1.5 * std::sin(i * 1.9), 0.2 * std::cos(i * 0.7)});
  std::vector<unsigned long> mults;
  std::vector<double> knots;
  for (int i = 0; i <= 10; ++i) {
    knots.push_back(i / 10.0);
    mults.push_back(i == 0 || i == 10 ? 4 : 1);
  }
  GxBSplineCurve* wave = Spline(&context, 3, wavePoints, mults, knots);
  GxBSplineCurve* slope = Spline(&context, 3, {{0, -3, 1}, {3, -2.5, 1}, {6, -2.8, 1.5}, {9, -3.5, 1}}, {4, 4}, {0, 1});
  GxBSplineCurve* crossing = Spline(&context, 3, {{0, -1, 0}, {3, 2, 0.1}, {6, -2, 0}, {9, 1, 0}}, {4, 4}, {0, 1});
  const double w = std::sqrt(0.5);
  GxBSplineCurve* arc = Spline(&context, 2, {{5, 4, 0}, {5, 6, 0}, {3, 6, 0}}, {3, 3}, {0, 1}, {1, w, 1});
  struct Pair {
    std::string name;
    GxBSplineCurve* c;
    GxBSplineCurve* d;
  };
  const std::vector<Pair> pairs = {
      {"wave and slope apart", wave, slope},
      {"wave and a crossing cubic", wave, crossing},
      {"wave and an arc above it", wave, arc},
      {"slope and arc", slope, arc},
  };
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(pair.name);
    const GxExtent1d rc{0, 1}, rd{0, 1};
    const Extremes dense = Dense(*pair.c, rc, *pair.d, rd);
    GxSolutionArray s;
    ASSERT_EQ(pair.c->SolveCurveCurve({}, *pair.d, {}, 3, 1e-9, nullptr, nullptr, 0, s), kGxSuccess);
    ASSERT_EQ(s.GetCount(), 1u);
    GxVector3d p, q;
    ASSERT_EQ(pair.c->EvaluatePoint(s[0].a.t1, &p), kGxSuccess);
    ASSERT_EQ(pair.d->EvaluatePoint(s[0].a.t2, &q), kGxSuccess);
    EXPECT_NEAR((p - q).Length(), s[0].a.value, 1e-9);
    EXPECT_LE(s[0].a.value, dense.nearest + 1e-9);
    ASSERT_EQ(pair.c->SolveCurveCurve({}, *pair.d, {}, 4, 1e-9, nullptr, nullptr, 0, s), kGxSuccess);
    ASSERT_EQ(s.GetCount(), 1u);
    EXPECT_GE(s[0].a.value, dense.farthest - 1e-9);

    // Chords of the middle length with equal angles to both tangents.
    const double r = 0.5 * (dense.nearest + dense.farthest);
    ASSERT_EQ(pair.c->SolveCurveCurve({}, *pair.d, {}, 6, 1e-9, &r, nullptr, 1, s), kGxSuccess);
    for (uint32_t k = 0; k < s.GetCount(); ++k) {
      ASSERT_EQ(pair.c->EvaluatePoint(s[k].a.t1, &p), kGxSuccess);
      ASSERT_EQ(pair.d->EvaluatePoint(s[k].a.t2, &q), kGxSuccess);
      EXPECT_NEAR((p - q).Length(), r, 1e-8);
    }
  }

  // The nearest pair of two parts: at the end of the first part.
  GxSolutionArray s;
  const GxExtent1d part{0.0, 0.2};
  ASSERT_EQ(slope->SolveCurveCurve(part, *arc, {}, 3, 1e-9, nullptr, nullptr, 0, s), kGxSuccess);
  ASSERT_EQ(s.GetCount(), 1u);
  EXPECT_LE(s[0].a.value, Dense(*slope, part, *arc, {0, 1}).nearest + 1e-9);
  EXPECT_NEAR(s[0].a.t1, 0.2, 1e-9);

  // A bound keeps only the pairs nearer than it.
  const double bound = 0.1;
  ASSERT_EQ(slope->SolveCurveCurve({}, *arc, {}, 3, 1e-9, &bound, nullptr, 0, s), kGxSuccess);
  EXPECT_EQ(s.GetCount(), 0u);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(slope->SolveCurveCurve({}, *arc, {}, 3, nan, nullptr, nullptr, 0, s), kGxBadArgument);
  EXPECT_EQ(slope->SolveCurveCurve({}, *arc, {}, 6, 1e-9, nullptr, nullptr, 1, s), kGxOutOfMemory);
  EXPECT_EQ(slope->SolveCurveCurve({}, *arc, {}, 13, 1e-9, nullptr, nullptr, 0, s), kGxBadArgument);
  EXPECT_EQ(s.GetCount(), 0u);
  delete wave;
  delete slope;
  delete crossing;
  delete arc;
}
