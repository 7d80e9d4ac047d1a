// Planes edited in closed form: transformations, domains, exchanged and
// new parameters, coincidence, and the lines and planes derived from them;
// the B-spline data follows every change.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/surfaces/GxPlane.h"

namespace {

double Distance(const GxVector3d& a, const GxVector3d& b) { return (a - b).Length(); }

// The plane z = 3 through (1, 2, 3) over [0, 1]^2, scales 1.
GxPlane* MakeFlat(GxContext* context, const GxExtent2d& domain = GxExtent2d(0, 0, 1, 1)) {
  auto* plane = new (context) GxPlane({1, 2, 3}, {1, 0, 0}, {0, 1, 0}, 1.0, 1.0, domain);
  EXPECT_EQ(plane->BuildBSplineData(), kGxSuccess);
  return plane;
}

GxVector3d At(const GxSurface& s, double u, double v) {
  GxVector3d p;
  EXPECT_EQ(s.EvaluatePoint(u, v, &p), kGxSuccess);
  return p;
}

// The closed form and the B-spline data of the base agree at the corners
// and the middle.
void ExpectDataInStep(const GxPlane& plane) {
  const GxExtent2d d = plane.GetNaturalUVDomain();
  for (double i : {0.0, 0.5, 1.0})
    for (double j : {0.0, 0.5, 1.0}) {
      const double u = d.UMin() + i * (d.UMax() - d.UMin()), v = d.VMin() + j * (d.VMax() - d.VMin());
      GxVector3d p;
      ASSERT_EQ(plane.GxBSplineSurface::EvaluatePoint(u, v, &p), kGxSuccess);
      EXPECT_LT(Distance(p, At(plane, u, v)), 1e-12) << u << " " << v;
    }
}

}  // namespace

TEST(GxPlaneEditing, TransformsMoveTheFrameAndUniformScalesItsOriginAndScales) {
  GxContext context(0, 0, 0, 0);
  GxPlane* plane = MakeFlat(&context);
  GxAxis2Placement identity;
  // (2, 2, 2): origin (2, 4, 6), scales 2; S(1, 1) = (4, 6, 6).
  const double twice[3] = {2, 2, 2};
  ASSERT_EQ(plane->Transform(identity, twice), kGxSuccess);
  EXPECT_LT(Distance(At(*plane, 1, 1), {4, 6, 6}), 1e-14);
  // (-2, -2, -2) scales by 2 as well; (2, 2, 3) is refused, nothing changed.
  const double negative[3] = {-2, -2, -2}, uneven[3] = {2, 2, 3};
  ASSERT_EQ(plane->Transform(identity, negative), kGxSuccess);
  EXPECT_LT(Distance(At(*plane, 1, 1), {8, 12, 12}), 1e-13);
  EXPECT_EQ(plane->Transform(identity, uneven), kGxBadArgument);
  EXPECT_LT(Distance(At(*plane, 1, 1), {8, 12, 12}), 1e-13);
  // A quarter turn about z and a shift: every point moves as the frame does.
  GxAxis2Placement turn;
  ASSERT_EQ(turn.SetOriginAndAxes({10, 0, 0}, {0, 1, 0}, {-1, 0, 0}), kGxSuccess);
  const GxVector3d before = At(*plane, 0.5, 0.25);
  ASSERT_EQ(plane->Transform(turn, nullptr), kGxSuccess);
  EXPECT_LT(Distance(At(*plane, 0.5, 0.25), turn.TransformPoint(before)), 1e-12);
  ExpectDataInStep(*plane);
  delete plane;
}

TEST(GxPlaneEditing, DomainsParametersAndExchangedDirections) {
  GxContext context(0, 0, 0, 0);
  GxPlane* plane = MakeFlat(&context, GxExtent2d(0, 0, 2, 1));
  // Only the whole infinite domain is unbounded.
  GxPlane strip({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1, GxExtent2d(-12345, 0, 12345, 1));
  GxPlane whole({0, 0, 0}, {0, 0, 1});
  EXPECT_TRUE(strip.IsBounded());
  EXPECT_FALSE(whole.IsBounded());

  // Trimming inside the domain, refused outside it.
  ASSERT_EQ(plane->TrimToUVDomain(GxExtent2d(0.5, 0, 2, 1)), kGxSuccess);
  EXPECT_EQ(plane->GetNaturalUVDomain().UMin(), 0.5);
  EXPECT_EQ(plane->TrimToUVDomain(GxExtent2d(0, 0, 3, 1)), kGxBadArgument);
  EXPECT_EQ(plane->GetNaturalUVDomain().UMax(), 2.0);
  ExpectDataInStep(*plane);

  // New parameters over [10, 20] x [-1, 1]: the corners stay in place.
  const GxVector3d c00 = At(*plane, 0.5, 0), c11 = At(*plane, 2, 1), c10 = At(*plane, 2, 0);
  ASSERT_EQ(plane->Reparametrize(GxExtent2d(10, -1, 20, 1)), kGxSuccess);
  EXPECT_LT(Distance(At(*plane, 10, -1), c00), 1e-13);
  EXPECT_LT(Distance(At(*plane, 20, 1), c11), 1e-13);
  EXPECT_LT(Distance(At(*plane, 20, -1), c10), 1e-13);
  ExpectDataInStep(*plane);

  // Exchanged directions: S'(v, u) = S(u, v), the normal turned over; twice
  // gives the plane back.
  const GxVector3d p = At(*plane, 12, 0.5);
  ASSERT_EQ(plane->SwapUV(), kGxSuccess);
  EXPECT_LT(Distance(At(*plane, 0.5, 12), p), 1e-13);
  GxVector3d n;
  ASSERT_EQ(plane->ComputeUnitNormal(0.5, 12, 1, 1, &n), kGxSuccess);
  EXPECT_LT(Distance(n, {0, 0, -1}), 1e-15);
  ExpectDataInStep(*plane);
  ASSERT_EQ(plane->SwapUV(), kGxSuccess);
  EXPECT_LT(Distance(At(*plane, 12, 0.5), p), 1e-13);
  EXPECT_EQ(plane->GetNaturalUVDomain().UMin(), 10.0);
  EXPECT_EQ(plane->GetNaturalUVDomain().VMax(), 1.0);

  // Grown to an extent, recentred at a point's foot.
  ASSERT_EQ(plane->ExtendToUVDomain(GxExtent2d(0, 0, 11, 5)), kGxSuccess);
  EXPECT_EQ(plane->GetNaturalUVDomain().UMin(), 0.0);
  EXPECT_EQ(plane->GetNaturalUVDomain().VMax(), 5.0);
  GxPlane* flat = MakeFlat(&context);
  double scales[2] = {0, 0}, shift[2] = {0, 0};
  ASSERT_EQ(flat->RecenterAtPoint({5, 5, 7}, scales, shift), kGxSuccess);
  EXPECT_EQ(scales[0], 1.0);
  EXPECT_EQ(shift[0], 4.0);
  EXPECT_EQ(shift[1], 3.0);
  EXPECT_LT(Distance(At(*flat, 0, 0), {5, 5, 3}), 1e-15);
  ExpectDataInStep(*flat);

  // Two planes side by side grow to hold each other's corners.
  GxPlane* beside = new (&context) GxPlane({3, 2, 3}, {1, 0, 0}, {0, 1, 0}, 1.0, 1.0, GxExtent2d(0, 0, 1, 1));
  ASSERT_EQ(beside->BuildBSplineData(), kGxSuccess);
  GxPlane* home = MakeFlat(&context);
  bool unified = false;
  ASSERT_EQ(home->UnifyDomainWith(*beside, &unified), kGxSuccess);
  EXPECT_TRUE(unified);
  EXPECT_EQ(home->GetNaturalUVDomain().UMax(), 3.0);
  EXPECT_EQ(beside->GetNaturalUVDomain().UMin(), -2.0);
  delete home;
  delete beside;
  delete flat;
  delete plane;
}

TEST(GxPlaneEditing, APatchLyingInTheOtherPlaneIsCoincident) {
  GxContext context(0, 0, 0, 0);
  // A large plane z = 0 and a small patch tilted by 1e-6 about the x axis:
  // the patch's corners lie within 1e-6 of the large plane, the large
  // plane's corners up to 1e-3 from the patch's plane.
  GxPlane* large = new (&context) GxPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1, GxExtent2d(-1000, -1000, 1000, 1000));
  const double a = 1e-6;
  GxPlane* small = new (&context) GxPlane({0, 0, 0}, {1, 0, 0}, {0, std::cos(a), std::sin(a)}, 1, 1,
                                          GxExtent2d(0, 0, 1, 1));
  ASSERT_EQ(large->BuildBSplineData(), kGxSuccess);
  ASSERT_EQ(small->BuildBSplineData(), kGxSuccess);
  for (const auto& [first, second] : {std::pair{large, small}, std::pair{small, large}}) {
    bool coincident = false;
    double deviation = -1.0;
    ASSERT_EQ(first->IsCoincidentWith(*second, 1e-5, &coincident, &deviation), kGxSuccess);
    EXPECT_TRUE(coincident);
    EXPECT_NEAR(deviation, std::sin(a), 1e-12);
    // Too tight a tolerance: not coincident, the deviation not written.
    deviation = -1.0;
    ASSERT_EQ(first->IsCoincidentWith(*second, 1e-7, &coincident, &deviation), kGxSuccess);
    EXPECT_FALSE(coincident);
    EXPECT_EQ(deviation, -1.0);
  }
  delete small;
  delete large;
}

TEST(GxPlaneEditing, IsoLinesOffsetsAndLinesToTheBoundary) {
  GxContext context(0, 0, 0, 0);
  GxPlane* plane = new (&context) GxPlane({1, 2, 3}, {1, 0, 0}, {0, 1, 0}, 2.0, 0.5, GxExtent2d(0, 0, 2, 4));
  ASSERT_EQ(plane->BuildBSplineData(), kGxSuccess);
  struct Iso {
    uint32_t direction;
    double value;
    std::function<GxVector3d(double)> expected;  // the surface point at parameter t
  };
  // u = 0.3 along v; v = 9 (beyond the domain) gives the boundary v = 4.
  for (const Iso& c : {Iso{0, 0.3, [&](double t) { return At(*plane, 0.3, t); }},
                       Iso{1, 9.0, [&](double t) { return At(*plane, t, 4.0); }}}) {
    SCOPED_TRACE(c.direction);
    GxBSplineCurve* line = nullptr;
    ASSERT_EQ(plane->CreateIsoCurveApproximation(&context, c.direction, c.value, 0.0, &line, nullptr), kGxSuccess);
    ASSERT_NE(line, nullptr);
    GxExtent1d range;
    line->GetNaturalInterval(&range);
    EXPECT_EQ(range.m_dMin, 0.0);
    EXPECT_EQ(range.m_dMax, c.direction == 0 ? 4.0 : 2.0);
    for (double t : {range.m_dMin, 0.7, range.m_dMax}) {
      GxVector3d p;
      ASSERT_EQ(line->EvaluatePoint(t, &p), kGxSuccess);
      EXPECT_LT(Distance(p, c.expected(t)), 1e-13) << t;
    }
    delete line;
  }

  // The offset: the same patch moved by the distance along the normal.
  GxTA<GxSurface*> offsets;
  ASSERT_EQ(plane->CreateOffsetSurfaces(&context, -0.5, offsets), kGxSuccess);
  ASSERT_EQ(offsets.GetCount(), 1u);
  EXPECT_LT(Distance(At(*offsets[0], 1.5, 2.5), At(*plane, 1.5, 2.5) + GxVector3d{0, 0, -0.5}), 1e-14);
  delete offsets[0];

  // From (0.2, 0.3) to the upper v bound, in space and in the parameter
  // plane; a start on the bound has no line.
  for (bool parameterLine : {false, true}) {
    GxCurve* line = nullptr;
    ASSERT_EQ(plane->CreateIsoCurveToBoundary(&context, plane->GetNaturalUVDomain(), 0.2, 0.3, parameterLine, true, 0,
                                              0.0, &line),
              kGxSuccess);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetDimension(), parameterLine ? 2u : 3u);
    GxVector3d p, q;
    ASSERT_EQ(line->EvaluatePoint(0.0, &p), kGxSuccess);
    ASSERT_EQ(line->EvaluatePoint(1.0, &q), kGxSuccess);
    EXPECT_LT(Distance(p, parameterLine ? GxVector3d{0.2, 0.3, 0} : At(*plane, 0.2, 0.3)), 1e-14);
    EXPECT_LT(Distance(q, parameterLine ? GxVector3d{0.2, 4.0, 0} : At(*plane, 0.2, 4.0)), 1e-14);
    delete line;
  }
  GxCurve* none = nullptr;
  EXPECT_EQ(plane->CreateIsoCurveToBoundary(&context, plane->GetNaturalUVDomain(), 2.0, 1.0, false, true, 1, 0.0,
                                            &none),
            kGxDegenerate);
  EXPECT_EQ(none, nullptr);

  // Parameters reaching the infinite plane's bounds.
  GxPlane whole({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1, GxExtent2d(-12345, -12345, 12345, 12345));
  bool outside = true;
  const double two = 2.0;
  ASSERT_EQ(whole.IsOutsideParameterRange({12344, 0, 0}, &outside, nullptr), kGxSuccess);
  EXPECT_FALSE(outside);
  ASSERT_EQ(whole.IsOutsideParameterRange({12344, 0, 0}, &outside, &two), kGxSuccess);
  EXPECT_TRUE(outside);
  delete plane;
}
