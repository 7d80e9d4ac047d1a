// Offset surfaces: points and partials of offsets of a plane and of a
// cylinder against their closed forms, nested offsets, the domain rule,
// poles, copies and the default offset of a surface.
#include "geomlib/surfaces/GxOffsetSurface.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxPlane.h"
#include "GxTestSurfaceShapes.h"

namespace {

double Distance(const GxVector3d& a, const GxVector3d& b) { return (a - b).Length(); }

// The plane z = 3 through (1, 2, 3) over [0, 1]^2 with scales 2 and 1.
GxPlane* MakeFlat(GxContext* context) {
  auto* plane = new (context) GxPlane({1, 2, 3}, {1, 0, 0}, {0, 1, 0}, 2.0, 1.0, GxExtent2d(0, 0, 1, 1));
  EXPECT_EQ(plane->BuildBSplineData(), kGxSuccess);
  return plane;
}

TEST(GxOffsetSurface, OffsetPlanesAreTheShiftedPlane) {
  GxContext context(0, 0, 0, 0);
  GxPlane* plane = MakeFlat(&context);
  GxVector3d normal;
  ASSERT_EQ(plane->ComputeUnitNormal(0.5, 0.5, 1, 1, &normal), kGxSuccess);
  ASSERT_LT(Distance(normal, {0, 0, 1}), 1e-12);
  GxOffsetSurface offset(plane, 2.0, false);
  EXPECT_TRUE(offset.IsKindOf(kGxClassOffsetSurface));
  EXPECT_TRUE(offset.IsKindOf(kGxClassSurface));
  EXPECT_EQ(offset.GetDegree(0), 3);
  EXPECT_EQ(offset.GetDegree(1), 3);
  for (double u : {0.0, 0.3, 1.0})
    for (double v : {0.0, 0.7, 1.0}) {
      GxVector3d p, q;
      ASSERT_EQ(plane->EvaluatePoint(u, v, &p), kGxSuccess);
      ASSERT_EQ(offset.EvaluatePoint(u, v, &q), kGxSuccess);
      EXPECT_LT(Distance(q, p + GxVector3d{0, 0, 2}), 1e-12);
      // Orders (2, 2) with the total-order flag: the partials of the plane
      // itself; the mixed entry is written and the answer is success.
      GxVector3d s[9], o[9];
      ASSERT_EQ(plane->Evaluate(u, v, 2, 2, 1, 1, 1, s), kGxSuccess);
      for (GxVector3d& x : o) x = {7, 7, 7};
      ASSERT_EQ(offset.Evaluate(u, v, 2, 2, 1, 1, 1, o), kGxSuccess);
      EXPECT_LT(Distance(o[0], q), 1e-12);
      for (int k : {1, 2, 3, 4, 6}) EXPECT_LT(Distance(o[k], s[k]), 1e-12) << k;
      // Without it the further mixed partials are not produced.
      EXPECT_EQ(offset.Evaluate(u, v, 2, 2, 1, 1, 0, o), kGxBadArgument);
    }
  // Orders (1, 1): the mixed partial is written without the flag only.
  GxVector3d o[4];
  for (GxVector3d& x : o) x = {7, 7, 7};
  ASSERT_EQ(offset.Evaluate(0.5, 0.5, 1, 1, 1, 1, 0, o), kGxSuccess);
  EXPECT_LT(o[3].Length(), 1e-12);
  for (GxVector3d& x : o) x = {7, 7, 7};
  ASSERT_EQ(offset.Evaluate(0.5, 0.5, 1, 1, 1, 1, 1, o), kGxSuccess);
  EXPECT_LT(Distance(o[1], {0, 1, 0}), 1e-12);
  EXPECT_LT(Distance(o[2], {2, 0, 0}), 1e-12);
  EXPECT_EQ(Distance(o[3], {7, 7, 7}), 0.0);
  EXPECT_EQ(offset.Evaluate(0.5, 0.5, 3, 0, 1, 1, 0, o), kGxBadArgument);
  delete plane;
}

TEST(GxOffsetSurface, NestedOffsetsAddTheirDistances) {
  GxContext context(0, 0, 0, 0);
  GxPlane* plane = MakeFlat(&context);
  GxVector3d p, q;
  ASSERT_EQ(plane->EvaluatePoint(0.25, 0.5, &p), kGxSuccess);
  // Distance 0 gives the base's point exactly.
  GxOffsetSurface none(plane, 0.0, false);
  ASSERT_EQ(none.EvaluatePoint(0.25, 0.5, &q), kGxSuccess);
  EXPECT_EQ(Distance(p, q), 0.0);
  GxOffsetSurface inner(plane, 1.0, false);
  GxOffsetSurface outer(&inner, 2.0, false);
  ASSERT_EQ(outer.EvaluatePoint(0.25, 0.5, &q), kGxSuccess);
  EXPECT_LT(Distance(q, p + GxVector3d{0, 0, 3}), 1e-12);
  GxVector3d d[4];
  ASSERT_EQ(outer.Evaluate(0.25, 0.5, 1, 1, 1, 1, 0, d), kGxSuccess);
  EXPECT_LT(Distance(d[0], q), 1e-12);
  // One level more is refused.
  GxOffsetSurface third(&outer, 1.0, false);
  EXPECT_EQ(third.EvaluatePoint(0.25, 0.5, &q), kGxBadArgument);
  EXPECT_EQ(third.Evaluate(0.25, 0.5, 1, 1, 1, 1, 0, d), kGxBadArgument);
  delete plane;
}

// A distance that is not a finite number, alone or added up through a
// nested offset, has no points: every evaluation answers a status.
TEST(GxOffsetSurface, ANonFiniteDistanceIsAStatus) {
  GxContext context(0, 0, 0, 0);
  GxPlane* plane = MakeFlat(&context);
  const struct {
    const char* what;
    bool nested;
    double inner, outer;
  } cases[] = {{"NaN", false, 0.0, NAN},
               {"infinite", false, 0.0, INFINITY},
               {"NaN inside", true, NAN, 1.0},
               {"overflowing sum", true, 1.7e308, 1.7e308},
               {"opposite infinities", true, INFINITY, -INFINITY}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GxOffsetSurface inner(plane, c.inner, false);
    GxOffsetSurface outer(c.nested ? static_cast<GxSurface*>(&inner) : plane, c.outer, false);
    const GxOffsetSurface* offset = &outer;
    GxVector3d p, d[4];
    EXPECT_EQ(offset->EvaluatePoint(0.25, 0.5, &p), kGxBadArgument);
    EXPECT_EQ(offset->Evaluate(0.25, 0.5, 1, 1, 1, 1, 0, d), kGxBadArgument);
  }
  delete plane;
}

TEST(GxOffsetSurface, ParametersOutsideTheDomainAreClampedUnlessStrict) {
  GxContext context(0, 0, 0, 0);
  GxPlane* plane = MakeFlat(&context);
  auto* loose = new (&context) GxOffsetSurface(plane, 1.0, false);
  auto* strict = new (&context) GxOffsetSurface(plane, 1.0, false, true);
  GxOffsetSurface strictOnStack(plane, 1.0, false, true);
  GxVector3d corner, p;
  ASSERT_EQ(loose->EvaluatePoint(1.0, 0.0, &corner), kGxSuccess);
  // Just outside (within the relative tolerance) counts as the boundary.
  ASSERT_EQ(strict->EvaluatePoint(1.0 + 1e-13, -1e-13, &p), kGxSuccess);
  EXPECT_LT(Distance(p, corner), 1e-12);
  // Far outside: clamped, or refused by a strict offset in a context.
  ASSERT_EQ(loose->EvaluatePoint(1.5, -0.5, &p), kGxSuccess);
  EXPECT_EQ(Distance(p, corner), 0.0);
  EXPECT_EQ(strict->EvaluatePoint(1.5, -0.5, &p), kGxBadArgument);
  GxVector3d d[4];
  EXPECT_EQ(strict->Evaluate(1.5, -0.5, 1, 1, 1, 1, 0, d), kGxBadArgument);
  EXPECT_EQ(strictOnStack.EvaluatePoint(1.5, -0.5, &p), kGxSuccess);
  delete strict;
  delete loose;
  delete plane;
}

// The offset of the cylinder x^2 + y^2 = 1 by d is the image of the
// cylinder under the map that keeps the axial part of a point and scales
// the radial part by (1 + s d), s the side the normal points to. The map is
// linear, so every partial of the offset is the same map (without the
// shift) of the cylinder's partial.
TEST(GxOffsetSurface, OffsetCylindersArePartialByPartialTheScaledCylinder) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* cylinder = gxsurf::MakeCylinder(&context, 1.0, 2.0);
  ASSERT_NE(cylinder, nullptr);
  for (double d : {0.25, -0.5}) {
    SCOPED_TRACE(d);
    GxOffsetSurface offset(cylinder, d, false);
    for (double u : {0.0, 0.1, 0.33, 0.5, 0.8})
      for (double v : {0.0, 0.4, 1.0}) {
        GxVector3d s[9], o[9], normal;
        ASSERT_EQ(cylinder->Evaluate(u, v, 2, 2, 1, 1, 1, s), kGxSuccess);
        ASSERT_EQ(cylinder->ComputeUnitNormal(u, v, 1, 1, &normal), kGxSuccess);
        const double side = Dot(normal, {s[0].x, s[0].y, 0.0}) > 0 ? 1.0 : -1.0;
        const double scale = 1.0 + side * d;
        auto map = [&](const GxVector3d& w) { return GxVector3d{scale * w.x, scale * w.y, w.z}; };
        ASSERT_EQ(offset.Evaluate(u, v, 2, 2, 1, 1, 1, o), kGxSuccess);
        for (int k : {0, 1, 2, 3, 4, 6}) EXPECT_LT(Distance(o[k], map(s[k])), 1e-9) << u << " " << v << " " << k;
        // The point lies at the distance along the normal.
        GxVector3d p;
        ASSERT_EQ(offset.EvaluatePoint(u, v, &p), kGxSuccess);
        EXPECT_LT(Distance(p, s[0] + d * normal), 1e-12);
        EXPECT_NEAR(std::hypot(p.x, p.y), scale, 1e-12);
        // The offset's own normal is the cylinder's.
        GxVector3d n2;
        ASSERT_EQ(offset.ComputeUnitNormal(u, v, 1, 1, &n2), kGxSuccess);
        EXPECT_LT(Distance(n2, normal), 1e-9);
        // The mixed partial of orders (1, 1).
        GxVector3d m[4];
        ASSERT_EQ(offset.EvaluateDerivatives(u, v, 1, 1, 1, 1, 0, m), kGxSuccess);
        EXPECT_LT(Distance(m[3], map(s[4])), 1e-9);
      }
  }
  delete cylinder;
}

// Points are projected onto an offset as onto any surface: the foot on
// the offset cylinder of radius 1.25 lies along the point's radius.
TEST(GxOffsetSurface, PointsAreProjectedOntoOffsets) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* cylinder = gxsurf::MakeCylinder(&context, 1.0, 2.0);
  ASSERT_NE(cylinder, nullptr);
  GxOffsetSurface offset(cylinder, 0.25, false);
  const GxExtent2d domain = offset.GetNaturalUVDomain();
  for (const GxVector3d& p : {GxVector3d{2, 0.5, 1}, GxVector3d{-0.3, 0.4, 0.5}, GxVector3d{0, -3, 1.5}}) {
    GxSolutionArray feet;
    ASSERT_EQ(offset.SolvePointDistance(domain, 3, p, 1e-9, nullptr, false, feet), kGxSuccess);
    ASSERT_EQ(feet.GetCount(), 1u);
    GxVector3d q;
    ASSERT_EQ(offset.EvaluatePoint(feet[0].a.t1, feet[0].a.t2, &q), kGxSuccess);
    const double r = std::hypot(p.x, p.y);
    EXPECT_LT(Distance(q, {1.25 * p.x / r, 1.25 * p.y / r, p.z}), 1e-8);
    EXPECT_NEAR(feet[0].a.value, std::fabs(r - 1.25), 1e-8);
  }
  delete cylinder;
}

// The nearest point of an offset, on and beside the seam, beside the apex
// of an offset cone, inside an inward offset and over a wave, is the
// global one: never farther than the best of a dense grid, and not nearer
// than the grid allows.
TEST(GxOffsetSurface, ProjectionFindsTheGlobalNearestPointNearSeamsAndApexes) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* cylinder = gxsurf::MakeCylinder(&context, 1.0, 2.0);
  GxBSplineSurface* cone = gxsurf::MakeCone(&context, 1.0, 2.0);
  GxBSplineSurface* wave = gxsurf::MakeWave(&context);
  ASSERT_TRUE(cylinder && cone && wave);
  GxOffsetSurface outward(cylinder, 0.25, false), inward(cylinder, -0.4, false), coneOffset(cone, 0.2, false),
      waveOffset(wave, 0.1, false);
  struct Row {
    const char* name;
    const GxOffsetSurface* surface;
    GxVector3d point;
  } rows[] = {
      {"on the seam", &outward, {1.25, 0, 1}},
      {"beside the seam", &outward, {2, 1e-7, 0.7}},
      {"beside the seam below", &outward, {2, -1e-7, 0.7}},
      {"beyond the top", &outward, {0.3, -1.9, 2.6}},
      {"on the axis", &outward, {0, 0, 0.5}},
      {"inside an inward offset", &inward, {0.2, 0.1, 1.3}},
      {"at the seam of an inward offset", &inward, {0.9, 0, 0.4}},
      {"below the apex", &coneOffset, {0, 0, -0.5}},
      {"just below the apex, off the axis", &coneOffset, {0.02, -0.01, -0.1}},
      {"below the apex, farther off the axis", &coneOffset, {0.3, 0.2, -0.6}},
      {"beside the apex", &coneOffset, {0.05, 0.02, 0.1}},
      {"outside the cone at its seam", &coneOffset, {1.5, 0, 1.0}},
      {"above the wave", &waveOffset, {0.4, 0.6, 1.0}},
      {"beyond a corner of the wave", &waveOffset, {1.3, -0.2, 0.2}},
  };
  for (const Row& r : rows) {
    const GxExtent2d domain = r.surface->GetNaturalUVDomain();
    GxSolutionArray feet;
    ASSERT_EQ(r.surface->SolvePointDistance(domain, 3, r.point, 1e-9, nullptr, false, feet), kGxSuccess) << r.name;
    ASSERT_GE(feet.GetCount(), 1u) << r.name;
    GxVector3d q;
    ASSERT_EQ(r.surface->EvaluatePoint(feet[0].a.t1, feet[0].a.t2, &q), kGxSuccess) << r.name;
    EXPECT_NEAR((q - r.point).Length(), feet[0].a.value, 1e-9) << r.name;
    const double dense = gxsurf::DenseDistance(*r.surface, domain, r.point, 300);
    EXPECT_LE(feet[0].a.value, dense + 1e-9) << r.name;
    EXPECT_GE(feet[0].a.value, dense - 1e-3) << r.name;
  }
  delete cylinder;
  delete cone;
  delete wave;
}

// Offsets farther than a radius of curvature fold over themselves, and
// the loops of a fold hold nearest points that a coarse search grid steps
// over; the nearest point is still the global one, with a cache and
// without.
TEST(GxOffsetSurface, NearestPointsOnFoldedOffsetsAreGlobal) {
  for (bool cached : {true, false}) {
    GxContext context(0, 0, 0, 0);
    // A bicubic wave of 6 x 6 spans whose radii of curvature fall far
    // below the distances.
    std::vector<GxVector3d> net;
    for (int i = 0; i < 9; ++i)
      for (int j = 0; j < 9; ++j)
        net.push_back({i / 8.0, j / 8.0, 0.3 * std::sin(2.7 * i + 1.3 * j) * std::cos(1.9 * j - 0.4 * i)});
    const GxTA<unsigned long> multiplicities = gxsurf::Array<unsigned long>({4, 1, 1, 1, 1, 1, 4});
    const GxTA<double> knots = gxsurf::Array<double>({0, 1 / 6.0, 2 / 6.0, 0.5, 4 / 6.0, 5 / 6.0, 1});
    GxBSplineSurface* wave = nullptr;
    ASSERT_EQ(GxBSplineSurface::CreateWithMultiplicities(cached ? &context : nullptr, 3, 3, gxsurf::Points(net),
                                                         multiplicities, multiplicities, knots, knots, nullptr, wave),
              kGxSuccess);
    for (double distance : {0.2, -0.2, 0.35}) {
      GxOffsetSurface bare(wave, distance, false);
      GxOffsetSurface* offset = cached ? new (&context) GxOffsetSurface(wave, distance, false) : &bare;
      const GxExtent2d domain = offset->GetNaturalUVDomain();
      for (double x : {-0.1, 0.77, 1.1})
        for (double y : {0.2, 0.63})
          for (double z : {-0.3, 0.3}) {
            const GxVector3d point{x, y, z};
            SCOPED_TRACE(::testing::Message() << (cached ? "cached" : "bare") << ", offset " << distance << ", point "
                                              << x << " " << y << " " << z);
            GxSolutionArray feet;
            ASSERT_EQ(offset->SolvePointDistance(domain, 3, point, 1e-9, nullptr, false, feet), kGxSuccess);
            ASSERT_GE(feet.GetCount(), 1u);
            EXPECT_LE(feet[0].a.value, gxsurf::DenseDistance(*offset, domain, point, 150) + 1e-9);
          }
      if (cached) delete offset;
    }
    delete wave;
  }
}

// On a cone every second partial of the offset is non-zero; each must be
// the central difference of the first partials (evaluated by their own
// formula) across the point.
TEST(GxOffsetSurface, SecondPartialsAreTheDifferencesOfTheFirst) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* cone = gxsurf::MakeCone(&context, 1.0, 1.0);
  ASSERT_NE(cone, nullptr);
  GxOffsetSurface offset(cone, 0.3, false);
  constexpr double h = 1e-5;
  auto first = [&](double u, double v, GxVector3d* du, GxVector3d* dv) {
    GxVector3d o[4];
    ASSERT_EQ(offset.Evaluate(u, v, 1, 1, 1, 1, 1, o), kGxSuccess);
    *du = o[2];
    *dv = o[1];
  };
  for (double u : {0.1, 0.4, 0.9})
    for (double v : {0.3, 0.7}) {
      GxVector3d o[9];
      ASSERT_EQ(offset.Evaluate(u, v, 2, 2, 1, 1, 1, o), kGxSuccess);
      GxVector3d uA, vA, uB, vB, uC, vC, uD, vD;
      first(u + h, v, &uA, &vA);
      first(u - h, v, &uB, &vB);
      first(u, v + h, &uC, &vC);
      first(u, v - h, &uD, &vD);
      EXPECT_LT(Distance(o[6], (1.0 / (2 * h)) * (uA - uB)), 1e-5) << u << " " << v;
      EXPECT_LT(Distance(o[2], (1.0 / (2 * h)) * (vC - vD)), 1e-5) << u << " " << v;
      EXPECT_LT(Distance(o[4], (1.0 / (2 * h)) * (uC - uD)), 1e-5) << u << " " << v;
      EXPECT_LT(Distance(o[4], (1.0 / (2 * h)) * (vA - vB)), 1e-5) << u << " " << v;
      EXPECT_GT(o[4].Length(), 0.1);
    }
  delete cone;
}

TEST(GxOffsetSurface, PolesAnswerThroughTheBaseNormal) {
  GxContext context(0, 0, 0, 0);
  // The apex of this cone is the edge v = 0, where Su vanishes.
  GxBSplineSurface* cone = gxsurf::MakeCone(&context, 1.0, 1.0);
  ASSERT_NE(cone, nullptr);
  GxOffsetSurface offset(cone, 0.5, false);
  GxVector3d apex, p, normal;
  ASSERT_EQ(cone->EvaluatePoint(0.3, 0.0, &apex), kGxSuccess);
  ASSERT_EQ(cone->ComputeUnitNormal(0.3, 0.0, 1, 1, &normal), kGxSuccess);
  // The point and tangents come from just beside the apex.
  ASSERT_EQ(offset.EvaluatePoint(0.3, 0.0, &p), kGxSuccess);
  EXPECT_LT(Distance(p, apex + 0.5 * normal), 1e-6);
  GxVector3d d[4];
  EXPECT_EQ(offset.Evaluate(0.3, 0.0, 1, 1, 1, 1, 0, d), kGxBadArgument);
  // The derivative evaluation retries with the repaired tangents.
  ASSERT_EQ(offset.EvaluateDerivatives(0.3, 0.0, 1, 1, 1, 1, 1, d), kGxSuccess);
  EXPECT_LT(Distance(d[0], apex + 0.5 * normal), 1e-6);
  delete cone;
}

TEST(GxOffsetSurface, CopiesAndTheDefaultOffsetOwnTheirBase) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* cylinder = gxsurf::MakeCylinder(&context, 1.0, 2.0);
  ASSERT_NE(cylinder, nullptr);
  GxTA<GxSurface*> offsets;
  offsets.Add(nullptr);
  ASSERT_EQ(cylinder->CreateOffsetSurfaces(&context, 0.5, 0.0, offsets), kGxSuccess);
  ASSERT_EQ(offsets.GetCount(), 1u);
  ASSERT_TRUE(offsets[0]->IsKindOf(kGxClassOffsetSurface));
  auto* made = static_cast<GxOffsetSurface*>(offsets[0]);
  EXPECT_TRUE(made->OwnsBase());
  EXPECT_NE(&made->GetBase(), cylinder);
  GxSurface* copy = nullptr;
  ASSERT_EQ(made->Copy(&context, &copy), kGxSuccess);
  // The original goes; the offset and its copy keep their own bases.
  GxVector3d p, q;
  ASSERT_EQ(cylinder->EvaluatePoint(0.2, 0.5, &p), kGxSuccess);
  delete cylinder;
  for (const GxSurface* s : {static_cast<const GxSurface*>(made), static_cast<const GxSurface*>(copy)}) {
    ASSERT_EQ(s->EvaluatePoint(0.2, 0.5, &q), kGxSuccess);
    EXPECT_NEAR(Distance(p, q), 0.5, 1e-12);
    EXPECT_NEAR(std::hypot(q.x, q.y), 1.5, 1e-12);
  }
  delete copy;
  delete made;
  // An evaluation surface takes the base's place in evaluation and in the
  // domain, and goes with the copy.
  GxPlane* base = MakeFlat(&context);
  GxOffsetSurface viewed(base, 1.0, false);
  viewed.SetEvaluationSurface(new (&context) GxPlane({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1.0, 1.0, GxExtent2d(0, 0, 4, 4)));
  EXPECT_EQ(viewed.GetNaturalUVDomain().UMax(), 4.0);
  ASSERT_EQ(viewed.Copy(&context, &copy), kGxSuccess);
  for (const GxSurface* s : {static_cast<const GxSurface*>(&viewed), static_cast<const GxSurface*>(copy)}) {
    ASSERT_EQ(s->EvaluatePoint(3.0, 2.0, &q), kGxSuccess);
    EXPECT_LT(Distance(q, {1, 3, 2}), 1e-12);
  }
  delete copy;
  delete base;
  // A borrowed base is shared by the copy.
  GxPlane* plane = MakeFlat(&context);
  GxOffsetSurface shared(plane, 1.0, false);
  ASSERT_EQ(shared.Copy(&context, &copy), kGxSuccess);
  EXPECT_EQ(&static_cast<GxOffsetSurface*>(copy)->GetBase(), plane);
  delete copy;
  delete plane;
}

}  // namespace
