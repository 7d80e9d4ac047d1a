// B-spline surfaces: evaluation against the long-double tensor-product
// reference, the factory's checks of its data, knot snapping, behaviour
// outside the domain, tangents and normals at collapsed edges, closure, and
// iso-parametric curves running on a B-spline surface.
#include "geomlib/surfaces/GxBSplineSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "../nurbs/GwTestSurfaces.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxIsoCurve.h"
#include "GxTestSurfaceShapes.h"
#include "geomlib/surfaces/GxCone.h"
#include "geomlib/surfaces/GxOffsetSurface.h"
#include "geomlib/surfaces/GxPlane.h"

using namespace gwtest;
using namespace gxsurf;

TEST(GxBSplineSurface, EvaluationAgreesWithTheTensorProductInLongDouble) {
  std::mt19937 random(36111);
  GxContext context(0, 0, 0, 0);
  for (uint32_t p = 1; p <= 9; ++p)
    for (uint32_t q = 1; q <= 9; ++q)
      for (bool rational : {false, true}) {
        // p + 2q is divisible by 3 exactly when p and q leave the same remainder, as for (1, 1) or
        // (2, 5). So 27 of the 81 degree pairs ask for a net that is not clamped.
        const bool clamped = (p + 2 * q) % 3 != 0;
        TestSurface s = MakeSurface(p, q, rational, clamped, random);
        // The surface is made straight from the test's NURBS data, not through
        // CreateWithMultiplicities, so nothing here depends on the checks and the weight scaling
        // that the factory test covers.
        GxBSplineSurface* surface = new (&context) GxBSplineSurface(&s.surface);
        ASSERT_NE(surface, nullptr);
        const std::string what = "p=" + std::to_string(p) + " q=" + std::to_string(q) + (rational ? " rational" : "");
        EXPECT_EQ(surface->GetDegree(0), static_cast<int32_t>(p));
        EXPECT_EQ(surface->GetDegree(1), static_cast<int32_t>(q));
        EXPECT_EQ(surface->IsRational(), rational);
        const std::vector<double> us = SurfaceParameters(s.knotsU, p), vs = SurfaceParameters(s.knotsV, q);
        for (std::size_t a = 0; a < us.size(); a += 3)
          for (std::size_t b = 0; b < vs.size(); b += 4)
            for (uint32_t side : {0u, 1u}) {
              const double u = us[a], v = vs[b];
              // The two interfaces name sides differently: Evaluate takes 1 or 0 where the
              // reference takes 1 or 2. Passing the flag on unchanged would compare opposite sides
              // at a knot.
              const auto ref = SurfaceReference(s, u, v, side != 0 ? 1 : 2, side != 0 ? 1 : 2, 2);
              GxVector3d d[9];
              ASSERT_EQ(surface->Evaluate(u, v, 2, 2, side, side, 0, d), kGxSuccess) << what;
              for (uint32_t k = 0; k <= 2; ++k)
                for (uint32_t l = 0; l <= 2; ++l) {
                  // The tolerance scales with the largest component among the reference partials
                  // of the same total order, and never with less than 1. For k = 2, l = 1 these
                  // are (1, 2) and (2, 1); (0, 3) is skipped because the reference stops at order
                  // 2 each way.
                  Real bound = 1;
                  for (uint32_t kk = 0; kk <= k + l && kk <= 2; ++kk)
                    if (k + l - kk <= 2)
                      for (int e = 0; e < 3; ++e) bound = std::max(bound, std::fabs(ref[kk][k + l - kk][e]));
                  // Results are stored by rows of the u order: d[1] is the first partial in v and
                  // d[3] the first in u.
                  const GxVector3d& got = d[3 * k + l];
                  for (int e = 0; e < 3; ++e)
                    EXPECT_NEAR((&got.x)[e], static_cast<double>(ref[k][l][e]), (k + l == 0 ? 1e-12 : 1e-9) * bound)
                        << what << " u=" << u << " v=" << v << " side " << side << " order " << k << "," << l;
                }
              // EvaluatePoint takes no side flag, so it is compared with the evaluation for side 1
              // only.
              if (side == 1) {
                GxVector3d point;
                ASSERT_EQ(surface->EvaluatePoint(u, v, &point), kGxSuccess);
                EXPECT_NEAR((point - d[0]).Length(), 0.0, 1e-12 * static_cast<double>(std::fabs(ref[0][0][0]) + 10));
              }
            }
        delete surface;
      }
}

TEST(GxBSplineSurface, FactoryChecksItsDataAndScalesWeights) {
  GxContext context(0, 0, 0, 0);
  std::vector<GxVector3d> grid;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) grid.push_back({double(i), double(j), double((i * j) % 2)});
  // Two knots of multiplicity 3 make a single span of degree 2, which needs exactly 3 by 3 points.
  // The rows below share these multiplicities and each change something else.
  const GxTA<double> knots = Array<double>({0, 1});
  const GxTA<unsigned long> mult = Array<unsigned long>({3, 3});
  struct Case {
    const char* what;
    uint32_t p, q;
    std::vector<GxVector3d> points;
    std::vector<double> weights;
    std::vector<double> knotsU;
    GxStatus expected;
  };
  std::vector<GxVector3d> eight(grid.begin(), grid.end() - 1);
  // Index 4 is the middle point (1, 1) of the 3 by 3 grid. A value that is not a number is
  // expected to give kGxBadArgument, unlike the other refusals, which give kGxDegenerate.
  std::vector<GxVector3d> withNaN = grid;
  withNaN[4].y = std::nan("");
  const std::vector<Case> cases = {
      {"degree 0", 0, 2, grid, {}, {0, 1}, kGxDegenerate},
      {"degree 33", 2, 33, grid, {}, {0, 1}, kGxDegenerate},
      {"eight points", 2, 2, eight, {}, {0, 1}, kGxDegenerate},
      {"zero weight", 2, 2, grid, {1, 1, 1, 1, 0, 1, 1, 1, 1}, {0, 1}, kGxDegenerate},
      {"negative weight", 2, 2, grid, {1, 1, 1, 1, -1, 1, 1, 1, 1}, {0, 1}, kGxDegenerate},
      {"weight ratio 2e6", 2, 2, grid, {1, 1, 1, 1, 2e6, 1, 1, 1, 1}, {0, 1}, kGxDegenerate},
      {"weight count", 2, 2, grid, {1, 2}, {0, 1}, kGxDegenerate},
      {"empty knot range", 2, 2, grid, {}, {1, 1}, kGxDegenerate},
      {"NaN point", 2, 2, withNaN, {}, {0, 1}, kGxBadArgument},
      {"Bezier patch", 2, 2, grid, {}, {0, 1}, kGxSuccess},
  };
  for (const Case& c : cases) {
    GxBSplineSurface* made = nullptr;
    // The weight array is passed even when it is empty, so the last row also shows that an empty
    // array stands for no weights and is not refused as a wrong count.
    const GxTA<double> w = Array(c.weights);
    const GxStatus status = GxBSplineSurface::CreateWithMultiplicities(
        &context, c.p, c.q, Points(c.points), mult, mult, Array(c.knotsU), knots, &w, made);
    EXPECT_EQ(status, c.expected) << c.what;
    // A surface comes back only with success. On failure the pointer stays null, which makes the
    // delete below harmless.
    EXPECT_EQ(made != nullptr, c.expected == kGxSuccess) << c.what;
    delete made;
  }
  // Weights 0.0005 and 0.002 are scaled by 1000; all weights 1 make no
  // rational surface.
  std::vector<double> small(9, 0.0005);
  // The smallest weight stays at 0.0005, and the ratio of largest to smallest is only 4, far from
  // the refused 2e6.
  small[4] = 0.002;
  GxBSplineSurface* scaled = nullptr;
  const GxTA<double> ws = Array(small);
  ASSERT_EQ(GxBSplineSurface::CreateWithMultiplicities(&context, 2, 2, Points(grid), mult, mult, knots, knots, &ws,
                                                       scaled),
            kGxSuccess);
  uint32_t p = 0, q = 0;
  GxTA<GxVector3d> points;
  GxTA<unsigned long> mu, mv;
  GxTA<double> ku, kv, weights;
  // The definition returns plain points, not points multiplied by their weights: the x of point 4
  // must still be 1, though its weight is now 2.
  ASSERT_EQ(scaled->GetDefinition(&p, &q, points, mu, mv, ku, kv, weights), kGxSuccess);
  ASSERT_EQ(weights.GetCount(), 9u);
  EXPECT_NEAR(weights[0], 0.5, 1e-12);
  EXPECT_NEAR(weights[4], 2.0, 1e-12);
  EXPECT_NEAR(points[4].x, 1.0, 1e-12);
  EXPECT_EQ(mu.GetCount(), 2u);
  EXPECT_EQ(mu[0], 3u);
  delete scaled;
  const GxTA<double> ones = Array(std::vector<double>(9, 1.0));
  GxBSplineSurface* plain = nullptr;
  ASSERT_EQ(GxBSplineSurface::CreateWithMultiplicities(&context, 2, 2, Points(grid), mult, mult, knots, knots, &ones,
                                                       plain),
            kGxSuccess);
  EXPECT_FALSE(plain->IsRational());
  // The arrays still hold the rational surface's data. The weights must come back empty, so
  // GetDefinition has to clear the nine old values and not merely leave the array alone.
  ASSERT_EQ(plain->GetDefinition(&p, &q, points, mu, mv, ku, kv, weights), kGxSuccess);
  EXPECT_EQ(weights.GetCount(), 0u);
  EXPECT_TRUE(plain->PassesValidityCheck(1, nullptr));
  // Orders to 32 each way: those above the degree are zero.
  std::vector<GxVector3d> all(33 * 33, GxVector3d{7, 7, 7});
  // Orders 0 to 32 make rows of 33 entries, with partial (k, l) at 33 * k + l. The buffer starts
  // filled with 7s, so an entry that the evaluator skips instead of setting to zero would show up.
  ASSERT_EQ(plain->Evaluate(0.3, 0.6, 32, 32, 1, 1, 0, all.data()), kGxSuccess);
  EXPECT_EQ(all[33 * 3 + 1].SquaredLength(), 0.0);
  EXPECT_EQ(all[33 * 32 + 32].SquaredLength(), 0.0);
  // Only the middle point has a z, so z = 2u(1 - u) * 2v(1 - v). Its mixed partial at (0.3, 0.6)
  // is (2 - 1.2) * (2 - 2.4) = -0.32, which is not zero.
  EXPECT_GT(all[33 * 1 + 1].SquaredLength(), 0.0);
  delete plain;
}

// The multiplicities 3, 1, 1, 3 give 8 knots and thus 5 points in u. In the expanded vector
// indices 3 and 4 are the two inner knots, 1e-14 apart when given.
TEST(GxBSplineSurface, CreationSnapsNearlyEqualKnots) {
  GxContext context(0, 0, 0, 0);
  std::vector<GxVector3d> grid;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 3; ++j) grid.push_back({double(i), double(j), 0.0});
  GxBSplineSurface* made = nullptr;
  ASSERT_EQ(GxBSplineSurface::CreateWithMultiplicities(&context, 2, 2, Points(grid),
                                                       Array<unsigned long>({3, 1, 1, 3}), Array<unsigned long>({3, 3}),
                                                       Array<double>({0, 0.5, 0.5 + 1e-14, 1}), Array<double>({0, 1}),
                                                       nullptr, made),
            kGxSuccess);
  const GwKnotVector* k = made->GetSurfaceData()->knotsU;
  // The comparison is exact because snapping has to make the two values identical; a mere
  // closeness test would pass without it. Merged, they count as one knot of multiplicity 2, which
  // leaves the distinct values 0, 0.5 and 1.
  EXPECT_EQ(k->knots[3], 0.5);
  EXPECT_EQ(k->knots[4], 0.5);
  GxTA<double> distinct;
  ASSERT_EQ(made->GetKnots(0, distinct, nullptr), kGxSuccess);
  EXPECT_EQ(distinct.GetCount(), 3u);
  delete made;
}

TEST(GxBSplineSurface, ClosedDirectionsWrapOpenOnesClampAndOrdersAreBounded) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 2.0, 3.0);
  ASSERT_NE(cylinder, nullptr);
  const GxExtent2d d = cylinder->GetNaturalUVDomain();
  EXPECT_EQ(d.UMin(), 0.0);
  EXPECT_EQ(d.UMax(), 1.0);
  EXPECT_EQ(cylinder->IsClosedInDirection(d, 0, nullptr), 1u);
  EXPECT_EQ(cylinder->IsClosedInDirection(d, 1, nullptr), 0u);
  // Answered again from the cache, and for another extent recomputed.
  EXPECT_EQ(cylinder->IsClosedInDirection(d, 0, nullptr), 1u);
  // Half the circle is not closed. Asking for it between two questions about the full domain shows
  // that a stored answer is used only for the extent it was computed for.
  EXPECT_EQ(cylinder->IsClosedInDirection(GxExtent2d(0.0, 0.0, 0.5, 1.0), 0, nullptr), 0u);
  EXPECT_EQ(cylinder->IsClosedInDirection(d, 0, nullptr), 1u);
  GxVector3d a, b;
  // Parameters outside the period of 1 are brought back by whole periods: 1.25 to 0.25, -0.5 to
  // 0.5, and 7.75 to 0.75 after seven of them.
  for (const auto& pair : std::vector<std::pair<double, double>>{{1.25, 0.25}, {-0.5, 0.5}, {7.75, 0.75}}) {
    ASSERT_EQ(cylinder->EvaluatePoint(pair.first, 0.4, &a), kGxSuccess);
    ASSERT_EQ(cylinder->EvaluatePoint(pair.second, 0.4, &b), kGxSuccess);
    EXPECT_NEAR((a - b).Length(), 0.0, 1e-12) << pair.first;
  }
  // The axial direction is open, so v = 3.5 is held at the end 1.0. Both calls then evaluate the
  // same parameter, hence the exact comparison.
  ASSERT_EQ(cylinder->EvaluatePoint(0.3, 3.5, &a), kGxSuccess);
  ASSERT_EQ(cylinder->EvaluatePoint(0.3, 1.0, &b), kGxSuccess);
  EXPECT_EQ((a - b).Length(), 0.0);
  // Every point lies on the cylinder of radius 2.
  for (double u = 0.0; u <= 1.0; u += 0.0625) {
    GxVector3d n;
    ASSERT_EQ(cylinder->EvaluatePoint(u, 0.5, &a), kGxSuccess);
    // The net is rational, which is what lets it give a true circle; a polynomial net could only
    // come near radius 2. The height grows linearly with v, so the middle of 3 is 1.5.
    EXPECT_NEAR(std::hypot(a.x, a.y), 2.0, 1e-12);
    EXPECT_NEAR(a.z, 1.5, 1e-12);
    ASSERT_EQ(cylinder->ComputeUnitNormal(u, 0.5, 1, 1, &n), kGxSuccess);
    // The normal must be radial, but the sign is left open, so the absolute value of the product
    // is compared.
    EXPECT_NEAR(std::fabs(Dot(n, {a.x / 2, a.y / 2, 0.0})), 1.0, 1e-12);
  }
  GxVector3d big[34 * 2];
  // Order 32 is the highest accepted in either direction; 33 is refused even with order 0 in v.
  EXPECT_EQ(cylinder->Evaluate(0.5, 0.5, 33, 0, 1, 1, 0, big), kGxDegenerate);
  // A rational surface has partials above its degree, to every order.
  GxVector3d six[7];
  EXPECT_EQ(cylinder->Evaluate(0.5, 0.5, 6, 0, 1, 1, 0, six), kGxSuccess);
  // Differentiating a quotient does not end at the degree as it does for a polynomial, so the
  // sixth partial must not be cut to zero.
  EXPECT_GT(six[6].SquaredLength(), 0.0);
  GxVector3d three[4];
  ASSERT_EQ(cylinder->Evaluate(0.1, 0.5, 3, 0, 1, 1, 0, three), kGxSuccess);
  EXPECT_GT(three[3].SquaredLength(), 0.0);
  delete cylinder;
  // A surface on the stack has no context for the evaluator.
  GxBSplineSurface empty;
  // Without any data the surface reports the marker kGxNoSurfaceDegree and an empty domain at 0,
  // and evaluation returns a status.
  GxVector3d out[4];
  EXPECT_EQ(empty.Evaluate(0, 0, 1, 1, 1, 1, 0, out), kGxBadArgument);
  EXPECT_EQ(empty.GetDegree(0), kGxNoSurfaceDegree);
  const GxExtent2d none = empty.GetNaturalUVDomain();
  EXPECT_EQ(none.UMin(), 0.0);
  EXPECT_EQ(none.UMax(), 0.0);
}

// Partials above the fifth order: where both evaluators answer (orders to
// 5) they agree, and each order above is the central difference of the
// order below it (exact to rounding for a polynomial, whose partial of
// the degree is constant over a span and zero above it).
TEST(GxBSplineSurface, PartialsAboveTheFifthOrderFollowTheLowerOnes) {
  GxContext context(0, 0, 0, 0);
  std::mt19937 random(361119);
  // Each row owns the surface made for it, which the loop deletes at the end. The orders ou and ov
  // exceed 5 in at least one direction.
  struct Row {
    const char* name;
    GxBSplineSurface* surface;
    uint32_t ou, ov;
    double relative;  // the differences' accuracy
    uint32_t from;    // the lowest order checked against them
  };
  gwtest::TestSurface high = gwtest::MakeSurface(7, 6, false, true, random);
  gwtest::TestSurface rational = gwtest::MakeSurface(3, 2, true, true, random);
  const Row rows[] = {
      {"rational cylinder", MakeCylinder(&context, 2.0, 3.0), 8, 1, 1e-5, 1},
      // The fifth partial is quadratic: its differences are exact.
      {"polynomial of degrees 7 and 6", new (&context) GxBSplineSurface(&high.surface), 8, 7, 1e-7, 6},
      {"random rational net", new (&context) GxBSplineSurface(&rational.surface), 7, 6, 1e-4, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NE(row.surface, nullptr);
    GxTA<double> knotsU, knotsV;
    ASSERT_EQ(row.surface->GetKnots(0, knotsU, nullptr), kGxSuccess);
    ASSERT_EQ(row.surface->GetKnots(1, knotsV, nullptr), kGxSuccess);
    // The middle of the first span each way, away from the knots.
    const double u = 0.5 * (knotsU[0] + knotsU[1]), v = 0.5 * (knotsV[0] + knotsV[1]);
    // Rows are wu entries wide, so partial (k, l) is at k * wu + l in the long arrays but at k * 6
    // + l in low. With ov = 1 the partial (2, 1) is at 5 in the first and at 13 in the second.
    const uint32_t wu = row.ov + 1, n = (row.ou + 1) * wu;
    std::vector<GxVector3d> all(n), low(6 * 6), left(n), right(n);
    ASSERT_EQ(row.surface->Evaluate(u, v, row.ou, row.ov, 1, 1, 0, all.data()), kGxSuccess);
    ASSERT_EQ(row.surface->Evaluate(u, v, 5, 5, 1, 1, 0, low.data()), kGxSuccess);
    for (uint32_t k = 0; k <= std::min(row.ou, 5u); ++k)
      for (uint32_t l = 0; l <= std::min(row.ov, 5u); ++l) {
        const GxVector3d& a = all[k * wu + l];
        const GxVector3d& b = low[k * 6 + l];
        EXPECT_LE((a - b).Length(), 1e-9 * (b.Length() + 1.0)) << k << " " << l;
      }
    // The step is a ten-thousandth of the first span, so u - h and u + h stay in the same span as
    // its middle u and no knot lies between them.
    const double h = 1e-4 * (knotsU[1] - knotsU[0]);
    ASSERT_EQ(row.surface->Evaluate(u - h, v, row.ou, row.ov, 1, 1, 0, left.data()), kGxSuccess);
    ASSERT_EQ(row.surface->Evaluate(u + h, v, row.ou, row.ov, 1, 1, 0, right.data()), kGxSuccess);
    // Order k is compared with the central difference of order k - 1, along u only and with no
    // derivative in v. The loop cannot start below 1, because order 0 has nothing beneath it.
    for (uint32_t k = row.from; k <= row.ou; ++k) {
      const GxVector3d exact = all[k * wu], difference = (1.0 / (2.0 * h)) * (right[(k - 1) * wu] - left[(k - 1) * wu]);
      EXPECT_LE((exact - difference).Length(), row.relative * (exact.Length() + 1.0)) << "order " << k;
    }
    // The w of the first net point tells a polynomial net from a rational one. The fixed orders 7
    // and 8 are the u degree of the one polynomial row and the order after it; another polynomial
    // row would need its own degree here and an ou above that degree.
    if (row.surface->GetSurfaceData()->net->rows[0][0].w == kGwNonRationalW) {
      // The partial of the degree is constant over the span, the next zero.
      EXPECT_LE((all[7 * wu] - left[7 * wu]).Length(), 1e-8 * (all[7 * wu].Length() + 1.0));
      EXPECT_EQ(all[8 * wu].SquaredLength(), 0.0);
    }
    delete row.surface;
  }
}

// The B-spline form of the B-spline family is exact: a plain B-spline
// surface over the extent asked (the whole domain without one) that gives
// the source's points at the same parameters. A kind without a form of
// its own, and a trim that fails, give a status and no surface.
TEST(GxBSplineSurface, ItsBSplineFormIsThePlainSurfaceOfItsNet) {
  GxContext context(0, 0, 0, 0);
  std::mt19937 random(361101);
  gwtest::TestSurface net = gwtest::MakeSurface(3, 2, true, true, random);
  auto* patch = new (&context) GxBSplineSurface(&net.surface);
  auto* cylinder = new (&context) GxCone({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2.0, 2.0, 30.0, 300.0, 3.0, 0, 0, 0);
  // The other three kinds build their B-spline data before they are used through the base class
  // pointer in the rows.
  ASSERT_EQ(cylinder->BuildBSplineData(), kGxSuccess);
  auto* sphere = new (&context) GxSurfOfRevolution(MakeCircleProfile(&context, 0.0, 1.0, false), {0, 0, 0}, {1, 0, 0},
                                                   {0, 1, 0}, GxExtent2d(0, 0, 360, 1), 0);
  ASSERT_EQ(sphere->BuildBSplineData(), kGxSuccess);
  auto* plane = new (&context) GxPlane({0.5, -1, 0.25}, {0, 0.6, 0.8}, {1, 0, 0}, 2.0, -0.5, GxExtent2d(-2, -1, 3, 4));
  ASSERT_EQ(plane->BuildBSplineData(), kGxSuccess);
  const GxExtent2d pd = patch->GetNaturalUVDomain();
  // The extent cuts off the first 20 and last 30 percent in u and the first 10 percent in v, but
  // keeps the upper v end, so a trim at an existing end is covered as well.
  const GxExtent2d inner(pd.UMin() + 0.2 * (pd.UMax() - pd.UMin()), pd.VMin() + 0.1 * (pd.VMax() - pd.VMin()),
                         pd.UMin() + 0.7 * (pd.UMax() - pd.UMin()), pd.VMax());
  // A null extent asks for the surface's whole natural domain.
  struct Row {
    const char* what;
    const GxBSplineSurface* surface;
    const GxExtent2d* extent;
  };
  const GxExtent2d band(60.0, 0.25, 200.0, 0.75);
  const Row rows[] = {
      {"rational patch", patch, nullptr},
      {"rational patch over a part", patch, &inner},
      {"cylinder", cylinder, nullptr},
      {"cylinder over a band", cylinder, &band},
      {"sphere", sphere, nullptr},
      {"plane", plane, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    GxBSplineSurface* form = nullptr;
    // The pointer starts out non-null so that the call can be seen to reset it to null.
    void* auxiliary = &context;
    ASSERT_EQ(row.surface->ApproximateByBSpline(&context, row.extent, nullptr, &form, &auxiliary), kGxSuccess);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(auxiliary, nullptr);
    // Whatever the source's class, the result is of the plain B-spline class, yet it keeps the
    // form code that says which shape it has.
    EXPECT_EQ(form->GetTypeId(), kGxClassBSplineSurface);
    EXPECT_EQ(form->GetSurfaceFormCode(), row.surface->GetSurfaceFormCode());
    const GxExtent2d d = row.extent != nullptr ? *row.extent : row.surface->GetNaturalUVDomain();
    const GxExtent2d got = form->GetNaturalUVDomain();
    EXPECT_NEAR(got.UMin(), d.UMin(), 1e-12);
    EXPECT_NEAR(got.UMax(), d.UMax(), 1e-12);
    EXPECT_NEAR(got.VMin(), d.VMin(), 1e-12);
    EXPECT_NEAR(got.VMax(), d.VMax(), 1e-12);
    // Twenty-five samples each way include both ends of the extent. Equal parameters must give
    // equal points, so a result with the right shape but another parametrization would fail.
    constexpr int kSamples = 24;
    double largest = 0.0;
    for (int i = 0; i <= kSamples; ++i)
      for (int j = 0; j <= kSamples; ++j) {
        const double u = d.UMin() + (d.UMax() - d.UMin()) * i / kSamples;
        const double v = d.VMin() + (d.VMax() - d.VMin()) * j / kSamples;
        GxVector3d a, b;
        ASSERT_EQ(row.surface->EvaluatePoint(u, v, &a), kGxSuccess);
        ASSERT_EQ(form->EvaluatePoint(u, v, &b), kGxSuccess);
        largest = std::max(largest, (a - b).Length() / (a.Length() + 1.0));
      }
    EXPECT_LE(largest, 1e-12);
    delete form;
  }
  // Refusals: no output, an extent the trim refuses, a kind without a
  // B-spline form of its own.
  EXPECT_EQ(patch->ApproximateByBSpline(&context, nullptr, nullptr, nullptr), kGxBadArgument);
  GxBSplineSurface* form = nullptr;
  // The extent starts 1 beyond the end of the domain, so there is nothing to trim to. Which status
  // comes back is left open; what counts is that it is not success and that form stays null.
  const GxExtent2d beyond(pd.UMax() + 1.0, pd.VMin(), pd.UMax() + 2.0, pd.VMax());
  EXPECT_NE(patch->ApproximateByBSpline(&context, &beyond, nullptr, &form), kGxSuccess);
  EXPECT_EQ(form, nullptr);
  GxOffsetSurface offset(plane, 0.5, false);
  // Set to non-null again, because a refused call must clear this output as well.
  void* auxiliary = &context;
  EXPECT_EQ(offset.ApproximateByBSpline(&context, nullptr, nullptr, &form, &auxiliary), kGxBadArgument);
  EXPECT_EQ(form, nullptr);
  EXPECT_EQ(auxiliary, nullptr);
  delete plane;
  delete sphere;
  delete cylinder;
  delete patch;
}

// The point and the first partials come out the same to the bit whatever
// orders are asked with them (and the point alone as from the point
// evaluation): the projections and tracers take a solve's last evaluation
// for the one a later test would make.
TEST(GxBSplineSurface, PointAndFirstPartialsDoNotDependOnTheOrdersAsked) {
  std::mt19937 random(52817);
  GxContext context(0, 0, 0, 0);
  for (uint32_t p : {1u, 2u, 3u, 5u})
    for (uint32_t q : {1u, 3u})
      for (bool rational : {false, true}) {
        // Nets of degree 2 in u are the ones asked for unclamped.
        TestSurface s = MakeSurface(p, q, rational, p != 2, random);
        GxBSplineSurface* surface = new (&context) GxBSplineSurface(&s.surface);
        ASSERT_NE(surface, nullptr);
        const std::string what = "p=" + std::to_string(p) + " q=" + std::to_string(q) + (rational ? " rational" : "");
        const std::vector<double> us = SurfaceParameters(s.knotsU, p), vs = SurfaceParameters(s.knotsV, q);
        for (std::size_t a = 0; a < us.size(); a += 2)
          for (std::size_t b = 0; b < vs.size(); b += 3)
            for (uint32_t side : {0u, 1u}) {
              const double u = us[a], v = vs[b];
              // Each array holds (order + 1) squared entries, for orders 0, 1 and 2.
              GxVector3d d0[1], d1[4], d2[9];
              ASSERT_EQ(surface->Evaluate(u, v, 0, 0, side, side, 0, d0), kGxSuccess) << what;
              ASSERT_EQ(surface->Evaluate(u, v, 1, 1, side, side, 0, d1), kGxSuccess) << what;
              // This call alone sets the total-order flag, which leaves out partials whose orders
              // add up to more than asked. The entries compared below have total order 0 or 1 and
              // are not affected.
              ASSERT_EQ(surface->Evaluate(u, v, 2, 2, side, side, 1, d2), kGxSuccess) << what;
              // Components are compared with == and no tolerance, since equality to the bit is the
              // point. A value that is not a number equals nothing and so fails too.
              const auto same = [&](const GxVector3d& x, const GxVector3d& y, const char* which) {
                EXPECT_TRUE(x.x == y.x && x.y == y.y && x.z == y.z)
                    << what << " u=" << u << " v=" << v << " side " << side << " " << which;
              };
              same(d0[0], d1[0], "point, orders 0 and 1");
              same(d1[0], d2[0], "point, orders 1 and 2");
              same(d1[1], d2[1], "Sv");
              // The first partial in u begins the second row, so its index is the row width: 2 for
              // order 1, 3 for order 2. The first partial in v is at 1 in both.
              same(d1[2], d2[3], "Su");
              if (side == 1) {
                GxVector3d point;
                ASSERT_EQ(surface->EvaluatePoint(u, v, &point), kGxSuccess);
                same(point, d2[0], "point evaluation");
              }
            }
        delete surface;
      }
}

TEST(GxBSplineSurface, GridsAgreeWithPointEvaluation) {
  std::mt19937 random(361113);
  GxContext context(0, 0, 0, 0);
  for (uint32_t p : {1u, 2u, 5u})
    for (uint32_t q : {1u, 3u, 7u})
      for (bool rational : {false, true}) {
        TestSurface s = MakeSurface(p, q, rational, p != 2, random);
        // With q = 3 every z of the net is replaced by kGwPlanarZ before the surface is made, so
        // grid and point evaluation have to treat that value alike.
        if (q == 3)
          for (GwPoint& P : s.points) P.z = kGwPlanarZ;
        GxBSplineSurface* surface = new (&context) GxBSplineSurface(&s.surface);
        const GxExtent2d d = surface->GetNaturalUVDomain();
        // Inside the domain (the net summed by rows) and beyond it (point
        // by point, clamped).
        for (const GxExtent2d& e : {d, GxExtent2d(d.UMin() + 0.1 * (d.UMax() - d.UMin()), d.VMin(), d.UMax(),
                                                   d.VMax() - 0.3 * (d.VMax() - d.VMin())),
                                     GxExtent2d(d.UMin() - 1, d.VMin(), d.UMax() + 1, d.VMax())}) {
          // The counts differ, so a grid stored with u and v exchanged would not match. Sample (i,
          // j) is at i * nv + j.
          const uint32_t nu = 7, nv = 9;
          std::vector<GxVector3d> grid(nu * nv);
          ASSERT_EQ(surface->EvaluateGrid(e, nu, nv, grid.data()), kGxSuccess);
          for (uint32_t i = 0; i < nu; ++i)
            for (uint32_t j = 0; j < nv; ++j) {
              GxVector3d point;
              // The last sample takes the upper bound itself, because UMin plus the full width can
              // round to a neighbour of UMax. The others divide the extent by nu - 1, so 7 samples
              // are a sixth of it apart.
              const double u = i + 1 == nu ? e.UMax() : e.UMin() + (e.UMax() - e.UMin()) * i / (nu - 1);
              const double v = j + 1 == nv ? e.VMax() : e.VMin() + (e.VMax() - e.VMin()) * j / (nv - 1);
              ASSERT_EQ(surface->EvaluatePoint(u, v, &point), kGxSuccess);
              EXPECT_NEAR((grid[i * nv + j] - point).Length(), 0.0, 1e-12 * (1.0 + point.Length()))
                  << "p=" << p << " q=" << q << " i=" << i << " j=" << j;
            }
        }
        delete surface;
      }
  // A net with a NaN point gives no grid.
  TestSurface s = MakeSurface(2, 2, false, true, random);
  // The point is spoiled after the net was made and before the surface is. The constructor is
  // expected to accept such a net, where the factory would refuse it, so the grid evaluation has
  // to notice it by itself.
  s.points[3].x = std::nan("");
  GxBSplineSurface* broken = new (&context) GxBSplineSurface(&s.surface);
  std::vector<GxVector3d> grid(4);
  EXPECT_NE(broken->EvaluateGrid(broken->GetNaturalUVDomain(), 2, 2, grid.data()), kGxSuccess);
  delete broken;
}
