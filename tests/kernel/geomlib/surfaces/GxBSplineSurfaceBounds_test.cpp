// Bounding volumes of B-spline surfaces: the box and the slab of the
// control net hold the surface, and a slightly extended side is held too;
// the normal cone holds every normal.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/base/GxDirectionCone.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/base/GxParallelepiped.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "GxTestSurfaceShapes.h"
#include "../base/GxConeTestSupport.h"

using namespace gxsurf;

// Takes one polynomial and one rational surface, asks for the box and the slab in one call, then
// evaluates a 21 x 21 grid over the natural domain and requires each sample to lie in both. Bounds
// taken from control points can hold the surface because a B-spline with positive weights stays in
// the convex hull of its net.
TEST(GxBSplineSurfaceBounds, BoxAndSlabHoldTheSurface) {
  GxContext context(0, 0, 0, 0);
  // A tilted, curved bicubic-by-quadratic net and a cylinder's rational net.
  std::vector<GxVector3d> net;
  // The v index runs fastest, so point (i, j) sits at 3 i + j; the 4 rows and 3 columns match the
  // degrees 3 and 2 plus one that a single span needs.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) net.push_back({i + 0.3 * j, j - 0.2 * i, std::sin(1.1 * i + 0.6 * j) + 0.5 * i});
  GxBSplineSurface* wavy = nullptr;
  ASSERT_EQ(GxBSplineSurface::CreateWithMultiplicities(&context, 3, 2, Points(net), Array<unsigned long>({4, 4}),
                                                       Array<unsigned long>({3, 3}), Array<double>({0, 1}),
                                                       Array<double>({0, 2}), nullptr, wavy),
            kGxSuccess);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 2.0, 3.0);
  ASSERT_NE(cylinder, nullptr);
  for (const GxBSplineSurface* s : {wavy, cylinder}) {
    const GxExtent2d d = s->GetNaturalUVDomain();
    GxExtent3d box;
    GxParallelepiped slab;
    ASSERT_EQ(s->ComputeBoundingVolume(d, &box, &slab), kGxSuccess);
    ASSERT_FALSE(box.IsEmpty());
    for (int i = 0; i <= 20; ++i)
      for (int j = 0; j <= 20; ++j) {
        GxVector3d p;
        ASSERT_EQ(s->EvaluatePoint(d.UMin() + (d.UMax() - d.UMin()) * i / 20, d.VMin() + (d.VMax() - d.VMin()) * j / 20,
                                   &p),
                  kGxSuccess);
        // The 1e-12 margin only absorbs rounding: samples at the domain's corners can fall exactly
        // on a face of the box.
        EXPECT_TRUE(p.x >= box.m_oMin.x - 1e-12 && p.x <= box.m_oMax.x + 1e-12 && p.y >= box.m_oMin.y - 1e-12 &&
                    p.y <= box.m_oMax.y + 1e-12 && p.z >= box.m_oMin.z - 1e-12 && p.z <= box.m_oMax.z + 1e-12);
        EXPECT_LT(slab.DistanceToPoint(p), 1e-12);
      }
  }
  // The wavy net's box is the box of its control points.
  GxExtent3d box, points;
  for (const GxVector3d& p : net) points.Add(p);
  ASSERT_EQ(wavy->ComputeBoundingVolume(wavy->GetNaturalUVDomain(), &box, nullptr), kGxSuccess);
  // Compared exactly, since a minimum or maximum over control points copies coordinates and does
  // no arithmetic that could round.
  EXPECT_EQ((box.m_oMin - points.m_oMin).Length(), 0.0);
  EXPECT_EQ((box.m_oMax - points.m_oMax).Length(), 0.0);
  delete cylinder;
  delete wavy;
}

// Asks for the bounds over a domain that passes u = 1 by three different reaches. The expected
// growth of the box is the reach times the rate at which the surface leaves that side, so at rate
// 1 a reach of 1e-6 moves the x maximum from 1 to 1 + 1e-6.
TEST(GxBSplineSurfaceBounds, OnlyASmallExtensionIsSampled) {
  GxContext context(0, 0, 0, 0);
  // The square z = 0 over [0, 1]^2, u along x: it leaves its u max side at
  // a rate of 1.
  GxBSplineSurface* square = nullptr;
  const GxTA<GxVector3d> corners = Points({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
  ASSERT_EQ(GxBSplineSurface::CreateWithMultiplicities(&context, 1, 1, corners, Array<unsigned long>({2, 2}),
                                                       Array<unsigned long>({2, 2}), Array<double>({0, 1}),
                                                       Array<double>({0, 1}), nullptr, square),
            kGxSuccess);
  double rate = 0.0;
  ASSERT_EQ(square->EstimateBoundaryDerivative(2, &rate), kGxSuccess);
  EXPECT_DOUBLE_EQ(rate, 1.0);
  // Side numbers outside the surface's four sides are refused with an error code.
  EXPECT_EQ(square->EstimateBoundaryDerivative(5, &rate), kGxBadArgument);
  struct Case {
    double reach;  // past u max
    double xmax;
  };
  // Up to 1e-9 ignored, up to 1e-5 held, beyond that left to the caller.
  for (const Case& c : {Case{1e-10, 1.0}, Case{1e-6, 1.0 + 1e-6}, Case{1e-3, 1.0}}) {
    SCOPED_TRACE(c.reach);
    GxExtent3d box;
    GxParallelepiped slab;
    // The extent takes its bounds as u min, v min, u max, v max, so only u max moves past the
    // natural domain here.
    ASSERT_EQ(square->ComputeBoundingVolume(GxExtent2d(0, 0, 1 + c.reach, 1), &box, &slab), kGxSuccess);
    // The tolerance lies far below the smallest reach, so growing the box by the ignored 1e-10
    // would already fail.
    EXPECT_NEAR(box.m_oMax.x, c.xmax, 1e-15);
    // The slab has to follow the box: for the reach of 1e-6 the tested point lies just outside the
    // unit square, and the distance is still exactly zero.
    EXPECT_EQ(slab.DistanceToPoint({c.xmax, 0.5, 0}), 0.0);
  }
  delete square;
}

// Builds four nets of different degrees, asks for the normal cone alone and checks unit normals on
// a 25 x 25 grid against it.
TEST(GxBSplineSurfaceBounds, NormalConeHoldsEveryNormal) {
  GxContext context(0, 0, 0, 0);
  struct Case {
    const char* name;
    uint32_t p, q;
    std::vector<unsigned long> mu, mv;
    std::vector<double> ku, kv;
    std::vector<GxVector3d> net;
    // Null for a polynomial surface; otherwise it points at a vector owned by the test, which has
    // to outlive the case table.
    const std::vector<double>* weights;
    uint32_t state;
  };
  std::vector<GxVector3d> wavy, saddle, gutter, dome;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 4; ++j) wavy.push_back({double(i), double(j), 0.3 * std::sin(1.3 * i + 0.7 * j)});
  // With z = 0.5 u + 0.4 v - 1.1 u v, the unnormalised normal is (1.1 v - 0.5, 1.1 u - 0.4, 1).
  // Its x part runs from -0.5 to 0.6 and its y part from -0.4 to 0.7, so the cone has to open to
  // both sides in x and in y.
  saddle = {{0, 0, 0}, {0, 1, 0.4}, {1, 0, 0.5}, {1, 1, -0.2}};  // twisted bilinear patch
  // The middle control points lie at -0.6 for u = 0 and -0.4 for u = 1. A quadratic reaches half
  // of that at v = 0.5, so the gutter is 0.3 deep at one end and 0.2 at the other.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) gutter.push_back({double(i), double(j), j == 1 ? -0.6 + 0.2 * i : 0.0});
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) dome.push_back({double(i), double(j), (i == 1 ? 0.5 : 0.0) + (j == 1 ? 0.5 : 0.0)});
  // The weights are the products of (1, 2, 1) with itself, in the net's order, so the centre point
  // gets 4.
  const std::vector<double> domeWeights = {1, 2, 1, 2, 4, 2, 1, 2, 1};
  const Case cases[] = {
      {"bicubic by quadratic", 3, 2, {4, 1, 4}, {3, 1, 3}, {0, 0.5, 1}, {0, 1, 2}, wavy, nullptr, kGxConeSolid},
      {"twisted bilinear", 1, 1, {2, 2}, {2, 2}, {0, 1}, {0, 1}, saddle, nullptr, kGxConeSolid},
      {"linear by quadratic", 1, 2, {2, 2}, {3, 3}, {0, 1}, {0, 1}, gutter, nullptr, kGxConeSolid},
      {"rational biquadratic", 2, 2, {3, 3}, {3, 3}, {0, 1}, {0, 1}, dome, &domeWeights, kGxConeSolid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GxBSplineSurface* s = nullptr;
    // Named outside the call because the surface is created from a pointer to it; for a polynomial
    // case it stays empty and null is passed instead.
    const GxTA<double> w = c.weights != nullptr ? Array(*c.weights) : GxTA<double>();
    ASSERT_EQ(GxBSplineSurface::CreateWithMultiplicities(&context, c.p, c.q, Points(c.net), Array(c.mu), Array(c.mv),
                                                         Array(c.ku), Array(c.kv), c.weights ? &w : nullptr, s),
              kGxSuccess);
    const GxExtent2d d = s->GetNaturalUVDomain();
    GxDirectionCone cone;
    ASSERT_EQ(s->ComputeBoundingVolume(d, nullptr, nullptr, &cone), kGxSuccess);
    // Checked before the samples, because an unbounded cone stands for every direction and would
    // make the containment test below say nothing.
    EXPECT_EQ(cone.GetState(), c.state);
    for (int i = 0; i <= 24; ++i)
      for (int j = 0; j <= 24; ++j) {
        GxVector3d n;
        ASSERT_EQ(s->ComputeUnitNormal(d.UMin() + (d.UMax() - d.UMin()) * i / 24,
                                       d.VMin() + (d.VMax() - d.VMin()) * j / 24, 1, 1, &n),
                  kGxSuccess);
        EXPECT_TRUE(gxcone::Holds(cone, n)) << i << " " << j;
      }
    delete s;
  }
}

// Covers the two ends of the cone's range of states: a single direction, and no bound at all,
// reached once by a degenerate net and once by normals that turn full circle.
TEST(GxBSplineSurfaceBounds, NormalConeOfFlatAndCollapsedNets) {
  GxContext context(0, 0, 0, 0);
  // A planar bilinear patch: one normal, +z (u along x, v along y).
  GxBSplineSurface* square = nullptr;
  ASSERT_EQ(GxBSplineSurface::CreateWithMultiplicities(&context, 1, 1, Points({{0, 0, 1}, {0, 2, 1}, {3, 0, 1}, {3, 2, 1}}),
                                                       Array<unsigned long>({2, 2}), Array<unsigned long>({2, 2}),
                                                       Array<double>({0, 1}), Array<double>({0, 1}), nullptr, square),
            kGxSuccess);
  GxDirectionCone cone;
  ASSERT_EQ(square->ComputeBoundingVolume(square->GetNaturalUVDomain(), nullptr, nullptr, &cone), kGxSuccess);
  EXPECT_EQ(cone.GetState(), kGxConeSingle);
  // The edges (3, 0, 0) along u and (0, 2, 0) along v have the cross product (0, 0, 6), which
  // gives +z; swapping u and v would flip the sign.
  EXPECT_NEAR((cone.GetAxis() - GxVector3d{0, 0, 1}).Length(), 0.0, 1e-15);
  // A net collapsed to a point has no normal anywhere: every direction.
  GxBSplineSurface* point = MakePointSurface(&context, {1, 2, 3});
  ASSERT_NE(point, nullptr);
  ASSERT_EQ(point->ComputeBoundingVolume(point->GetNaturalUVDomain(), nullptr, nullptr, &cone), kGxSuccess);
  EXPECT_EQ(cone.GetState(), kGxConeUnbounded);
  // A whole cylinder turns its normals all round: every direction too,
  // while a box and a slab asked for at the same time are unchanged.
  GxBSplineSurface* cylinder = MakeCylinder(&context, 1.0, 2.0);
  ASSERT_NE(cylinder, nullptr);
  GxExtent3d box, alone;
  ASSERT_EQ(cylinder->ComputeBoundingVolume(cylinder->GetNaturalUVDomain(), &box, nullptr, &cone), kGxSuccess);
  ASSERT_EQ(cylinder->ComputeBoundingVolume(cylinder->GetNaturalUVDomain(), &alone, nullptr), kGxSuccess);
  EXPECT_EQ(cone.GetState(), kGxConeUnbounded);
  // Both lengths are non-negative, so the sum is zero only if both corners agree exactly with and
  // without the cone.
  EXPECT_EQ((box.m_oMin - alone.m_oMin).Length() + (box.m_oMax - alone.m_oMax).Length(), 0.0);
  delete cylinder;
  delete point;
  delete square;
}
