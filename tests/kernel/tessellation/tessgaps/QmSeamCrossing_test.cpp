// Seam crossing insertion: chords of a loop's UV polyline that are shorter
// across a seam of a closed surface get a seam pair (one pool point, the
// UVs of both sides of the seam); other chords are left alone.
#include <gtest/gtest.h>

#include "ClosedSurfaceTestSupport.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "tessellation/tessgaps/QmSeamCrossing.h"

namespace {
using closedtest::Distance;
using closedtest::EdgePoints;

struct SeamFixture {
  QmgCountedPtr<QmgSurface> surface;
  QmCstPtr<QmPoolOfPoints> pool{new QmPoolOfPoints};
  QmLoopSeamContext context;
  QmSeamLine uSeam, vSeam;
  QmgDomain domain;
  bool closedU = false, closedV = false;

  SeamFixture(QmgCountedPtr<QmgSurface> s, bool u, bool v) : surface(std::move(s)), closedU(u), closedV(v) {
    domain = surface->GetDomain();
    context.m_pSurface = surface.Get();
    context.m_oDomain = domain;
    context.m_pPool = pool.Get();
    context.m_dSquaredTolerance = 1e-6 * 1e-6;
    if (u) uSeam = {true, QmgVector2d(domain.m_max.m_dX, domain.m_min.m_dY), domain.m_max};
    if (v) vSeam = {true, QmgVector2d(domain.m_min.m_dX, domain.m_max.m_dY), domain.m_max};
  }
  void Run(QmEdgeTessPointArray& points, bool first, bool noSplit = false) {
    context.m_pPoints = &points;
    InsertSeamCrossings(context, first, noSplit, domain.m_min.m_dX, domain.m_max.m_dX, domain.m_min.m_dY,
                        domain.m_max.m_dY, domain.m_max.m_dX - domain.m_min.m_dX,
                        domain.m_max.m_dY - domain.m_min.m_dY, closedU, closedV, uSeam, vSeam, nullptr, nullptr,
                        nullptr);
  }
};

std::vector<double> Us(const QmEdgeTessPointArray& points) {
  std::vector<double> out;
  for (uint32_t k = 0; k < points.m_uiCount; ++k) out.push_back(points[k].m_oUV.m_dX);
  return out;
}

// Every point lies on the surface at its UV (the seam pair included).
void ExpectOnSurface(const QmgSurface& surface, const QmEdgeTessPointArray& points) {
  for (uint32_t k = 0; k < points.m_uiCount; ++k) {
    QmgVector3d p;
    ASSERT_EQ(surface.Evaluate(points[k].m_oUV, &p), 0u);
    EXPECT_LT(Distance(p, points[k].m_oPoint), 1e-9) << "point " << k;
  }
}

TEST(QmSeamCrossing, ACircleAcrossTheCylinderSeamGetsOneSeamPairInEitherDirection) {
  struct Case {
    std::vector<double> us;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {{300, 330, 350, 10, 40}, {300, 330, 350, 360, 0, 10, 40}},
      {{40, 10, 350, 330}, {40, 10, 0, 360, 350, 330}},
      // No chord is shorter across the seam: nothing inserted.
      {{10, 100, 200, 300}, {10, 100, 200, 300}},
  };
  for (const Case& c : cases) {
    SeamFixture f(closedtest::Cylinder(), true, false);
    std::vector<QmgVector2d> uvs;
    for (double u : c.us) uvs.emplace_back(u, 5.0);
    QmOwnedEdgeTessPoints points = EdgePoints(*f.surface, uvs);
    f.Run(points, true);
    EXPECT_EQ(Us(points), c.expected);
    ExpectOnSurface(*f.surface, points);
    // The seam pair shares one pool point, at the seam.
    for (uint32_t k = 1; k < points.m_uiCount; ++k) {
      const bool pair = (points[k - 1].m_oUV.m_dX == 360.0 && points[k].m_oUV.m_dX == 0.0) ||
                        (points[k - 1].m_oUV.m_dX == 0.0 && points[k].m_oUV.m_dX == 360.0);
      if (!pair) continue;
      EXPECT_NE(points[k].m_uiPoolIndex, kQmNoPoolIndex);
      EXPECT_EQ(points[k - 1].m_uiPoolIndex, points[k].m_uiPoolIndex);
      EXPECT_DOUBLE_EQ(points[k].m_dParameter, points[k - 1].m_dParameter);
      EXPECT_GT(points[k].m_dParameter, 1.0);
      EXPECT_LT(points[k].m_dParameter, 3.0);
    }
    EXPECT_EQ(f.context.m_ucCrossingTested, c.expected.size() != c.us.size() ? 1 : 0);
    // The loop's first point is kept for the closing chord, in the pool.
    ASSERT_EQ(f.context.m_aClosing.m_uiCount, 1u);
    EXPECT_NE(points[0].m_uiPoolIndex, kQmNoPoolIndex);
  }
}

TEST(QmSeamCrossing, ConeAndSphereCirclesAcrossTheSeamGetOneSeamPair) {
  for (QmgCountedPtr<QmgSurface> (*make)() : {closedtest::Cone, closedtest::Sphere}) {
    SeamFixture f(make(), true, false);
    QmOwnedEdgeTessPoints points = EdgePoints(*f.surface, {{200, 3}, {300, 3}, {20, 3}, {100, 3}});
    f.Run(points, true);
    EXPECT_EQ(Us(points), (std::vector<double>{200, 300, 360, 0, 20, 100}));
    EXPECT_EQ(points[2].m_uiPoolIndex, points[3].m_uiPoolIndex);
    ExpectOnSurface(*f.surface, points);
  }
}

TEST(QmSeamCrossing, TheCrossingParameterIsMeasuredFromTheChordStart) {
  // 350 -> 20: the seam lies a third of the way; 20 -> 350 two thirds.
  for (const bool forward : {true, false}) {
    SeamFixture f(closedtest::Cylinder(), true, false);
    QmOwnedEdgeTessPoints points =
        EdgePoints(*f.surface, forward ? std::vector<QmgVector2d>{{350, 5}, {20, 5}}
                                       : std::vector<QmgVector2d>{{20, 5}, {350, 5}});
    f.Run(points, true);
    ASSERT_EQ(points.m_uiCount, 4u);
    EXPECT_NEAR(points[1].m_dParameter, forward ? 1.0 / 3.0 : 2.0 / 3.0, 1e-9);
  }
}

TEST(QmSeamCrossing, AnEndAtTheSeamBecomesTheSeamPointAndNoSplitOnlyClassifies) {
  SeamFixture f(closedtest::Cylinder(), true, false);
  QmOwnedEdgeTessPoints points = EdgePoints(*f.surface, {{330, 5}, {360.0 - 1e-9, 5}, {20, 5}});
  f.Run(points, true);
  // The end next to the seam is moved onto it; only the far-side point is
  // new.
  EXPECT_EQ(Us(points), (std::vector<double>{330, 360, 0, 20}));
  EXPECT_EQ(points[1].m_uiPoolIndex, points[2].m_uiPoolIndex);

  SeamFixture g(closedtest::Cylinder(), true, false);
  QmOwnedEdgeTessPoints untouched = EdgePoints(*g.surface, {{330, 5}, {20, 5}});
  g.Run(untouched, true, true);
  EXPECT_EQ(Us(untouched), (std::vector<double>{330, 20}));
  EXPECT_EQ(g.context.m_ucCrossingTested, 0);
}

TEST(QmSeamCrossing, TheClosingChordInsertsTheSeamPairInFrontOfTheFirstPoint) {
  SeamFixture f(closedtest::Cylinder(), true, false);
  QmOwnedEdgeTessPoints points = EdgePoints(*f.surface, {{20, 5}, {120, 5}, {240, 5}, {340, 5}});
  f.Run(points, true);
  ASSERT_EQ(points.m_uiCount, 4u);
  // The closing pass: the loop's last point is the chord's start.
  f.context.m_oPreviousUV = points[3].m_oUV;
  f.Run(f.context.m_aClosing, false);
  EXPECT_EQ(Us(f.context.m_aClosing), (std::vector<double>{360, 0, 20}));
  ExpectOnSurface(*f.surface, f.context.m_aClosing);
}

TEST(QmSeamCrossing, TorusChordsAcrossBothSeamsGetAPairOnEach) {
  SeamFixture f(closedtest::Torus(), true, true);
  QmOwnedEdgeTessPoints points = EdgePoints(*f.surface, {{340, 100}, {20, 100}, {20, 350}, {20, 30}});
  f.Run(points, true);
  ExpectOnSurface(*f.surface, points);
  // Down across v = 0 to 350, then up across v = 360 to 30.
  std::vector<QmgVector2d> expected{{340, 100}, {360, 100}, {0, 100},  {20, 100}, {20, 0}, {20, 360},
                                    {20, 350},  {20, 360},  {20, 0},   {20, 30}};
  ASSERT_EQ(points.m_uiCount, expected.size());
  for (uint32_t k = 0; k < points.m_uiCount; ++k) {
    EXPECT_NEAR(points[k].m_oUV.m_dX, expected[k].m_dX, 1e-9) << k;
    EXPECT_NEAR(points[k].m_oUV.m_dY, expected[k].m_dY, 1e-9) << k;
  }
  EXPECT_EQ(points[1].m_uiPoolIndex, points[2].m_uiPoolIndex);
  EXPECT_EQ(points[4].m_uiPoolIndex, points[5].m_uiPoolIndex);
  EXPECT_EQ(points[7].m_uiPoolIndex, points[8].m_uiPoolIndex);
  EXPECT_NE(points[1].m_uiPoolIndex, points[4].m_uiPoolIndex);
}

TEST(QmSeamCrossing, ASphereChordIsRefinedOntoTheMeridianWhenTheUVLineStrays) {
  // A chord between two latitudes: the straight UV line meets the seam
  // meridian away from the 3D chord; with a chord height the crossing
  // moves to where the 3D chord crosses the meridian plane.
  QmgCountedPtr<QmgSurface> sphere = closedtest::Sphere();
  const QmgDomain domain = sphere->GetDomain();
  const QmSeamLine seam{true, QmgVector2d(360, -90), QmgVector2d(360, 90)};
  QmgVector2d plain, refined;
  double fraction = 0.0;
  ASSERT_EQ(ComputeSeamCrossing(true, domain, seam, {300, 10}, {40, 60}, *sphere, plain, fraction, nullptr), 0);
  EXPECT_NEAR(plain.m_dX, 360.0, 1e-9);
  EXPECT_NEAR(plain.m_dY, 10 + 50.0 * 60.0 / 100.0, 1e-9);
  const double height = 1e-3;
  ASSERT_EQ(ComputeSeamCrossing(true, domain, seam, {300, 10}, {40, 60}, *sphere, refined, fraction, &height), 0);
  EXPECT_NEAR(refined.m_dX, 360.0, 1e-9);
  EXPECT_NE(refined.m_dY, plain.m_dY);
  EXPECT_GT(fraction, 0.0);
  EXPECT_LT(fraction, 1.0);
}
}  // namespace
