// The point/curve solver over the pieces of a curve's evaluation cache,
// through the curve's point solve: nearest, farthest, every foot and the
// points at a distance agree with dense sampling on a table of curves and
// points; an arc about the point is one range; the interval, the
// tolerance of type 0 and bad requests are honoured.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/cache/GxCache.h"
#include "geomlib/cache/GxCurveCache.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "GxTestSolverCurves.h"
#include "geomlib/curves/GxLine.h"

namespace {

// A quarter of the unit circle about the origin as a rational quadratic.
GxBSplineCurve* QuarterCircle(GxContext* context) {
  const double w = std::sqrt(0.5);
  return Spline(context, 2, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {3, 3}, {0.0, 1.0}, {1.0, w, 1.0});
}

struct Samples {
  std::vector<double> t;
  std::vector<double> d;
};

Samples Dense(const GxCurve& curve, const GxExtent1d& range, const GxVector3d& point) {
  Samples s;
  const int n = 20000;
  for (int i = 0; i <= n; ++i) {
    const double t = range.m_dMin + (range.m_dMax - range.m_dMin) * i / n;
    GxVector3d c;
    curve.EvaluatePoint(t, &c);
    s.t.push_back(t);
    s.d.push_back((c - point).Length());
  }
  return s;
}

struct Case {
  std::string name;
  GxBSplineCurve* curve;
  std::vector<GxVector3d> points;
  // The parameter of a corner (none: outside the curve).
  double corner = -1.0;
};

}  // namespace

TEST(GxCPGlobalSolver, NearestFarthestFeetAndDistancesAgreeWithDenseSampling) {
  GxQmContext context;
  GxBSplineCurve* cusp = Spline(&context, 3, {{0, 0, 0}, {1, 1, 0}, {2, 1.5, 0}, {3, 3, 0}, {4, 1.5, 0}, {5, 1, 0},
                                              {6, 0, 0}},
                                {4, 3, 4}, {0.0, 0.5, 1.0});
  std::vector<GxVector3d> wavePoints;
  for (int i = 0; i <= 18; ++i) wavePoints.push_back({i * 0.785, 1.3 * std::sin(i * 0.785 - 0.2), 0.1 * i});
  std::vector<unsigned long> waveMults;
  std::vector<double> waveKnots;
  for (int i = 0; i <= 16; ++i) {
    waveKnots.push_back(i);
    waveMults.push_back(i == 0 || i == 16 ? 4 : 1);
  }
  GxBSplineCurve* wave = Spline(&context, 3, wavePoints, waveMults, waveKnots);
  GxBSplineCurve* rational = Spline(&context, 2, {{1, 0, 0}, {1, 1, 1}, {0, 1, 0}, {-1, 1, 1}, {-1, 0, 2}},
                                    {3, 2, 3}, {0.0, 0.5, 1.0}, {1.0, 0.5, 1.0, 2.0, 1.0});
  const GxVector3d far{100, 50, 20};
  const std::vector<Case> cases = {
      {"cusp", cusp, {{3, 3.5, 0}, {3, 2.9, 0}, {2.5, 2.2, 0.1}, {-1, -0.5, 0}, {7, -0.2, 0}, {6, 0, 0}, far}, 0.5},
      {"wave", wave, {{3, 0, 0.5}, {7, 0.3, 0}, {-2, 0, 0}, {20, 0, 0}, {6, -20, 0}, far}},
      {"rational", rational, {{0, 0, 0}, {0.5, 0.5, 0.5}, {2, 0, 0}, {-1, -1, 2}, far}, 0.5},
  };
  for (const Case& c : cases) {
    GxExtent1d range;
    c.curve->GetNaturalInterval(&range);
    for (const GxVector3d& point : c.points) {
      const Samples dense = Dense(*c.curve, range, point);
      double lo = 1e300, hi = 0.0;
      for (double d : dense.d) lo = std::min(lo, d), hi = std::max(hi, d);
      const std::string where = c.name + " from (" + std::to_string(point.x) + ", " + std::to_string(point.y) +
                                ", " + std::to_string(point.z) + ")";
      GxSolutionArray s;
      ASSERT_EQ(c.curve->SolvePointDistance(range, 3, point, 1e-10, nullptr, nullptr, 0, s), kGxSuccess) << where;
      ASSERT_EQ(s.GetCount(), 1u) << where;
      EXPECT_LE(s[0].a.value, lo + 1e-9) << where;
      ASSERT_EQ(c.curve->SolvePointDistance(range, 4, point, 1e-10, nullptr, nullptr, 0, s), kGxSuccess) << where;
      ASSERT_EQ(s.GetCount(), 1u) << where;
      EXPECT_GE(s[0].a.value, hi - 1e-9) << where;

      // Every clear interior extremum of the sampled distance away from a
      // corner is a foot.
      ASSERT_EQ(c.curve->SolvePointDistance(range, 5, point, 1e-10, nullptr, nullptr, 1, s), kGxSuccess) << where;
      const size_t w = 20;
      for (size_t i = w; i + w < dense.d.size(); ++i) {
        if (std::fabs(dense.t[i] - c.corner) < 1e-3) continue;
        bool minimum = dense.d[i] < dense.d[i - w] - 1e-9 && dense.d[i] < dense.d[i + w] - 1e-9;
        bool maximum = dense.d[i] > dense.d[i - w] + 1e-9 && dense.d[i] > dense.d[i + w] + 1e-9;
        for (size_t j = i - w; j <= i + w; ++j) {
          minimum = minimum && dense.d[i] <= dense.d[j];
          maximum = maximum && dense.d[i] >= dense.d[j];
        }
        if (!minimum && !maximum) continue;
        bool found = false;
        for (uint32_t k = 0; k < s.GetCount() && !found; ++k) found = std::fabs(s[k].a.t1 - dense.t[i]) < 1e-3;
        EXPECT_TRUE(found) << where << " foot near " << dense.t[i];
      }

      // The points at the middle distance: one per crossing of the samples.
      if (hi > 50.0) continue;
      const double r = 0.5 * (lo + hi);
      size_t crossings = 0;
      for (size_t i = 0; i + 1 < dense.d.size(); ++i)
        if ((dense.d[i] < r) != (dense.d[i + 1] < r)) ++crossings;
      ASSERT_EQ(c.curve->SolvePointDistance(range, 6, point, 1e-10, &r, nullptr, 1, s), kGxSuccess) << where;
      EXPECT_EQ(s.GetCount(), crossings) << where;
      for (uint32_t k = 0; k < s.GetCount(); ++k) EXPECT_NEAR(s[k].a.value, r, 1e-8) << where;
    }
  }
  delete cusp;
  delete wave;
  delete rational;
}

TEST(GxCPGlobalSolver, AnArcAboutThePointIsOneRange) {
  GxQmContext context;
  GxBSplineCurve* arc = QuarterCircle(&context);
  GxSolutionArray s;
  ASSERT_EQ(arc->SolvePointDistance({}, 4, {0, 0, 0}, 1e-9, nullptr, nullptr, 1, s), kGxSuccess);
  ASSERT_EQ(s.GetCount(), 1u);
  EXPECT_EQ(s[0].kind, kGxSolutionRange);
  EXPECT_NEAR(s[0].a.t1, 0.0, 1e-12);
  EXPECT_NEAR(s[0].b.t1, 1.0, 1e-12);
  EXPECT_NEAR(s[0].a.value, 1.0, 1e-12);
  delete arc;
}

TEST(GxCPGlobalSolver, IntervalToleranceAndBadRequests) {
  GxQmContext context;
  GxBSplineCurve* cubic = Spline(&context, 3, {{0, 0, 0}, {1, 2, 0}, {2, -2, 0}, {3, 0, 0}}, {4, 4}, {0.0, 1.0});
  GxSolutionArray s;
  // Within a part of the curve, the nearest point of that part.
  const GxExtent1d part{0.6, 0.9};
  const GxVector3d point{0.5, 0.6, 0.0};
  ASSERT_EQ(cubic->SolvePointDistance(part, 3, point, 1e-10, nullptr, nullptr, 0, s), kGxSuccess);
  ASSERT_EQ(s.GetCount(), 1u);
  EXPECT_GE(s[0].a.t1, part.m_dMin);
  EXPECT_LE(s[0].a.t1, part.m_dMax);
  const Samples dense = Dense(*cubic, part, point);
  double lo = 1e300;
  for (double d : dense.d) lo = std::min(lo, d);
  EXPECT_LE(s[0].a.value, lo + 1e-9);

  // Type 0: only points within the tolerance.
  GxVector3d on;
  ASSERT_EQ(cubic->EvaluatePoint(0.3, &on), kGxSuccess);
  ASSERT_EQ(cubic->SolvePointDistance({}, 0, on + GxVector3d{0, 0, 1e-3}, 1e-6, nullptr, nullptr, 0, s), kGxSuccess);
  EXPECT_EQ(s.GetCount(), 0u);
  ASSERT_EQ(cubic->SolvePointDistance({}, 0, on, 1e-6, nullptr, nullptr, 0, s), kGxSuccess);
  ASSERT_EQ(s.GetCount(), 1u);
  EXPECT_NEAR(s[0].a.t1, 0.3, 1e-9);

  // A bound keeps only the points nearer than it.
  const double bound = 0.01;
  ASSERT_EQ(cubic->SolvePointDistance({}, 3, {5, 5, 5}, 1e-10, &bound, nullptr, 0, s), kGxSuccess);
  EXPECT_EQ(s.GetCount(), 0u);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(cubic->SolvePointDistance({}, 3, {nan, 0, 0}, 1e-10, nullptr, nullptr, 0, s), kGxBadArgument);
  EXPECT_EQ(s.GetCount(), 0u);
  EXPECT_EQ(cubic->SolvePointDistance({}, 3, {0, 0, 0}, nan, nullptr, nullptr, 0, s), kGxBadArgument);
  EXPECT_EQ(cubic->SolvePointDistance({}, 6, {0, 0, 0}, 1e-10, nullptr, nullptr, 0, s), kGxOutOfMemory);
  EXPECT_EQ(cubic->SolvePointDistance({}, 3, {0, 0, 0}, 1e-10, &nan, nullptr, 0, s), kGxBadArgument);
  // The sight-line types need their directions.
  EXPECT_EQ(cubic->SolvePointDistance({}, 11, {0, 0, 0}, 1e-10, nullptr, nullptr, 0, s), kGxOutOfMemory);
  EXPECT_EQ(s.GetCount(), 0u);
  delete cubic;
}

TEST(GxCPGlobalSolver, TheCacheAnswersByTheAnalyticFormOfItsCurve) {
  GxQmContext context;
  GxBSplineCurve* arc = QuarterCircle(&context);
  GxBSplineCurve* straight = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateLine(&context, 3, {0, 0, 0}, {2, 1, 0}, straight), kGxSuccess);
  GxBSplineCurve* cubic = Spline(&context, 3, {{0, 0, 0}, {1, 2, 0}, {2, -2, 0}, {3, 0, 0}}, {4, 4}, {0.0, 1.0});
  GxCurveCacheEntry* entry = nullptr;
  GxCurveCache* cache = nullptr;
  ASSERT_EQ(GxCurveCache::GetForCurve(arc, &entry, &cache), kGxSuccess);
  GxCurve* form = cache->GetAnalyticCurve();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(cache->GetAnalyticCurve(), form);
  ASSERT_EQ(GxCurveCache::GetForCurve(straight, &entry, &cache), kGxSuccess);
  ASSERT_NE(cache->GetAnalyticCurve(), nullptr);
  EXPECT_TRUE(cache->GetAnalyticCurve()->IsKindOf(kGxClassLine));
  ASSERT_EQ(GxCurveCache::GetForCurve(cubic, &entry, &cache), kGxSuccess);
  EXPECT_EQ(cache->GetAnalyticCurve(), nullptr);

  // The arc's closed form gives the nearest point in the arc's own
  // parameters.
  for (const GxVector3d& point : {GxVector3d{2, 2, 0}, GxVector3d{0.3, 0.1, 1}, GxVector3d{-1, 3, 0}}) {
    GxSolutionArray s;
    ASSERT_EQ(arc->SolvePointDistance({}, 3, point, 1e-10, nullptr, nullptr, 0, s), kGxSuccess);
    ASSERT_EQ(s.GetCount(), 1u);
    GxVector3d c;
    ASSERT_EQ(arc->EvaluatePoint(s[0].a.t1, &c), kGxSuccess);
    EXPECT_NEAR((c - point).Length(), s[0].a.value, 1e-12);
    const Samples dense = Dense(*arc, {0.0, 1.0}, point);
    double lo = 1e300;
    for (double d : dense.d) lo = std::min(lo, d);
    EXPECT_LE(s[0].a.value, lo + 1e-9);
  }
  delete arc;
  delete straight;
  delete cubic;
}

// Points on a circle's B-spline form, or beside it, within a few
// microradians of a joint of its arcs (and of its seam): the nearest point
// is the point's own foot, not the joint (the closed form once snapped the
// point's angle to a joint within 1.4 microradians).
TEST(GxCPGlobalSolver, PointsBesideTheJointsOfACirclesArcsHaveTheirOwnFeet) {
  GxQmContext context;
  constexpr double kDeg = 3.14159265358979323846 / 180.0;
  struct Circle {
    const char* name;
    double frame[9];  // centre, first and second axes
    double radius, sweep;
  };
  const Circle circles[] = {
      {"unit circle in the xz plane", {2, 0, 0, 1, 0, 0, 0, 0, 1}, 1.0, 360.0},
      {"circle of radius 100", {1, -2, 3, 0, 1, 0, -1, 0, 0}, 100.0, 360.0},
      {"half circle", {0, 0, 0, 1, 0, 0, 0, 1, 0}, 2.0, 180.0},
  };
  for (const Circle& c : circles) {
    GxBSplineCurve* curve = nullptr;
    ASSERT_EQ(GxBSplineCurve::CreateCircularArc(&context, 3, c.frame, c.radius, 0.0, c.sweep, 0, curve), kGxSuccess);
    ASSERT_NE(curve, nullptr);
    GxExtent1d range;
    curve->GetNaturalInterval(&range);
    const GxVector3d centre{c.frame[0], c.frame[1], c.frame[2]}, e1{c.frame[3], c.frame[4], c.frame[5]},
        e2{c.frame[6], c.frame[7], c.frame[8]};
    for (double joint = 0.0; joint <= c.sweep; joint += 90.0)
      for (const double offset : {1e-9, 1e-7, 1e-6, 1e-5, -1e-9, -1e-7, -1e-6, -1e-5})
        for (const double rise : {0.0, 1e-3, -1e-3}) {
          const double a = joint * kDeg + offset;
          if (c.sweep < 360.0 && (a < 0.0 || a > c.sweep * kDeg)) continue;
          const GxVector3d point = centre + (c.radius + rise) * (std::cos(a) * e1 + std::sin(a) * e2);
          GxSolutionArray s;
          ASSERT_EQ(curve->SolvePointDistance(range, 3, point, 1e-12, nullptr, nullptr, 0, s), kGxSuccess);
          ASSERT_EQ(s.GetCount(), 1u);
          GxVector3d on;
          ASSERT_EQ(curve->EvaluatePoint(s[0].a.t1, &on), kGxSuccess);
          EXPECT_NEAR((on - point).Length(), s[0].a.value, 1e-12 * (1.0 + c.radius));
          EXPECT_LE(s[0].a.value, std::fabs(rise) + 1e-12 * (1.0 + c.radius))
              << c.name << ", " << joint << " degrees " << offset << " radians, " << rise << " off";
        }
    delete curve;
  }
}

// A foot right at a joint of two cache pieces, where the foot function of
// either piece vanishes only at its end, is found from both sides: the
// pieces that cannot hold a foot are left out, those with one at an end are
// not.
TEST(GxCPGlobalSolver, EveryFootAtAJointOfTheCachePiecesIsFound) {
  GxQmContext context;
  std::vector<GxVector3d> wavePoints;
  for (int i = 0; i <= 12; ++i) wavePoints.push_back({i * 0.6, 1.1 * std::sin(i * 1.3), 0.2 * std::cos(i * 0.7)});
  std::vector<unsigned long> mults;
  std::vector<double> knots;
  for (int i = 0; i <= 10; ++i) {
    knots.push_back(i * 0.1);
    mults.push_back(i == 0 || i == 10 ? 4 : 1);
  }
  std::vector<double> weights;
  for (int i = 0; i <= 12; ++i) weights.push_back(1.0 + 0.6 * std::sin(i * 0.9) * std::sin(i * 0.9));
  GxBSplineCurve* curves[2] = {Spline(&context, 3, wavePoints, mults, knots),
                               Spline(&context, 3, wavePoints, mults, knots, weights)};
  for (GxBSplineCurve* curve : curves) {
    GxCurveCacheEntry* entry = nullptr;
    GxCurveCache* cache = nullptr;
    ASSERT_EQ(GxCurveCache::GetForCurve(curve, &entry, &cache), kGxSuccess);
    ASSERT_GT(cache->GetPieceCount(), 10u);
    std::vector<double> joints;
    for (uint32_t i = 1; i < cache->GetPieceCount(); ++i) joints.push_back(cache->GetPieceInterval(i).m_dMin);
    GxExtent1d range;
    curve->GetNaturalInterval(&range);
    for (double t : joints) {
      GxVector3d c[2];
      ASSERT_EQ(curve->Evaluate(t, 1, true, c), kGxSuccess);
      GxVector3d n = Cross(c[1], GxVector3d{0.2, 0.1, 1.0});
      n = (0.4 / n.Length()) * n;
      GxSolutionArray s;
      ASSERT_EQ(curve->SolvePointDistance(range, 5, c[0] + n, 1e-10, nullptr, nullptr, 1, s), kGxSuccess);
      bool found = false;
      for (uint32_t k = 0; k < s.GetCount() && !found; ++k) found = std::fabs(s[k].a.t1 - t) < 1e-7;
      EXPECT_TRUE(found) << "joint at " << t;
    }
    delete curve;
  }
}
