// The fold finder on a patch that folds over itself along a curve and on a
// bent patch whose normal turns by more than a right angle without folding.
#include "tessellation/QmSurfaceFoldFinder.h"

#include <cmath>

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

}  // namespace
