// UVs of co-edge points on closed surfaces: the general nearest-candidate
// rule, the seam-aware routines that put points running along a seam on
// the side given by the loop's direction, and the seam side correction of
// UV-curve points.
#include <gtest/gtest.h>

#include <string>

#include "../tessgaps/ClosedSurfaceTestSupport.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "tessellation/tessproject/QmCoEdgePointProjection.h"
#include "tessellation/tessproject/QmSeamAwareProjection.h"
#include "tessellation/tessproject/QmSeamSideCorrection.h"

namespace {
using closedtest::EdgePoints;

class QmCoEdgePointProjection : public closedtest::TolerancesTest {};

// Points of the cylinder at the UVs, their UVs forgotten.
QmOwnedEdgeTessPoints Unknown(const QmgSurface& surface, const std::vector<QmgVector2d>& uvs) {
  QmOwnedEdgeTessPoints points = EdgePoints(surface, uvs);
  for (uint32_t i = 0; i < points.m_uiCount; ++i) points[i].m_oUV = QmgVector2d(kQmNoUV, 0);
  return points;
}

std::vector<double> Us(const QmEdgeTessPointArray& points) {
  std::vector<double> out;
  for (uint32_t k = 0; k < points.m_uiCount; ++k) out.push_back(std::round(points[k].m_oUV.m_dX * 1e6) / 1e6);
  return out;
}

void ExpectOnSurface(const QmgSurface& surface, const QmEdgeTessPointArray& points) {
  for (uint32_t k = 0; k < points.m_uiCount; ++k) {
    QmgVector3d p;
    ASSERT_EQ(surface.Evaluate(points[k].m_oUV, &p), 0u);
    EXPECT_LT(closedtest::Distance(p, points[k].m_oPoint), 1e-6) << "point " << k;
  }
}

TEST_F(QmCoEdgePointProjection, TheGeneralRuleKeepsConsecutivePointsOnOneSheet) {
  QmgCountedPtr<QmgSurface> cylinder = closedtest::Cylinder();
  const QmgDomain domain = cylinder->GetDomain();
  // Towards the seam and onto it: the seam point takes the side of its
  // neighbours (360, not 0).
  QmOwnedEdgeTessPoints points = Unknown(*cylinder, {{300, 5}, {330, 5}, {360, 5}});
  uint8_t noSplit = 9;
  ASSERT_EQ(ProjectCoEdgePoints(nullptr, true, true, 1e-3, *cylinder, domain, false, false, nullptr, nullptr, false,
                                false, points, &noSplit, false),
            0);
  EXPECT_EQ(noSplit, 0);
  EXPECT_EQ(Us(points), (std::vector<double>{300, 330, 360}));
  ExpectOnSurface(*cylinder, points);
  // Stored UVs on the same surface are taken without projection.
  QmOwnedEdgeTessPoints stored = EdgePoints(*cylinder, {{10, 1}, {20, 2}});
  stored[1].m_oUV = QmgVector2d(20, 2);
  ASSERT_EQ(ProjectCoEdgePoints(nullptr, true, true, 1e-3, *cylinder, domain, false, false, nullptr, nullptr, false,
                                false, stored, nullptr, true),
            0);
  EXPECT_EQ(stored[1].m_oUV.m_dY, 2.0);
}

// A guess near a sphere's pole: Newton from it may stop on the pole (every
// u of it is one point), far from the point; the candidates are the
// point's own feet whatever the guess.
TEST_F(QmCoEdgePointProjection, AGuessNearAPoleStillGivesThePointsOwnFeet) {
  QmgCountedPtr<QmgSurface> sphere = closedtest::Sphere();
  const struct {
    QmgVector2d at, guess;
  } cases[] = {
      {{0.0, 18.84}, {132.57, 86.48}},
      {{355.0, 24.0}, {132.57, 90.0}},
      {{200.0, -40.0}, {20.0, -89.5}},
      {{10.0, 60.0}, {12.0, 59.0}},  // a good guess keeps its foot
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.m_dX) + ", " + std::to_string(c.at.m_dY));
    QmgVector3d point;
    ASSERT_EQ(sphere->Evaluate(c.at, &point), 0u);
    QmUVCandidates candidates;
    ASSERT_EQ(ProjectPointWithRetry(*sphere, point, 1e-9, 1e-9, true, &c.guess, false, candidates), 0);
    ASSERT_NE(candidates.GetCount(), 0u);
    for (uint32_t k = 0; k < candidates.GetCount(); ++k) {
      QmgVector3d p;
      ASSERT_EQ(sphere->Evaluate(candidates[k], &p), 0u);
      EXPECT_LT(closedtest::Distance(p, point), 1e-6) << "candidate " << k;
    }
  }
}

TEST_F(QmCoEdgePointProjection, APointThatCannotBeProjectedFailsTheCoEdge) {
  QmgCountedPtr<QmgSurface> cylinder = closedtest::Cylinder();
  QmOwnedEdgeTessPoints points = EdgePoints(*cylinder, {{10, 5}});
  points[0].m_oPoint = QmgVector3d(std::nan(""), 0, 0);
  EXPECT_NE(ProjectCoEdgePoints(nullptr, true, true, 1e-3, *cylinder, cylinder->GetDomain(), true, false, nullptr,
                                nullptr, true, false, points, nullptr, false),
            0);
}

TEST_F(QmCoEdgePointProjection, ARunAlongTheCylinderSeamTakesTheSideOfItsTravel) {
  QmgCountedPtr<QmgSurface> cylinder = closedtest::Cylinder();
  const QmgDomain domain = cylinder->GetDomain();
  struct Case {
    bool dirFlag, loopOrientIs1;
    double side;
  };
  // Growing v with sense +1 (dirFlag == loop orientation) is maximum u.
  const Case cases[] = {{true, true, 360}, {false, false, 360}, {true, false, 0}, {false, true, 0}};
  for (const Case& c : cases) {
    QmOwnedEdgeTessPoints points = Unknown(*cylinder, {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}});
    uint8_t noSplit = 9;
    ASSERT_EQ(ProjectPointsOneClosed(nullptr, c.dirFlag, c.loopOrientIs1, 1e-3, *cylinder, domain, true, false,
                                     nullptr, nullptr, points, noSplit, false),
              0);
    EXPECT_EQ(Us(points), std::vector<double>(5, c.side)) << c.dirFlag << c.loopOrientIs1;
    EXPECT_EQ(noSplit, 0);
    ExpectOnSurface(*cylinder, points);
  }
  // Off the seam the projection is plain, and every point lies in the
  // domain.
  QmOwnedEdgeTessPoints plain = Unknown(*cylinder, {{40, 1}, {80, 2}, {120, 3}});
  uint8_t noSplit = 0;
  ASSERT_EQ(ProjectPointsOneClosed(nullptr, true, true, 1e-3, *cylinder, domain, true, false, nullptr, nullptr, plain,
                                   noSplit, false),
            0);
  EXPECT_EQ(Us(plain), (std::vector<double>{40, 80, 120}));
}

TEST_F(QmCoEdgePointProjection, OnATorusASeamRunTakesTheSideOfItsTravelToo) {
  QmgCountedPtr<QmgSurface> torus = closedtest::Torus();
  const QmgDomain domain = torus->GetDomain();
  for (const bool up : {true, false}) {
    QmOwnedEdgeTessPoints points = Unknown(*torus, {{0, 10}, {0, 20}, {0, 30}, {0, 40}});
    ASSERT_EQ(ProjectPointsBothClosed(nullptr, up, true, 1e-3, *torus, domain, true, true, nullptr, nullptr, points,
                                      false),
              0);
    const std::vector<double> us = Us(points);
    for (std::size_t i = 1; i < us.size(); ++i) EXPECT_EQ(us[i], up ? 360.0 : 0.0) << i;
    EXPECT_EQ(us[0], us[1]);
    ExpectOnSurface(*torus, points);
  }
}

TEST_F(QmCoEdgePointProjection, EndPointsOnTheWrongSideOfTheSeamAreMovedToTheirNeighbours) {
  QmgCountedPtr<QmgSurface> cylinder = closedtest::Cylinder();
  const QmgDomain domain = cylinder->GetDomain();
  QmOwnedEdgeTessPoints points = EdgePoints(*cylinder, {{360, 1}, {360, 2}, {10, 3}, {20, 4}, {30, 5}});
  const QmOwnedEdgeTessPoints before = points;
  CorrectSeamSide(nullptr, true, true, 1e-3, *cylinder, domain, true, false, false, nullptr, points);
  EXPECT_EQ(Us(points), Us(before));  // only during gap filling
  CorrectSeamSide(nullptr, true, true, 1e-3, *cylinder, domain, true, false, true, nullptr, points);
  EXPECT_EQ(Us(points), (std::vector<double>{0, 0, 10, 20, 30}));
  // Each moved point took the v of the point after it.
  EXPECT_EQ(points[1].m_oUV.m_dY, 3.0);
  EXPECT_EQ(points[0].m_oUV.m_dY, 3.0);

  // A co-edge wholly on the seam follows its travel and the previous end.
  QmOwnedEdgeTessPoints seam = EdgePoints(*cylinder, {{0, 1}, {0, 2}, {0, 3}});
  const QmgVector2d previousEnd(359, 0.5);
  CorrectSeamSide(nullptr, true, true, 1e-3, *cylinder, domain, true, false, true, &previousEnd, seam);
  EXPECT_EQ(Us(seam), (std::vector<double>{360, 360, 360}));
  QmOwnedEdgeTessPoints far = EdgePoints(*cylinder, {{0, 1}, {0, 2}, {0, 3}});
  const QmgVector2d otherSide(1, 0.5);
  CorrectSeamSide(nullptr, true, true, 1e-3, *cylinder, domain, true, false, true, &otherSide, far);
  EXPECT_EQ(Us(far), (std::vector<double>{0, 0, 0}));
}
}  // namespace
