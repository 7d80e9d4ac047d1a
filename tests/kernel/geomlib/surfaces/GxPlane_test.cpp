// Planes: evaluation in closed form against their frame and scales, the
// frame derived from a normal, the B-spline data kept in step, and
// definitions that make no plane; the point solves of each problem type.
#include "geomlib/surfaces/GxPlane.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxSolutionArray.h"

// The expected values here are worked out by hand from origin + su u X + sv v Y, where X and Y are
// the given axes brought to unit length. The same plane is then read through its B-spline data,
// rescaled and copied, and each form must give the same points. Later tests cover the factories
// and the point solves.
TEST(GxPlane, EvaluatesItsFrameAndKeepsItsBSplineDataInStep) {
  GxContext context(0, 0, 0, 0);
  GxPlane* plane = new (&context) GxPlane({1, 2, 3}, {0, 0, 2}, {0, 3, 0}, 2.0, 0.5, GxExtent2d(-1, 0, 4, 2));
  ASSERT_EQ(plane->BuildBSplineData(), kGxSuccess);
  EXPECT_TRUE(plane->IsKindOf(kGxClassBSplineSurface));
  EXPECT_TRUE(plane->IsBounded());
  const GxAxis2Placement& f = plane->GetFrame();
  // The axes were given with lengths 2 and 3; the frame keeps only their directions, so the
  // parameter speed comes from the scales alone.
  EXPECT_EQ(f.m_oX.z, 1.0);
  EXPECT_EQ(f.m_oY.y, 1.0);
  EXPECT_NEAR(std::fabs(f.m_oZ.x), 1.0, 1e-15);
  GxVector3d d[9];
  ASSERT_EQ(plane->Evaluate(1.5, 0.5, 2, 2, 1, 1, 0, d), kGxSuccess);
  // With X along z and Y along y, the point is (1, 2 + 0.5 * 0.5, 3 + 2 * 1.5) = (1, 2.25, 6).
  EXPECT_EQ(d[0].x, 1.0);
  EXPECT_EQ(d[0].y, 2.25);
  EXPECT_EQ(d[0].z, 6.0);
  EXPECT_EQ(d[1].y, 0.5);   // v partial: sv Y
  EXPECT_EQ(d[3].z, 2.0);   // u partial: su X
  // The point is linear in u and v, so the mixed and all higher partials vanish.
  for (int k : {2, 4, 5, 6, 7, 8}) EXPECT_EQ(d[k].SquaredLength(), 0.0) << k;
  // Clamped into the domain; the B-spline data gives the same points.
  GxVector3d a, b;
  ASSERT_EQ(plane->EvaluatePoint(9.0, -3.0, &a), kGxSuccess);
  ASSERT_EQ(plane->EvaluatePoint(4.0, 0.0, &b), kGxSuccess);
  EXPECT_EQ((a - b).Length(), 0.0);
  // A plain B-spline surface on the plane's data has no closed form to fall back on, so it shows
  // what the data itself describes.
  GxBSplineSurface patch(plane->GetSurfaceData());
  for (double u : {-1.0, 0.3, 4.0})
    for (double v : {0.0, 1.7}) {
      ASSERT_EQ(plane->EvaluatePoint(u, v, &a), kGxSuccess);
      ASSERT_EQ(patch.EvaluatePoint(u, v, &b), kGxSuccess);
      EXPECT_NEAR((a - b).Length(), 0.0, 1e-14);
    }
  double u, v;
  // The offset along x is normal to the plane and drops out: u = (7 - 3) / 2 = 2 and v = (2.75 -
  // 2) / 0.5 = 1.5.
  plane->ProjectPointToUV({7, 2.75, 7}, &u, &v);
  EXPECT_NEAR(u, 2.0, 1e-15);
  EXPECT_NEAR(v, 1.5, 1e-15);
  ASSERT_EQ(plane->SetParameterScales(1.0, 1.0), kGxSuccess);
  // The data is fetched again after the scales change. The corner (4, 2) must now lie at (1, 2 +
  // 2, 3 + 4) = (1, 4, 7); with the former scales it was (1, 3, 11).
  GxBSplineSurface rescaled(plane->GetSurfaceData());
  ASSERT_EQ(rescaled.EvaluatePoint(4.0, 2.0, &b), kGxSuccess);
  EXPECT_NEAR((b - GxVector3d{1, 4, 7}).Length(), 0.0, 1e-14);
  GxSurface* copy = nullptr;
  ASSERT_EQ(plane->Copy(&context, &copy), kGxSuccess);
  EXPECT_EQ(copy->GetTypeId(), kGxClassPlane);
  ASSERT_EQ(copy->EvaluatePoint(4.0, 2.0, &a), kGxSuccess);
  EXPECT_EQ((a - GxVector3d{1, 4, 7}).Length(), 0.0);
  delete copy;
  delete plane;
}

TEST(GxPlane, FactoriesDeriveTheFrameOrRefuseTheDefinition) {
  GxContext context(0, 0, 0, 0);
  GxPlane* plane = nullptr;
  ASSERT_EQ(GxPlane::CreateFromOriginAndNormal(&context, {0, 0, 5}, {0, 0, 3}, plane), kGxSuccess);
  EXPECT_FALSE(plane->IsBounded());
  // The frame is right-handed about the normal: X = (0, 1, 0) and Y = (-1, 0, 0) give X x Y = (0,
  // 0, 1). The normal's length of 3 has no effect.
  EXPECT_NEAR(plane->GetFrame().m_oX.y, 1.0, 1e-15);
  EXPECT_NEAR(plane->GetFrame().m_oY.x, -1.0, 1e-15);
  GxVector3d n;
  ASSERT_EQ(plane->ComputeUnitNormal(3, 4, 1, 1, &n), kGxSuccess);
  EXPECT_NEAR(n.z, 1.0, 1e-15);
  EXPECT_EQ(plane->IsDegenerateAt(0, 0, nullptr, nullptr, false), 0u);
  EXPECT_EQ(plane->GetNaturalUVDomain().UMax(), kGxUnboundedRange);
  delete plane;
  // Cleared so that the check after the refused definitions can show that none of them set the
  // pointer.
  plane = nullptr;
  // The nine numbers are the origin, the x axis and the y axis. These axes span a plane but meet
  // at 45 degrees, and axes that are not perpendicular are refused.
  const double skew[9] = {0, 0, 0, 1, 0, 0, 1, 1, 0};
  EXPECT_EQ(GxPlane::CreateFromOriginAndAxes(&context, skew, plane), kGxDegenerate);
  const double flat[9] = {0, 0, 0, 0, 0, 0, 0, 1, 0};
  EXPECT_EQ(GxPlane::CreateFromOriginAndAxes(&context, flat, plane), kGxDegenerate);
  EXPECT_EQ(GxPlane::CreateFromOriginAndNormal(&context, {0, 0, 0}, {0, 0, 0}, plane), kGxDegenerate);
  EXPECT_EQ(plane, nullptr);
  const double good[9] = {1, 1, 1, 0, 1, 0, 0, 0, 1};
  ASSERT_EQ(GxPlane::CreateFromOriginAndAxes(&context, good, plane), kGxSuccess);
  // A zero scale would map every u to the same line, so it is refused even on a valid plane.
  EXPECT_EQ(plane->SetParameterScales(0.0, 1.0), kGxDegenerate);
  delete plane;
}

TEST(GxPlane, PointSolvesOfEachProblemType) {
  GxContext context(0, 0, 0, 0);
  GxPlane* plane = new (&context) GxPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 1.0, GxExtent2d(-5, -5, 5, 5));
  ASSERT_NE(plane, nullptr);
  const GxExtent2d square(-1, -1, 1, 1);
  struct Case {
    std::string what;
    uint32_t type;
    GxExtent2d extent;
    GxVector3d point;
    std::vector<std::array<double, 3>> expected;  // u, v, distance
  };
  // Distances to corners of the square: from (0, 0, 1) each is sqrt(1 + 1 + 1), and from (0.5, 0,
  // 1) the two at u = -1 are sqrt(1.5 * 1.5 + 1 + 1) away.
  const double corner = std::sqrt(3.0), far = std::sqrt(2.25 + 1.0 + 1.0);
  // Type 5 wants the foot of the perpendicular and gives nothing when it falls outside the extent,
  // while type 3 moves to the boundary: from (7, 0, 1) to (5, 0), sqrt(4 + 1) away. Type 0 accepts
  // a point only within the tolerance, so 1e-10 off the plane still counts at 1e-9. Type 4 returns
  // every corner that ties for the farthest, ordered by u and then v.
  const std::vector<Case> cases = {
      {"critical point inside", 5, plane->GetUVDomain(), {1, 2, 3}, {{1, 2, 3}}},
      {"critical point outside", 5, plane->GetUVDomain(), {7, 0, 1}, {}},
      {"minimum on the boundary", 3, plane->GetUVDomain(), {7, 0, 1}, {{5, 0, std::sqrt(5.0)}}},
      {"off the plane: no place on it", 0, plane->GetUVDomain(), {7, 0, 1}, {}},
      {"a place on the plane", 0, plane->GetUVDomain(), {2, -3, 1e-10}, {{2, -3, 1e-10}}},
      {"maxima above the centre", 4, square, {0, 0, 1}, {{-1, -1, corner}, {-1, 1, corner}, {1, -1, corner}, {1, 1, corner}}},
      {"maxima, two far corners", 4, square, {0.5, 0, 1}, {{-1, -1, far}, {-1, 1, far}}},
      {"maximum, one far corner", 4, square, {2, 3, 0}, {{-1, -1, 5}}},
  };
  for (const Case& c : cases) {
    GxSolutionArray solutions;
    ASSERT_EQ(plane->SolvePointDistance(c.extent, c.type, c.point, 1e-9, nullptr, true, solutions), kGxSuccess)
        << c.what;
    // The counts must match before the loop indexes both lists.
    ASSERT_EQ(solutions.GetCount(), c.expected.size()) << c.what;
    for (uint32_t k = 0; k < solutions.GetCount(); ++k) {
      EXPECT_NEAR(solutions[k].a.t1, c.expected[k][0], 1e-12) << c.what;
      EXPECT_NEAR(solutions[k].a.t2, c.expected[k][1], 1e-12) << c.what;
      EXPECT_NEAR(solutions[k].a.value, c.expected[k][2], 1e-12) << c.what;
    }
  }
  GxSolutionArray solutions;
  for (uint32_t type : {1u, 2u, 6u})
    EXPECT_EQ(plane->SolvePointDistance(square, type, {0, 0, 1}, 1e-9, nullptr, true, solutions), kGxBadArgument);
  delete plane;
}
