// The point/curve solves measured against a line or an axis through the
// point (the nearest and farthest point to a line, the points of a plane
// through the point nearest to or farthest from the line, the first point
// met turning about an axis), and the curve/curve chords of a given length
// at equal angles with both curves, against dense sampling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/base/GxLineGeometry.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "GxTestSolverCurves.h"

namespace {

constexpr int kSamples = 20000;

// The part of v across the unit direction A.
GxVector3d Across(const GxVector3d& A, const GxVector3d& v) { return v - Dot(v, A) * A; }

// The parameters where f changes sign along the curve, each refined by
// bisection.
template <class F>
std::vector<double> Roots(const GxCurve& curve, F f) {
  GxExtent1d range;
  curve.GetNaturalInterval(&range);
  std::vector<double> roots;
  auto at = [&](double t) {
    GxVector3d c;
    curve.EvaluatePoint(t, &c);
    return f(c);
  };
  double t0 = range.m_dMin, f0 = at(t0);
  for (int i = 1; i <= kSamples; ++i) {
    const double t1 = range.m_dMin + (range.m_dMax - range.m_dMin) * i / kSamples, f1 = at(t1);
    if ((f0 < 0.0) != (f1 < 0.0)) {
      double a = t0, b = t1, fa = f0;
      for (int k = 0; k < 60; ++k) {
        const double m = 0.5 * (a + b), fm = at(m);
        if ((fm < 0.0) == (fa < 0.0)) a = m, fa = fm; else b = m;
      }
      roots.push_back(0.5 * (a + b));
    }
    t0 = t1, f0 = f1;
  }
  return roots;
}

struct Sample {
  double t;
  double value;
};

// The extreme of the measure over the samples (smallest unless largest).
template <class F>
Sample Extreme(const GxCurve& curve, bool largest, F measure) {
  GxExtent1d range;
  curve.GetNaturalInterval(&range);
  Sample best{0.0, largest ? -1e300 : 1e300};
  for (int i = 0; i <= kSamples; ++i) {
    const double t = range.m_dMin + (range.m_dMax - range.m_dMin) * i / kSamples;
    GxVector3d c;
    curve.EvaluatePoint(t, &c);
    const double v = measure(c);
    if (largest ? v > best.value : v < best.value) best = {t, v};
  }
  return best;
}

}  // namespace

TEST(GxCurveSightAndAxisSolves, LineAndAxisMeasuresAgreeWithDenseSampling) {
  GxQmContext context;
  const std::unique_ptr<GxBSplineCurve> waveCurve(
      Cubic(&context, {{-2, -1, 0}, {-1, 3, 0.3}, {0, -2, 0.5}, {1, 3, -0.4}, {2, -1, 0.2}}));
  const std::unique_ptr<GxBSplineCurve> loopCurve(Spline(&context, 3, {{2, 0, 0}, {2, 2, 0.5}, {-2, 2, 1}, {-2, -2, 0.5}, {1.5, -1.5, 0}},
                                {4, 1, 4}, {0.0, 0.5, 1.0}));
  GxBSplineCurve* wave = waveCurve.get();
  GxBSplineCurve* loop = loopCurve.get();
  const double tol = 1e-9;
  struct Case {
    std::string name;
    GxBSplineCurve* curve;
    GxVector3d Q;
    GxVector3d A, B;  // the line's direction, the plane's second direction
  };
  const std::vector<Case> cases = {
      {"wave, vertical line", wave, {0.3, 0.5, 0}, {0, 0, 1}, {1, 0, 0}},
      {"wave, slanted line", wave, {-0.5, 2, 1}, {0.6, 0, 0.8}, {0, 1, 0}},
      {"loop, line along y", loop, {0.2, -0.3, 0.4}, {0, 1, 0}, {0, 0, 1}},
      {"loop, far line", loop, {6, 5, 0}, {0, 0, 1}, {-0.6, 0.8, 0}},
      // Both points in the plane lie against B, the farther the smallest.
      {"loop, both against the reference", loop, {0, 8, 0.5}, {0, 0, 1}, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    const GxVector3d& Q = c.Q;
    const GxVector3d& A = c.A;
    const GxVector3d& B = c.B;
    const double data[6] = {A.x, A.y, A.z, B.x, B.y, B.z};
    const auto toLine = [&](const GxVector3d& p) { return Across(A, Q - p).Length(); };
    GxSolutionArray s;

    // Types 13 and 14: the nearest and the farthest point to the line.
    for (const bool largest : {false, true}) {
      const uint32_t type = largest ? 14 : 13;
      const std::string where = c.name + ", type " + std::to_string(type);
      ASSERT_EQ(c.curve->SolvePointDistance({}, type, Q, tol, nullptr, data, 1, s), kGxSuccess) << where;
      ASSERT_GE(s.GetCount(), 1u) << where;
      const Sample best = Extreme(*c.curve, largest, toLine);
      for (uint32_t k = 0; k < s.GetCount(); ++k) {
        GxVector3d p;
        ASSERT_EQ(c.curve->EvaluatePoint(s[k].a.t1, &p), kGxSuccess);
        EXPECT_NEAR(s[k].a.value, toLine(p), 1e-9) << where;
        if (largest) EXPECT_GE(s[k].a.value, best.value - 1e-9) << where;
        else EXPECT_LE(s[k].a.value, best.value + 1e-9) << where;
      }
    }

    // Types 10 to 12: the points in the plane through Q spanned by A and
    // B, measured by their distance from the line (10 signed by the side
    // of B).
    GxVector3d normal = Cross(B, A);
    ASSERT_EQ(normal.Normalize(), kGxSuccess);
    const std::vector<double> inPlane = Roots(*c.curve, [&](const GxVector3d& p) { return Dot(normal, p - Q); });
    for (const uint32_t type : {10u, 11u, 12u}) {
      const std::string where = c.name + ", type " + std::to_string(type);
      const auto measure = [&](double t) {
        GxVector3d p;
        c.curve->EvaluatePoint(t, &p);
        const GxVector3d w = Across(A, Q - p);
        return type == 10 && Dot(w, B) < 0.0 ? -w.Length() : w.Length();
      };
      double best = type == 12 ? -1e300 : 1e300;
      for (double t : inPlane) best = type == 12 ? std::max(best, measure(t)) : std::min(best, measure(t));
      ASSERT_EQ(c.curve->SolvePointDistance({}, type, Q, tol, nullptr, data, 1, s), kGxSuccess) << where;
      ASSERT_EQ(s.GetCount() == 0, inPlane.empty()) << where;
      for (uint32_t k = 0; k < s.GetCount(); ++k) {
        GxVector3d p;
        ASSERT_EQ(c.curve->EvaluatePoint(s[k].a.t1, &p), kGxSuccess);
        EXPECT_NEAR(Dot(normal, p - Q), 0.0, 1e-9) << where;
        EXPECT_NEAR(s[k].a.value, measure(s[k].a.t1), 1e-9) << where;
        EXPECT_NEAR(s[k].a.value, best, 1e-8) << where;
      }
    }

    // Type 19: turning Q about the axis through P0 along L, the first
    // point of the curve it meets on the side of R (the smallest signed
    // angle, in [-pi, pi]).
    const GxVector3d L = A, P0 = Q + GxVector3d{0.4, -0.2, 0.1} - Dot(GxVector3d{0.4, -0.2, 0.1}, A) * A;
    const GxVector3d R = Across(L, GxVector3d{1, 1, 1});
    const double axis[9] = {L.x, L.y, L.z, P0.x, P0.y, P0.z, R.x, R.y, R.z};
    const double radius = Across(L, Q - P0).Length();
    const std::vector<double> onCircle =
        Roots(*c.curve, [&](const GxVector3d& p) { return Across(L, p - P0).Length() - radius; });
    double first = 1e300;
    for (double t : onCircle) {
      GxVector3d p;
      c.curve->EvaluatePoint(t, &p);
      if (Dot(p - P0, R) < 0.0) continue;
      const GxVector3d u = Across(L, Q - P0), w = Across(L, p - P0);
      first = std::min(first, std::atan2(Dot(Cross(u, w), L), Dot(u, w)));
    }
    const std::string where = c.name + ", type 19";
    ASSERT_EQ(c.curve->SolvePointDistance({}, 19, Q, tol, nullptr, axis, 1, s), kGxSuccess) << where;
    if (first == 1e300) {
      EXPECT_EQ(s.GetCount(), 0u) << where;
      continue;
    }
    ASSERT_GE(s.GetCount(), 1u) << where;
    for (uint32_t k = 0; k < s.GetCount(); ++k) {
      GxVector3d p;
      ASSERT_EQ(c.curve->EvaluatePoint(s[k].a.t1, &p), kGxSuccess);
      EXPECT_NEAR(Across(L, p - P0).Length(), radius, 1e-8) << where;
      EXPECT_NEAR(s[k].a.value, first, 1e-8) << where;
    }
  }
}

// Two lines crossing at 60 degrees: two isosceles chords of length 1
// about the crossing and two whose ends move opposite ways.
TEST(GxCurveSightAndAxisSolves, LinePairsAtDistanceGiveBothChordFamilies) {
  uint32_t count = 0;
  double s[4], t[4];
  const GxVector3d e1{1, 0, 0}, e2{0.5, std::sqrt(0.75), 0};
  ASSERT_EQ(GxLinePairsAtDistance({-1, 0, 0}, e1, {0, 0, 0.5}, 2.0 * e2, 1.3, &count, s, t), kGxSuccess);
  ASSERT_EQ(count, 4u);
  for (uint32_t k = 0; k < count; ++k) {
    const GxVector3d a = GxVector3d{-1, 0, 0} + s[k] * e1, b = GxVector3d{0, 0, 0.5} + t[k] * 2.0 * e2;
    EXPECT_NEAR((a - b).Length(), 1.3, 1e-12) << k;
    EXPECT_NEAR(std::fabs(Dot(a - b, e1)), std::fabs(Dot(a - b, e2)), 1e-12) << k;
  }
  // Farther apart than the distance, or parallel: no pair.
  EXPECT_NE(GxLinePairsAtDistance({0, 0, 0}, e1, {0, 0, 2}, e2, 1.0, &count, s, t), kGxSuccess);
  EXPECT_NE(GxLinePairsAtDistance({0, 0, 0}, e1, {0, 1, 0}, e1, 5.0, &count, s, t), kGxSuccess);
}

TEST(GxCurveSightAndAxisSolves, ChordsOfAGivenLengthAgreeWithDenseSampling) {
  GxQmContext context;
  const double h = std::sqrt(3.0);
  const std::unique_ptr<GxBSplineCurve> line1(Line(&context, {-2, 0, 0}, {2, 0, 0}));
  const std::unique_ptr<GxBSplineCurve> line2(Line(&context, {-1, -h, 0}, {1, h, 0}));
  const std::unique_ptr<GxBSplineCurve> archCurve(
      Cubic(&context, {{-2, 0, 0}, {-1, 2.5, 0.2}, {0, 1.5, 0}, {1, 2.5, -0.3}, {2, 0.2, 0}}));
  const std::unique_ptr<GxBSplineCurve> dipCurve(
      Cubic(&context, {{-2.2, 2, 1}, {-1, -0.5, 0.6}, {0.2, 1, 0.4}, {1.2, -0.6, 0}, {2.4, 1.5, 0}}));
  GxBSplineCurve* l1 = line1.get();
  GxBSplineCurve* l2 = line2.get();
  GxBSplineCurve* arch = archCurve.get();
  GxBSplineCurve* dip = dipCurve.get();
  struct Case {
    std::string name;
    GxBSplineCurve* c1;
    GxBSplineCurve* c2;
    double r;
  };
  const std::vector<Case> cases = {
      {"lines at 60 degrees", l1, l2, 1.0},
      {"arch and line", arch, l1, 1.2},
      {"arch and dip", arch, dip, 0.9},
  };
  for (const Case& c : cases) {
    // The grid of samples of both curves: a cell where both |d|^2 - r^2
    // and (d.T1)^2 - (d.T2)^2 change sign holds a chord of length r making
    // equal angles with both tangents; neighbouring cells are one chord.
    const int n = 500;
    std::vector<GxVector3d> p1(n + 1), t1(n + 1), p2(n + 1), t2(n + 1);
    for (int i = 0; i <= n; ++i) {
      GxVector3d d[2];
      c.c1->Evaluate(double(i) / n, 1, true, d);
      p1[i] = d[0], t1[i] = d[1], t1[i].Normalize();
      c.c2->Evaluate(double(i) / n, 1, true, d);
      p2[i] = d[0], t2[i] = d[1], t2[i].Normalize();
    }
    const auto f = [&](int i, int j, double* g) {
      const GxVector3d d = p1[i] - p2[j];
      *g = Dot(d, t1[i]) * Dot(d, t1[i]) - Dot(d, t2[j]) * Dot(d, t2[j]);
      return d.SquaredLength() - c.r * c.r;
    };
    std::vector<std::pair<double, double>> cells;
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        int neg1 = 0, neg2 = 0;
        for (int k = 0; k < 4; ++k) {
          double g = 0.0;
          neg1 += f(i + k % 2, j + k / 2, &g) < 0.0;
          neg2 += g < 0.0;
        }
        if (neg1 % 4 != 0 && neg2 % 4 != 0) cells.push_back({(i + 0.5) / n, (j + 0.5) / n});
      }
    }
    std::vector<std::pair<double, double>> chords;
    for (const auto& cell : cells) {
      bool known = false;
      for (const auto& q : chords)
        known = known || (std::fabs(q.first - cell.first) < 0.02 && std::fabs(q.second - cell.second) < 0.02);
      if (!known) chords.push_back(cell);
    }
    ASSERT_FALSE(chords.empty()) << c.name;

    GxSolutionArray s;
    ASSERT_EQ(c.c1->SolveCurveCurve({}, *c.c2, {}, 6, 1e-9, &c.r, nullptr, 1, s), kGxSuccess) << c.name;
    EXPECT_EQ(s.GetCount(), chords.size()) << c.name;
    for (uint32_t k = 0; k < s.GetCount(); ++k) {
      GxVector3d a[2], b[2];
      ASSERT_EQ(c.c1->Evaluate(s[k].a.t1, 1, true, a), kGxSuccess);
      ASSERT_EQ(c.c2->Evaluate(s[k].a.t2, 1, true, b), kGxSuccess);
      a[1].Normalize(), b[1].Normalize();
      const GxVector3d d = a[0] - b[0];
      EXPECT_NEAR(d.Length(), c.r, 1e-8) << c.name;
      EXPECT_NEAR(std::fabs(Dot(d, a[1])), std::fabs(Dot(d, b[1])), 1e-8) << c.name;
    }
    for (const auto& q : chords) {
      bool found = false;
      for (uint32_t k = 0; k < s.GetCount(); ++k)
        found = found || (std::fabs(s[k].a.t1 - q.first) < 0.02 && std::fabs(s[k].a.t2 - q.second) < 0.02);
      EXPECT_TRUE(found) << c.name << ": chord near (" << q.first << ", " << q.second << ")";
    }
  }
}
