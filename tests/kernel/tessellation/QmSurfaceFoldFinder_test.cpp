// The fold finder on a patch that folds over itself along a curve and on a
// bent patch whose normal turns by more than a right angle without folding;
// the test that normals over a box cannot disagree, on boxes where they may
// and where they cannot.
#include "tessellation/QmSurfaceFoldFinder.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FoldedPatchSample.h"
#include "qmkgeom/QmgBSplineSurface.h"

namespace {

TEST(QmSurfaceFoldFinder, FindsTheFoldOnSegmentsAcrossItAndNothingElse) {
  const auto folded = tesstest::FoldedPatch();
  ASSERT_TRUE(folded);
  const QmSurfaceFoldFinder finder(*folded);
  struct Case {
    QmgVector2d a, b;
    bool fold;
  };
  const Case cases[] = {
      {{0.5, 0.5}, {1.0, 0.5}, true},   // along u, sheet to strip
      {{1.0, 0.2}, {0.3, 0.2}, true},   // the other way
      {{0.7, 0.0}, {1.0, 1.0}, true},   // slanted
      {{0.86, 1.0}, {0.99, 0.0}, true},  // against the fold's own slant
      {{0.5, 0.5}, {0.889, 0.5}, true},   // ending just past the fold (at 0.8889)
      {{0.8888, 0.5}, {1.0, 0.5}, true},  // starting just before it
      {{0.1, 0.1}, {0.7, 0.9}, false},  // on the sheet
      {{0.97, 0.1}, {0.99, 0.9}, false},  // in the strip
      {{0.2, 0.0}, {0.2, 1.0}, false},  // along v on the sheet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a.m_dX) + "," + std::to_string(c.a.m_dY) + " to " + std::to_string(c.b.m_dX) +
                 "," + std::to_string(c.b.m_dY));
    QmgVector2d fold;
    double t = -1.0;
    ASSERT_EQ(finder.FoldOnSegment(c.a, c.b, fold, &t), c.fold);
    if (!c.fold) continue;
    EXPECT_GT(t, 0.0);
    EXPECT_LT(t, 1.0);
    // On the segment and on the fold curve.
    EXPECT_NEAR(fold.m_dX, c.a.m_dX + t * (c.b.m_dX - c.a.m_dX), 1e-12);
    EXPECT_NEAR(fold.m_dY, c.a.m_dY + t * (c.b.m_dY - c.a.m_dY), 1e-12);
    EXPECT_NEAR(fold.m_dX, tesstest::FoldOfPatch(fold.m_dY), 1e-9);
  }
  // A normal that turns by more than a right angle is no fold.
  const auto bent = tesstest::BentPatch();
  ASSERT_TRUE(bent);
  const QmSurfaceFoldFinder bentFinder(*bent);
  QmgVector3d n0, n1;
  ASSERT_TRUE(bentFinder.CrossAt({0.0, 0.5}, n0));
  ASSERT_TRUE(bentFinder.CrossAt({1.0, 0.5}, n1));
  ASSERT_TRUE(QmSurfaceFoldFinder::Disagree(n0, n1));
  QmgVector2d fold;
  EXPECT_FALSE(bentFinder.FoldOnSegment({0.0, 0.5}, {1.0, 0.5}, fold));
}

// A flat patch of two quadratic spans in u (knot at 0.5), linear in v;
// rational with uneven weights when asked.
QmgCountedPtr<QmgBSplineSurface> TwoSpanPlane(bool rational) {
  const double knots[7] = {0.0, 0.0, 0.0, 0.5, 1.0, 1.0, 1.0};
  const double vKnots[4] = {0.0, 0.0, 1.0, 1.0};
  const QmgVector3d net[8] = {{0.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.3, 0.0, 0.0}, {0.3, 1.0, 0.0},
                              {0.7, 0.0, 0.0}, {0.7, 1.0, 0.0}, {1.0, 0.0, 0.0}, {1.0, 1.0, 0.0}};
  const double weights[8] = {1.0, 1.0, 2.0, 2.0, 1.0, 1.0, 1.0, 1.0};
  QmgCountedPtr<QmgBSplineSurface> out;
  QmgBSplineSurface::CreateWithFullKnots(2, 1, 4, 2, knots, vKnots, net, rational ? weights : nullptr, &out);
  return out;
}

TEST(QmSurfaceFoldFinder, NormalsAgreeOnlyWhereNoTwoCanDisagree) {
  using Maker = std::function<QmgCountedPtr<QmgBSplineSurface>()>;
  const Maker folded = [] { return tesstest::FoldedPatch(); };
  const Maker bent = [] { return tesstest::BentPatch(); };
  // Row 0 collapsed to a point: Sv vanishes along u = 0.
  const Maker collapsed = [] {
    return tesstest::QuadraticStrip(
        {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {1.0, -0.5, 0.0}, {1.0, 0.5, 0.0}, {2.0, -1.0, 0.0}, {2.0, 1.0, 0.0}});
  };
  const Maker plane = [] { return TwoSpanPlane(false); };
  const Maker rational = [] { return TwoSpanPlane(true); };
  struct Case {
    const char* what;
    const Maker* surface;
    double u0, v0, u1, v1;
    bool agree;
  };
  const Case cases[] = {
      {"folded, whole", &folded, 0.0, 0.0, 1.0, 1.0, false},
      {"folded, the sheet before the fold", &folded, 0.0, 0.0, 0.5, 1.0, true},
      {"folded, across the fold", &folded, 0.5, 0.0, 0.9, 1.0, false},
      {"bent past a right angle", &bent, 0.0, 0.0, 1.0, 1.0, false},
      {"bent, a gentle part", &bent, 0.0, 0.0, 0.2, 1.0, true},
      {"collapsed side inside the box", &collapsed, 0.0, 0.0, 1.0, 1.0, false},
      {"collapsed side outside the box", &collapsed, 0.1, 0.0, 1.0, 1.0, true},
      {"plane, within one span", &plane, 0.1, 0.2, 0.4, 0.8, true},
      {"plane, the span's own ends", &plane, 0.5, 0.0, 1.0, 1.0, true},
      {"plane, across the knot", &plane, 0.1, 0.2, 0.9, 0.8, false},
      {"plane, beyond the range", &plane, 0.6, 0.0, 1.1, 1.0, false},
      {"plane, an empty box", &plane, 0.3, 0.2, 0.3, 0.8, false},
      {"rational", &rational, 0.1, 0.2, 0.4, 0.8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QmgCountedPtr<QmgBSplineSurface> surface = (*c.surface)();
    ASSERT_TRUE(surface);
    EXPECT_EQ(QmSurfaceFoldFinder::NormalsAgreeOver(*surface, c.u0, c.v0, c.u1, c.v1), c.agree);
    if (!c.agree) continue;
    // What it promises: no two normals sampled over the box disagree.
    const QmSurfaceFoldFinder finder(*surface);
    std::vector<QmgVector3d> normals;
    for (int i = 0; i <= 8; ++i)
      for (int j = 0; j <= 8; ++j) {
        QmgVector3d n;
        ASSERT_TRUE(finder.CrossAt({c.u0 + (c.u1 - c.u0) * i / 8.0, c.v0 + (c.v1 - c.v0) * j / 8.0}, n));
        normals.push_back(n);
      }
    for (const QmgVector3d& a : normals)
      for (const QmgVector3d& b : normals) ASSERT_FALSE(QmSurfaceFoldFinder::Disagree(a, b));
  }
}

}  // namespace
