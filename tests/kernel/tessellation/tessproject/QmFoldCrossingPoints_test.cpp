// A line of boundary points on a surface whose parametrisation folds over
// itself gets one point where the fold crosses it, on the fold and on the
// surface; a fold that grazes the line, runs through one of its points or
// is only a turning normal adds nothing. Given a dip height, a line that
// crosses the fold and comes straight back across it within that height
// loses the dip instead.
#include <gtest/gtest.h>

#include <algorithm>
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

struct DipRow {
  const char* what;
  std::vector<double> u;      // the line's points at v = 0.5, at line parameters 0, 1, 2...
  double dipHeight;
  int added;                  // crossings the call answers
  std::vector<double> kept;   // the line parameters of its own points left
};

TEST(QmFoldCrossingPoints, ALineDippingAcrossTheFoldWithinTheDipHeightLosesTheDip) {
  const QmgCountedPtr<QmgBSplineSurface> folded = tesstest::FoldedPatch();
  ASSERT_TRUE(folded);
  // The fold crosses v = 0.5 at u = 0.8889, where x(u) = 2u - 1.125 u^2
  // turns: u = 0.86 and 0.92 lie 0.0011 apart in space, u = 0.7 and 0.95
  // about 0.036.
  ASSERT_NEAR(tesstest::FoldOfPatch(0.5), 0.8889, 1e-4);
  const DipRow rows[] = {
      {"hair's dip, no dip height", {0.5, 0.86, 0.92, 0.86, 0.5}, 0.0, 2, {0, 1, 2, 3, 4}},
      {"hair's dip within the height", {0.5, 0.86, 0.92, 0.86, 0.5}, 0.01, 0, {0, 1, 3, 4}},
      {"hair's dip of two points within the height", {0.5, 0.86, 0.92, 0.93, 0.86, 0.5}, 0.01, 0, {0, 1, 4, 5}},
      {"hair's dip beyond a smaller height", {0.5, 0.86, 0.92, 0.86, 0.5}, 1e-4, 2, {0, 1, 2, 3, 4}},
      {"wide dip beyond the height", {0.5, 0.7, 0.95, 0.7, 0.5}, 0.01, 2, {0, 1, 2, 3, 4}},
      {"one crossing with a dip height", {0.5, 0.86, 0.92, 1.0}, 0.01, 1, {0, 1, 2, 3}},
      {"an open line wholly a dip within the height", {0.86, 0.92, 0.93, 0.87}, 0.01, 0, {0, 3}},
      // Its ends at one place: the dip is all the line has, which would
      // be left without length.
      {"a closed line wholly a dip within the height", {0.86, 0.92, 0.93, 0.86}, 0.01, 2, {0, 1, 2, 3}},
  };
  for (const DipRow& row : rows) {
    SCOPED_TRACE(row.what);
    const std::vector<double>& u = row.u;
    // The line runs straight between its points in the parameters.
    const QmSurfaceFoldFinder::LineAt uvAt = [&u](double s, QmgVector2d& uv) {
      const size_t k = std::min(static_cast<size_t>(std::max(s, 0.0)), u.size() - 2);
      uv = QmgVector2d(u[k] + (s - double(k)) * (u[k + 1] - u[k]), 0.5);
      return true;
    };
    QmEdgeTessPointArray points;
    for (size_t k = 0; k < u.size(); ++k) {
      QmEdgeTessPoint p;
      p.m_dParameter = double(k);
      uvAt(p.m_dParameter, p.m_oUV);
      ASSERT_EQ(folded->Evaluate(p.m_oUV, &p.m_oPoint), 0u);
      AppendEdgeTessPoint(points, p);
    }
    EXPECT_EQ(InsertFoldCrossings(*folded, uvAt, points, row.dipHeight), uint32_t(row.added));
    ASSERT_EQ(points.m_uiCount, row.kept.size() + uint32_t(row.added));
    // The points left are the line's own ones kept and the crossings
    // added, in line order, the ends always kept.
    std::vector<double> own;
    for (uint32_t i = 0; i < points.m_uiCount; ++i) {
      if (i > 0) {
        EXPECT_LT(points[i - 1].m_dParameter, points[i].m_dParameter);
      }
      if (points[i].m_dParameter == std::floor(points[i].m_dParameter)) own.push_back(points[i].m_dParameter);
    }
    EXPECT_EQ(own, row.kept);
    FreeEdgeTessPoints(points);
  }
}

}  // namespace
