// Tangents and normals where a surface collapses, and the projection of
// points: the solve over a domain must find the global nearest point, which
// a dense sampling of the surface bounds from above, also next to poles,
// seams and degenerate edges; bad requests answer a status.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "../nurbs/GwTestSurfaces.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxIsoCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "GxTestSurfaceShapes.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/surfaces/GxSurfaceSolveFunctions.h"

using namespace gxsurf;

TEST(GxSurfaceNormals, CollapsedEdgesKeepTangentsAndNormals) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* cone = MakeCone(&context, 1.0, 1.0);
  ASSERT_NE(cone, nullptr);
  uint32_t direction = 9;
  EXPECT_EQ(cone->IsDegenerateAt(0.3, 0.0, &direction, nullptr, false), 1u);
  EXPECT_EQ(direction, 0u);
  EXPECT_EQ(cone->IsDegenerateAt(0.3, 0.5, &direction, nullptr, false), 0u);
  // At the apex Su vanishes: the tangent comes from just inside.
  GxVector3d p, su, sv;
  ASSERT_EQ(cone->EvaluatePointAndTangents(0.3, 0.0, 1, 1, &p, &su, &sv), kGxSuccess);
  EXPECT_LT(p.Length(), 1e-15);
  EXPECT_GT(su.SquaredLength(), 0.0);
  EXPECT_LT(std::fabs(su.z), 1e-6 * su.Length());
  GxVector3d suv, suu, svv;
  ASSERT_EQ(cone->EvaluateSecondDerivatives(0.3, 0.0, 1, 1, &p, &su, &sv, &suv, &suu, &svv), kGxSuccess);
  EXPECT_GT(su.SquaredLength(), 0.0);
  // The normal at the apex is the one of the nearby generator.
  GxVector3d apex, near;
  ASSERT_EQ(cone->ComputeUnitNormal(0.3, 0.0, 1, 1, &apex), kGxSuccess);
  ASSERT_EQ(cone->ComputeUnitNormal(0.3, 0.01, 1, 1, &near), kGxSuccess);
  EXPECT_NEAR(apex.Length(), 1.0, 1e-12);
  EXPECT_GT(Dot(apex, near), 0.999);
  // Averaged around the apex the normal is near the axis (the samples are
  // even in the parameter, not in the angle).
  GxVector3d axis;
  ASSERT_EQ(cone->ComputeNormalAtDegeneracy(0.3, 0.0, &axis), kGxSuccess);
  EXPECT_NEAR(std::fabs(axis.z), 1.0, 1e-6);
  GxVector3d untouched{5, 5, 5};
  EXPECT_EQ(cone->ComputeNormalAtDegeneracy(0.3, 0.5, &untouched), kGxBadArgument);
  EXPECT_EQ(untouched.x, 5.0);
  // A surface collapsed to a point has no normal: zero with success.
  GxBSplineSurface* dot = MakePointSurface(&context, {1, 2, 3});
  ASSERT_NE(dot, nullptr);
  GxVector3d none{1, 1, 1};
  ASSERT_EQ(dot->ComputeUnitNormal(0.5, 0.5, 1, 1, &none), kGxSuccess);
  EXPECT_EQ(none.SquaredLength(), 0.0);
  EXPECT_EQ(dot->EvaluateSecondDerivatives(0.5, 0.5, 1, 1, &p, &su, &sv, &suv, &suu, &svv), kGxBadArgument);
  delete dot;
  delete cone;
}

TEST(GxSurfaceNormals, TangentPlaneDecomposition) {
  const GxVector3d su{2, 0, 0}, sv{1, 3, 0};
  const GxVector3d w[3] = {{4, 3, 0}, {0, 0, 5}, {3, 3, 7}};
  double uv[3][2];
  ASSERT_EQ(GxDecomposeInTangentBasis(su, sv, 3, w, uv), kGxSuccess);
  EXPECT_NEAR(uv[0][0], 1.5, 1e-14);
  EXPECT_NEAR(uv[0][1], 1.0, 1e-14);
  // Along the normal: nothing in the tangent plane.
  EXPECT_EQ(uv[1][0], 0.0);
  EXPECT_EQ(uv[1][1], 0.0);
  EXPECT_NEAR(uv[2][0], 1.0, 1e-14);
  EXPECT_NEAR(uv[2][1], 1.0, 1e-14);
  EXPECT_EQ(GxDecomposeInTangentBasis(su, GxVector3d{4, 0, 0}, 1, w, uv), kGxBadArgument);
  // Tiny tangents are handled at their scale.
  ASSERT_EQ(GxDecomposeInTangentBasis(GxVector3d{2e-9, 0, 0}, GxVector3d{0, 1e-8, 0}, 1, w, uv), kGxSuccess);
  EXPECT_NEAR(uv[0][0], 2e9, 1e-3);
  EXPECT_NEAR(uv[0][1], 3e8, 1e-4);
}

TEST(GxSurfaceProjection, FindsTheGlobalNearestPointOnEveryKindOfSurface) {
  GxContext context(0, 0, 0, 0);
  std::mt19937 random(36141);
  std::vector<std::pair<std::string, GxBSplineSurface*>> surfaces;
  surfaces.emplace_back("cylinder", MakeCylinder(&context, 2.0, 3.0));
  GxPlane* plane = new (&context) GxPlane({0.5, -1, 0.25}, {0, 0.6, 0.8}, {1, 0, 0}, 2.0, -0.5,
                                          GxExtent2d(-2.0, -1.0, 3.0, 4.0));
  ASSERT_EQ(plane->BuildBSplineData(), kGxSuccess);
  surfaces.emplace_back("plane", plane);
  surfaces.emplace_back("cone", MakeCone(&context, 1.0, 2.0));
  for (uint32_t p : {1u, 3u, 5u}) {
    gwtest::TestSurface s = gwtest::MakeSurface(p, 2, p != 1, true, random);
    surfaces.emplace_back("random degree " + std::to_string(p), new (&context) GxBSplineSurface(&s.surface));
  }
  std::uniform_real_distribution<double> coordinate(-6.0, 6.0);
  for (const auto& [name, surface] : surfaces) {
    ASSERT_NE(surface, nullptr) << name;
    const GxExtent2d e = surface->GetNaturalUVDomain();
    std::vector<GxVector3d> targets = {{0, 0, -1e-3}, {1e-9, 0, 0}, {2.5, 0, 1.0}, {2.5, -1e-12, 1.0}, {0, 0, 1.5}};
    for (int k = 0; k < 25; ++k) targets.push_back({coordinate(random), coordinate(random), coordinate(random)});
    for (const GxVector3d& x : targets) {
      GxSolutionArray solutions;
      ASSERT_EQ(surface->SolvePointDistance(e, 3, x, 1e-9, nullptr, false, solutions), kGxSuccess) << name;
      ASSERT_EQ(solutions.GetCount(), 1u) << name;
      const GxSolution& s = solutions[0];
      GxVector3d foot;
      ASSERT_EQ(surface->EvaluatePoint(s.a.t1, s.a.t2, &foot), kGxSuccess);
      EXPECT_NEAR((foot - x).Length(), s.a.value, 1e-12) << name;
      const double dense = DenseDistance(*surface, e, x, 200);
      EXPECT_LE(s.a.value, dense + 1e-9) << name << " target " << x.x << " " << x.y << " " << x.z;
    }
  }
  // The plane's closed form agrees with the general solve on its B-spline
  // data.
  for (const GxVector3d& x : {GxVector3d{0, 0, 0}, GxVector3d{3, 1, -2}, GxVector3d{-9, 7, 5}}) {
    GxSolutionArray closed, general;
    ASSERT_EQ(plane->SolvePointDistance(plane->GetNaturalUVDomain(), 3, x, 1e-9, nullptr, false, closed), kGxSuccess);
    ASSERT_EQ(plane->GxSurface::SolvePointDistance(plane->GetNaturalUVDomain(), 3, x, 1e-9, nullptr, false, general),
              kGxSuccess);
    ASSERT_EQ(closed.GetCount(), 1u);
    ASSERT_EQ(general.GetCount(), 1u);
    EXPECT_NEAR(closed[0].a.value, general[0].a.value, 1e-12);
    EXPECT_NEAR(closed[0].a.t1, general[0].a.t1, 1e-9);
    EXPECT_NEAR(closed[0].a.t2, general[0].a.t2, 1e-9);
  }
  // Closed forms: onto the cylinder the foot is radial, onto the seam both
  // sides are the same point.
  GxBSplineSurface* cylinder = surfaces[0].second;
  GxSolutionArray all;
  ASSERT_EQ(cylinder->SolvePointDistance(cylinder->GetNaturalUVDomain(), 3, GxVector3d{3.0, 0.0, 1.0}, 1e-9, nullptr,
                                         true, all),
            kGxSuccess);
  ASSERT_GE(all.GetCount(), 1u);
  EXPECT_NEAR(all[0].a.value, 1.0, 1e-12);
  EXPECT_TRUE(all[0].a.t1 < 1e-9 || all[0].a.t1 > 1 - 1e-9);
  EXPECT_NEAR(all[0].a.t2, 1.0 / 3.0, 1e-12);
  // A distance bound drops the far feet; nothing near enough is no error.
  double bound = 0.5;
  ASSERT_EQ(cylinder->SolvePointDistance(cylinder->GetNaturalUVDomain(), 3, GxVector3d{3.0, 0.0, 1.0}, 1e-9, &bound,
                                         true, all),
            kGxSuccess);
  EXPECT_EQ(all.GetCount(), 0u);
  for (const auto& entry : surfaces) delete entry.second;
}

// Every local minimum under a distance bound: the search skips the patches
// beyond the bound, and must keep every foot the whole search finds within
// it (the same records), on surfaces with many feet of one point.
TEST(GxSurfaceProjection, ABoundKeepsEveryFootTheWholeSearchFindsWithinIt) {
  GxContext context(0, 0, 0, 0);
  std::mt19937 random(9117);
  std::vector<std::pair<std::string, GxBSplineSurface*>> surfaces;
  surfaces.emplace_back("wave", MakeWave(&context));
  surfaces.emplace_back("cylinder", MakeCylinder(&context, 2.0, 3.0));
  for (uint32_t p : {2u, 3u}) {
    gwtest::TestSurface s = gwtest::MakeSurface(p, 3, p == 2, true, random);
    surfaces.emplace_back("random degree " + std::to_string(p), new (&context) GxBSplineSurface(&s.surface));
  }
  std::uniform_real_distribution<double> coordinate(-4.0, 4.0);
  const double tol = 1e-8;
  uint32_t several = 0;
  for (const auto& [name, surface] : surfaces) {
    ASSERT_NE(surface, nullptr) << name;
    const GxExtent2d e = surface->GetNaturalUVDomain();
    std::vector<GxVector3d> targets = {{0.5, 0.5, 0.05}, {0.2, 0.7, -0.4}, {0, 0, 1.5}};
    for (int k = 0; k < 20; ++k) targets.push_back({coordinate(random), coordinate(random), coordinate(random)});
    for (const GxVector3d& x : targets) {
      GxSolutionArray whole;
      ASSERT_EQ(surface->SolvePointDistance(e, 3, x, tol, nullptr, true, whole), kGxSuccess) << name;
      if (whole.GetCount() == 0) continue;
      several += whole.GetCount() > 1 ? 1 : 0;
      const double nearest = whole[0].a.value, farthest = whole[whole.GetCount() - 1].a.value;
      for (const double bound : {nearest, nearest + 1e-6, 0.5 * (nearest + farthest), farthest + 1.0}) {
        GxSolutionArray bounded;
        ASSERT_EQ(surface->SolvePointDistance(e, 3, x, tol, &bound, true, bounded), kGxSuccess) << name;
        std::vector<const GxSolution*> within;
        for (uint32_t i = 0; i < whole.GetCount(); ++i)
          if (!(whole[i].a.value > bound + tol)) within.push_back(&whole[i]);
        ASSERT_EQ(bounded.GetCount(), within.size()) << name << " bound " << bound;
        for (uint32_t i = 0; i < bounded.GetCount(); ++i) {
          EXPECT_EQ(bounded[i].a.value, within[i]->a.value) << name;
          EXPECT_EQ(bounded[i].a.t1, within[i]->a.t1) << name;
          EXPECT_EQ(bounded[i].a.t2, within[i]->a.t2) << name;
        }
      }
    }
  }
  // The surfaces give points with several feet, where the bound has
  // something to drop.
  EXPECT_GT(several, 5u);
  for (const auto& entry : surfaces) delete entry.second;
}

// The modes of the local projection onto a cylinder of radius 2 (u a turn
// over [0, 1], v the height over [0, 1] for 3): a point at radius 3 has
// its foot at radius 2 on its meridian at distance 1. Inside the extent
// every mode finds it; with the foot beyond the extent the tangent-plane
// steps settle on the extent's edge, while Newton's method, whose offset
// is not normal there, finds nothing.
TEST(GxSurfaceProjection, EachModeOfTheLocalProjection) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 2.0, 3.0);
  ASSERT_NE(cylinder, nullptr);
  const GxExtent2d whole = cylinder->GetNaturalUVDomain(), part(0.0, 0.0, 0.2, 1.0);
  const auto at = [](double degrees, double r) {
    const double a = degrees * 3.14159265358979323846 / 180.0;
    return GxVector3d{r * std::cos(a), r * std::sin(a), 1.5};
  };
  struct Row {
    const char* what;
    uint32_t mode;
    GxExtent2d extent;
    double angle, u0, v0;
    bool found, onEdge;
  };
  const Row rows[] = {
      {"tangent-plane steps", 0, whole, 100, 0.2, 0.3, true, false},
      {"tangent-plane steps from across the turn", 0, whole, 100, 0.5, 0.9, true, false},
      {"Newton's method", 3, whole, 100, 0.2, 0.3, true, false},
      {"Newton's method, edge stops disowned", kGxRejectBoundaryStop, whole, 100, 0.2, 0.3, true, false},
      {"tangent-plane steps held by the edge", 0, part, 120, 0.15, 0.5, true, true},
      {"Newton's method with the foot beyond the edge", 3, part, 120, 0.15, 0.5, false, false},
      {"the same, edge stops disowned", kGxRejectBoundaryStop, part, 120, 0.15, 0.5, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const GxVector3d point = at(row.angle, 3.0);
    bool found = !row.found;
    GxPointSolveResult r;
    r.u = -7.0;
    ASSERT_EQ(cylinder->ProjectPointLocally(row.extent, row.mode, point, row.u0, row.v0, &found, &r), kGxSuccess);
    ASSERT_EQ(found, row.found);
    if (!found) {
      EXPECT_EQ(r.u, -7.0);  // the record untouched
      continue;
    }
    EXPECT_EQ(r.kind, kGxSolvedOnSurface);
    EXPECT_LE(r.iterations, 100u);
    GxVector3d x;
    ASSERT_EQ(cylinder->EvaluatePoint(r.u, r.v, &x), kGxSuccess);
    EXPECT_LE((x - r.point).Length(), 1e-12);
    EXPECT_NEAR(r.distance, (x - point).Length(), 1e-12);
    EXPECT_NEAR(r.v, 0.5, 1e-9);
    EXPECT_NEAR(r.normal.Length(), 1.0, 1e-12);
    if (row.onEdge) {
      EXPECT_EQ(r.u, row.extent.UMax());
    } else {
      EXPECT_LE((x - at(row.angle, 2.0)).Length(), 1e-9);
      EXPECT_NEAR(r.distance, 1.0, 1e-9);
    }
  }
  bool found = true;
  GxPointSolveResult r;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (uint32_t mode : {0u, 3u}) {
    EXPECT_EQ(cylinder->ProjectPointLocally(whole, mode, at(10, 3), nan, 0.5, &found, &r), kGxBadArgument);
    EXPECT_FALSE(found);
    EXPECT_EQ(cylinder->ProjectPointLocally(GxExtent2d(), mode, at(10, 3), 0.5, 0.5, &found, &r), kGxBadArgument);
  }
  delete cylinder;
}

TEST(GxSurfaceProjection, BadRequestsAnswerAStatus) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 2.0, 3.0);
  const GxExtent2d e = cylinder->GetNaturalUVDomain();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  GxSolutionArray solutions;
  EXPECT_EQ(cylinder->SolvePointDistance(e, 3, GxVector3d{nan, 0, 0}, 1e-9, nullptr, false, solutions), kGxBadArgument);
  EXPECT_EQ(cylinder->SolvePointDistance(GxExtent2d(), 3, GxVector3d{1, 0, 0}, 1e-9, nullptr, false, solutions),
            kGxBadArgument);
  EXPECT_EQ(cylinder->SolvePointDistance(GxExtent2d(-1e300, -1e300, 1e300, 1e300), 0, GxVector3d{1, 0, 0}, 1e-9,
                                         nullptr, false, solutions),
            kGxBadArgument);
  EXPECT_EQ(cylinder->SolvePointDistance(e, 7, GxVector3d{1, 0, 0}, 1e-9, nullptr, false, solutions), kGxBadArgument);
  bool found = true;
  GxPointSolveResult r;
  EXPECT_EQ(cylinder->ProjectPointLocally(e, GxVector3d{1, 0, 0}, nan, 0.5, &found, &r), kGxBadArgument);
  EXPECT_FALSE(found);
  // Every local solve ends within its bounded number of steps.
  ASSERT_EQ(cylinder->ProjectPointLocally(e, GxVector3d{1e6, -3e5, 7}, 0.9, 0.1, &found, &r), kGxSuccess);
  EXPECT_LE(r.iterations, 100u);
  delete cylinder;
  // A net with a NaN point: every evaluation reports it.
  std::mt19937 random(361412);
  gwtest::TestSurface s = gwtest::MakeSurface(2, 2, false, true, random);
  s.points[s.points.size() / 2].y = nan;
  GxBSplineSurface* broken = new (&context) GxBSplineSurface(&s.surface);
  EXPECT_EQ(broken->SolvePointDistance(broken->GetNaturalUVDomain(), 3, GxVector3d{0, 0, 0}, 1e-9, nullptr, false,
                                       solutions),
            kGxBadArgument);
  EXPECT_EQ(solutions.GetCount(), 0u);
  EXPECT_FALSE(broken->PassesValidityCheck(1, nullptr));
  delete broken;
}

TEST(GxSurfaceProjection, IsoCurvesRunOnBSplineSurfaces) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 2.0, 3.0);
  GxIsoCurve ring(cylinder, 1, 0.5, 1);
  for (double t = 0.0; t <= 1.0; t += 0.125) {
    GxVector3d a, b, d[2], s[4];
    ASSERT_EQ(ring.EvaluatePoint(t, &a), kGxSuccess);
    ASSERT_EQ(cylinder->EvaluatePoint(t, 0.5, &b), kGxSuccess);
    EXPECT_EQ((a - b).Length(), 0.0);
    ASSERT_EQ(ring.Evaluate(t, 1, true, d), kGxSuccess);
    ASSERT_EQ(cylinder->Evaluate(t, 0.5, 1, 1, 1, 1, 0, s), kGxSuccess);
    EXPECT_NEAR((d[1] - s[2]).Length(), 0.0, 1e-12);
    EXPECT_NEAR(std::hypot(a.x, a.y), 2.0, 1e-12);
  }
  delete cylinder;
}

TEST(GxSurfaceNormals, CurvatureOfCylindersConesAndPlanes) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 2.0, 3.0);
  for (double u : {0.0, 0.1, 0.3, 0.55, 0.9}) {
    double K, H, kmax, kmin, first[3], second[3];
    GxVector3d dmax, dmin;
    ASSERT_EQ(cylinder->EvaluateCurvature(u, 0.4, 1, 1, &K, &H, &kmax, &kmin, first, second, &dmax, &dmin), kGxSuccess);
    EXPECT_NEAR(K, 0.0, 1e-12);
    EXPECT_NEAR(std::fabs(H), 0.25, 1e-12);
    // One principal curvature is 1/r round the axis, the other 0 along it.
    EXPECT_NEAR(std::max(std::fabs(kmax), std::fabs(kmin)), 0.5, 1e-12);
    EXPECT_NEAR(std::min(std::fabs(kmax), std::fabs(kmin)), 0.0, 1e-12);
    const GxVector3d& round = std::fabs(kmax) > std::fabs(kmin) ? dmax : dmin;
    EXPECT_NEAR(round.z, 0.0, 1e-12);
    double kn;
    GxVector3d t, n;
    ASSERT_EQ(cylinder->EvaluateNormalCurvature(u, 0.4, 1, 1, GxVector3d{0, 0, 5}, &t, &kn, &n), kGxSuccess);
    EXPECT_NEAR(kn, 0.0, 1e-12);
    EXPECT_NEAR(t.z, 1.0, 1e-12);
    // At 45 degrees to the axis: Euler's formula, half of 1/r.
    GxVector3d p;
    cylinder->EvaluatePoint(u, 0.4, &p);
    const GxVector3d across{-p.y / 2, p.x / 2, 0.0};
    ASSERT_EQ(cylinder->EvaluateNormalCurvature(u, 0.4, 1, 1, across + GxVector3d{0, 0, 1}, &t, &kn, &n), kGxSuccess);
    EXPECT_NEAR(std::fabs(kn), 0.25, 1e-12);
  }
  // A cone of half-angle 45 degrees: K = 0, and where its radius is r the
  // curvature round the axis is cos(45°) / r.
  GxBSplineSurface* cone = MakeCone(&context, 1.0, 1.0);
  double K, kmax, kmin;
  ASSERT_EQ(cone->EvaluateCurvature(0.2, 0.5, 1, 1, &K, nullptr, &kmax, &kmin, nullptr, nullptr, nullptr, nullptr),
            kGxSuccess);
  EXPECT_NEAR(K, 0.0, 1e-12);
  EXPECT_NEAR(std::max(std::fabs(kmax), std::fabs(kmin)), std::sqrt(0.5) / 0.5, 1e-12);
  GxPlane plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 1.0, GxExtent2d(0, 0, 1, 1));
  double H;
  ASSERT_EQ(plane.EvaluateCurvature(0.5, 0.5, 1, 1, &K, &H, &kmax, &kmin, nullptr, nullptr, nullptr, nullptr), kGxSuccess);
  EXPECT_EQ(K, 0.0);
  EXPECT_EQ(kmax, 0.0);
  // A surface collapsed to a point has no curvature.
  GxBSplineSurface* dot = MakePointSurface(&context, {1, 2, 3});
  ASSERT_NE(dot, nullptr);
  EXPECT_NE(dot->EvaluateCurvature(0.5, 0.5, 1, 1, &K, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            kGxSuccess);
  delete dot;
  delete cone;
  delete cylinder;
}

TEST(GxSurfaceNormals, NormalsAtCollapsedEdgesAreTheLimitsFromInside) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* cone = MakeCone(&context, 1.0, 2.0);                // apex on v = 0
  GxBSplineSurface* topApex = MakeCircularRuled(&context, 1.0, 0.0, 2.0);  // apex on v = 1
  auto triangle = [&](const std::vector<GxVector3d>& net) {
    GxBSplineSurface* s = nullptr;
    EXPECT_EQ(GxBSplineSurface::CreateWithMultiplicities(&context, 1, 1, Points(net), Array<unsigned long>({2, 2}),
                                                         Array<unsigned long>({2, 2}), Array<double>({0, 1}),
                                                         Array<double>({0, 1}), nullptr, s),
              kGxSuccess);
    return s;
  };
  // Tilted triangles whose edge u = 1 (first) or u = 0 (second) is a point.
  GxBSplineSurface* edgeHigh = triangle({{0, 0, 0}, {0, 1, 0.5}, {1, 0.5, 0.2}, {1, 0.5, 0.2}});
  GxBSplineSurface* edgeLow = triangle({{0, 0.5, 0.3}, {0, 0.5, 0.3}, {1, 0, 0}, {1, 1, 0.4}});
  GxBSplineSurface* point = MakePointSurface(&context, {1, 2, 3});
  struct Case {
    const char* what;
    const GxSurface* surface;
    double u, v;
    double insideU, insideV;  // where the regular normal is the reference
  };
  const Case cases[] = {
      {"cone apex", cone, 0.1, 0.0, 0.1, 1e-6},         {"cone apex", cone, 0.62, 0.0, 0.62, 1e-6},
      {"apex on top", topApex, 0.3, 1.0, 0.3, 1 - 1e-6}, {"apex on top", topApex, 0.85, 1.0, 0.85, 1 - 1e-6},
      {"edge u = 1", edgeHigh, 1.0, 0.4, 1 - 1e-6, 0.4}, {"edge u = 0", edgeLow, 0.0, 0.7, 1e-6, 0.7},
      {"regular point", cone, 0.4, 0.5, 0.4, 0.5},
  };
  for (const Case& c : cases) {
    GxVector3d d[4], normal, reference;
    ASSERT_EQ(c.surface->Evaluate(c.u, c.v, 1, 1, 1, 1, 0, d), kGxSuccess) << c.what;
    ASSERT_EQ(c.surface->ComputeDegenerateNormal(c.u, c.v, 1, 1, d[0], d[2], d[1], &normal), kGxSuccess) << c.what;
    ASSERT_EQ(c.surface->ComputeUnitNormal(c.insideU, c.insideV, 1, 1, &reference), kGxSuccess) << c.what;
    EXPECT_NEAR(normal.Length(), 1.0, 1e-12) << c.what;
    EXPECT_GT(Dot(normal, reference), 1.0 - 1e-5) << c.what << " at u " << c.u;
  }
  GxVector3d d[4], normal{7, 7, 7};
  ASSERT_EQ(point->Evaluate(0.5, 0.5, 1, 1, 1, 1, 0, d), kGxSuccess);
  EXPECT_EQ(point->ComputeDegenerateNormal(0.5, 0.5, 1, 1, d[0], d[2], d[1], &normal), kGxDegenerate);
  EXPECT_EQ(normal.x, 7.0);
  for (GxBSplineSurface* s : {cone, topApex, edgeHigh, edgeLow, point}) delete s;
}
