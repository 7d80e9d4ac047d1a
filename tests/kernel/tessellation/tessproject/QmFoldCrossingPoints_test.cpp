// A line of boundary points on a surface whose parametrisation folds over
// itself gets one point where the fold crosses it, on the fold and on the
// surface; a fold that grazes the line, runs through one of its points or
// is only a turning normal adds nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../FoldedPatchSample.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/tessproject/QmFoldCrossingPoints.h"

namespace {

struct LineRow {
  const char* what;
  const QmgSurface* surface;
  bool alongU;                 // a line of constant v (else of constant u)
  double fixed;                // its other parameter
  std::vector<double> samples;  // its points' parameters, in order
  int added;                   // points the fold adds
  double at;                   // the added point's line parameter
};

TEST(QmFoldCrossingPoints, AddsOnePointWhereTheFoldCrossesAndNoneElsewhere) {
  const QmgCountedPtr<QmgBSplineSurface> folded = tesstest::FoldedPatch();
  // The fold of this one runs from u = 0.8333 at v = 0 to 0.8403 at v = 1,
  // almost along the lines of constant u.
  const QmgCountedPtr<QmgBSplineSurface> slow =
      tesstest::QuadraticStrip({{0.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {1.0, 0.0, 0.0}, {1.0, 1.0, 0.0}, {0.8, 0.0, 0.0}, {0.81, 1.0, 0.0}});
  const QmgCountedPtr<QmgBSplineSurface> bent = tesstest::BentPatch();
  ASSERT_TRUE(folded && slow && bent);
  const std::vector<double> quarters = {0.0, 0.25, 0.5, 0.75, 1.0};
  const double foldAtHalf = tesstest::FoldOfPatch(0.5);
  // Where the fold meets u = 0.9: 1 / (2 - c(v)) = 0.9.
  const double vAt09 = ((2.0 - 1.0 / 0.9) - 0.8) / 0.15;
  const LineRow rows[] = {
      {"row across the fold", folded.Get(), true, 0.5, quarters, 1, foldAtHalf},
      {"row sampled the other way", folded.Get(), true, 0.5, {1.0, 0.75, 0.5, 0.25, 0.0}, 1, foldAtHalf},
      {"column across the fold", folded.Get(), false, 0.9, quarters, 1, vAt09},
      {"row across the slow fold", slow.Get(), true, 0.5, quarters, 1, 1.0 / (2.0 - 0.805)},
      {"column the slow fold grazes", slow.Get(), false, 0.836, quarters, 0, 0.0},
      {"fold through a point of the row", folded.Get(), true, 0.5, {0.0, 0.5, foldAtHalf + 1e-6, 1.0}, 0, 0.0},
      {"row on the sheet only", folded.Get(), true, 0.5, {0.0, 0.25, 0.5, 0.75}, 0, 0.0},
      {"normal that turns without a fold", bent.Get(), true, 0.5, quarters, 0, 0.0},
  };
  for (const LineRow& row : rows) {
    SCOPED_TRACE(row.what);
    const bool alongU = row.alongU;
    const double fixed = row.fixed;
    const QmSurfaceFoldFinder::LineAt uvAt = [alongU, fixed](double s, QmgVector2d& uv) {
      uv = alongU ? QmgVector2d(s, fixed) : QmgVector2d(fixed, s);
      return true;
    };
    QmEdgeTessPointArray points;
    for (const double s : row.samples) {
      QmEdgeTessPoint p;
      p.m_dParameter = s;
      uvAt(s, p.m_oUV);
      ASSERT_EQ(row.surface->Evaluate(p.m_oUV, &p.m_oPoint), 0u);
      AppendEdgeTessPoint(points, p);
    }
    const uint32_t n = points.m_uiCount;
    EXPECT_EQ(InsertFoldCrossings(*row.surface, uvAt, points), uint32_t(row.added));
    ASSERT_EQ(points.m_uiCount, n + uint32_t(row.added));
    // The line's own points stay, in order, with the new one between its
    // neighbours.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < points.m_uiCount; ++i) {
      const QmEdgeTessPoint& p = points[i];
      if (kept < row.samples.size() && p.m_dParameter == row.samples[kept]) {
        ++kept;
        continue;
      }
      EXPECT_NEAR(p.m_dParameter, row.at, 1e-9);
      QmgVector2d uv;
      uvAt(p.m_dParameter, uv);
      EXPECT_EQ(p.m_oUV.m_dX, uv.m_dX);
      EXPECT_EQ(p.m_oUV.m_dY, uv.m_dY);
      QmgVector3d on;
      ASSERT_EQ(row.surface->Evaluate(p.m_oUV, &on), 0u);
      EXPECT_LT(std::sqrt((on - p.m_oPoint).SquaredLength()), 1e-12);
      EXPECT_EQ(p.m_uiPoolIndex, kQmNoPoolIndex);
      ASSERT_GT(i, 0u);
      ASSERT_LT(i + 1, points.m_uiCount);
      EXPECT_LT((points[i - 1].m_dParameter - p.m_dParameter) * (points[i + 1].m_dParameter - p.m_dParameter), 0.0);
    }
    EXPECT_EQ(kept, row.samples.size());
    FreeEdgeTessPoints(points);
  }
  // Only open B-spline surfaces are looked at.
  EXPECT_TRUE(MayFoldAcrossLines(*folded, false, false));
  EXPECT_FALSE(MayFoldAcrossLines(*folded, true, false));
  EXPECT_FALSE(MayFoldAcrossLines(*folded, false, true));
}

}  // namespace
