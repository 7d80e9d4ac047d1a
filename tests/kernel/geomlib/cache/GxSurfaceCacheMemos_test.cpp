// The memos of a surface cache: stored answers filed under their request,
// the kept boundary curves of the whole domain and the boundary planes.
#include <gtest/gtest.h>

#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/cache/GxSurfaceCache.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "geomlib/surfaces/GxPlane.h"
#include "../surfaces/GxTestSurfaceShapes.h"

using namespace gxsurf;

namespace {

GxCurve* MakeSegment(GxContext* context, double y) {
  GxBSplineCurve* curve = nullptr;
  GxBSplineCurve::CreateLine(context, 3, {0, y, 0}, {1, y, 0}, curve);
  return curve;
}

GxTA<GxCurve*> OneCurve(GxContext* context, double y) {
  GxTA<GxCurve*> a;
  a.Add(MakeSegment(context, y));
  return a;
}

double StartY(const GxCurve* curve) {
  GxExtent1d interval;
  curve->GetNaturalInterval(&interval);
  GxVector3d p;
  curve->EvaluatePoint(interval.m_dMin, &p);
  return p.y;
}

}  // namespace

TEST(GxSurfaceCacheMemos, TheFiveNewestAnswersAreKeptNewestFirst) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* s = MakeRectangle(&context);
  ASSERT_NE(s, nullptr);
  GxSurfaceCache cache(s, s->GetNaturalUVDomain(), 0.01, 0.35, 0, 0, 0, 0.001);
  for (uint32_t k = 0; k < 6; ++k) {
    GxTA<GxCurve*> a = OneCurve(&context, k);
    GxAltSrfCacheKey key;
    key.kind = k;
    ASSERT_EQ(cache.AddAltCache(key, &a, nullptr), kGxSuccess);
    EXPECT_EQ(a.GetCount(), 0u);  // taken over by the entry
  }
  ASSERT_EQ(cache.GetAltCacheCount(), 5u);
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(StartY(cache.GetAltCache(i)->GetCurvesA()[0]), 5.0 - i);
  GxAltSrfCacheKey first;
  first.kind = 0;
  GxTA<GxCurve*> out;
  EXPECT_EQ(cache.FindAltCache(&context, first, &out, nullptr), 0u);
  // A found entry hands out copies the caller owns; the entry keeps its own.
  GxAltSrfCacheKey third;
  third.kind = 3;
  ASSERT_EQ(cache.FindAltCache(&context, third, &out, nullptr), 1u);
  ASSERT_EQ(out.GetCount(), 1u);
  EXPECT_NE(out[0], cache.GetAltCache(2)->GetCurvesA()[0]);
  EXPECT_EQ(StartY(out[0]), 3.0);
  DeleteAll(out);
  EXPECT_EQ(StartY(cache.GetAltCache(2)->GetCurvesA()[0]), 3.0);
  // A set the entry does not hold cannot be handed out.
  GxTA<GxCurve*> outB;
  EXPECT_EQ(cache.FindAltCache(&context, third, &out, &outB), 0u);
  EXPECT_EQ(out.GetCount() + outB.GetCount(), 0u);
  delete s;
}

TEST(GxSurfaceCacheMemos, KeysMatchOnTheGivenPartsOnly) {
  const GxVector3d point{3, -4, 1e6}, origin{0, 0, 0};
  const uint32_t seven = 7, eight = 8;
  const double c = 0.5, cOff = 0.5 + 1e-11;
  int a = 0, b = 0;
  GxAltSrfCacheKey stored;
  stored.kind = 1;
  stored.valueA = 10.0;
  stored.valueB = 0.35;
  stored.point = &point;
  stored.integerA = &seven;
  stored.valueC = &c;
  stored.reference = &a;
  const GxAltSrfCache entry(nullptr, nullptr, stored);
  GxAltSrfCacheKey bare;
  bare.kind = 1;
  bare.valueA = 10.0;
  bare.valueB = 0.35;
  struct Row {
    const char* name;
    GxAltSrfCacheKey query;
    bool matches;
  };
  std::vector<Row> rows;
  rows.push_back({"the bare key", bare, true});
  rows.push_back({"another kind", bare, false});
  rows.back().query.kind = 2;
  rows.push_back({"value A off by 2e-12", bare, false});
  rows.back().query.valueA += 2e-12;
  rows.push_back({"value A off by 5e-13", bare, true});
  rows.back().query.valueA += 5e-13;
  rows.push_back({"value B off", bare, false});
  rows.back().query.valueB += 1e-9;
  rows.push_back({"the point", bare, true});
  rows.back().query.point = &point;
  rows.push_back({"the origin", bare, false});
  rows.back().query.point = &origin;
  rows.push_back({"integer A", bare, true});
  rows.back().query.integerA = &seven;
  rows.push_back({"another integer A", bare, false});
  rows.back().query.integerA = &eight;
  rows.push_back({"integer B not stored", bare, false});
  rows.back().query.integerB = &seven;
  rows.push_back({"value C", bare, true});
  rows.back().query.valueC = &c;
  rows.push_back({"value C off", bare, false});
  rows.back().query.valueC = &cOff;
  rows.push_back({"the reference", bare, true});
  rows.back().query.reference = &a;
  rows.push_back({"another reference", bare, false});
  rows.back().query.reference = &b;
  for (const Row& row : rows) EXPECT_EQ(entry.Matches(row.query), row.matches) << row.name;
  // An entry stored without a point matches a query with one only at the
  // origin.
  const GxAltSrfCache pointless(nullptr, nullptr, bare);
  GxAltSrfCacheKey atOrigin = bare, atPoint = bare;
  atOrigin.point = &origin;
  atPoint.point = &point;
  EXPECT_TRUE(pointless.Matches(atOrigin));
  EXPECT_FALSE(pointless.Matches(atPoint));
}

TEST(GxSurfaceCacheMemos, ACurveThatIsNoBSplineIsNotHandedOut) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* s = MakeRectangle(&context);
  ASSERT_NE(s, nullptr);
  GxSurfaceCache cache(s, s->GetNaturalUVDomain(), 0.01, 0.35, 0, 0, 0, 0.001);
  // The second curve evaluates but has no B-spline form of its own.
  struct Stub : GxCurve {
    Stub() : GxCurve(3) {}
    GxStatus Evaluate(double t, uint32_t, bool, GxVector3d* out) const override {
      out[0] = {t, 0, 0};
      return kGxSuccess;
    }
  };
  GxTA<GxCurve*> a = OneCurve(&context, 1.0);
  a.Add(new (&context) Stub());
  GxAltSrfCacheKey key;
  ASSERT_EQ(cache.AddAltCache(key, &a, nullptr), kGxSuccess);
  GxTA<GxCurve*> out;
  EXPECT_EQ(cache.FindAltCache(&context, key, &out, nullptr), 0u);
  EXPECT_EQ(out.GetCount(), 0u);
  delete s;
}

TEST(GxSurfaceCacheMemos, BoundaryCurvesOfTheWholeDomainAreKept) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* s = MakeRectangle(&context);
  ASSERT_NE(s, nullptr);
  const GxExtent2d d = s->GetNaturalUVDomain();
  GxSurfaceCache cache(s, d, 0.01, 0.35, 0, 0, 0, 0.001);
  GxTA<GxCurve*> first, second, tighter, part;
  bool shared = false;
  ASSERT_EQ(cache.GetBoundaryCurves(d, 1e-3, &shared, first), kGxSuccess);
  EXPECT_TRUE(shared);
  ASSERT_EQ(first.GetCount(), 4u);
  // u = u min, v = v min, u = u max, v = v max.
  const GxVector3d starts[4] = {{0, 0, 0}, {0, 0, 0}, {2, 0, 0}, {0, 1, 0}};
  const GxVector3d ends[4] = {{0, 1, 0}, {2, 0, 0}, {2, 1, 0}, {2, 1, 0}};
  for (uint32_t k = 0; k < 4; ++k) {
    GxExtent1d interval;
    first[k]->GetNaturalInterval(&interval);
    GxVector3d a, b;
    ASSERT_EQ(first[k]->EvaluatePoint(interval.m_dMin, &a), kGxSuccess);
    ASSERT_EQ(first[k]->EvaluatePoint(interval.m_dMax, &b), kGxSuccess);
    EXPECT_LT((a - starts[k]).Length() + (b - ends[k]).Length(), 1e-12) << k;
  }
  ASSERT_EQ(cache.GetBoundaryCurves(d, 1e-3, &shared, second), kGxSuccess);
  EXPECT_TRUE(shared);
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(first[k], second[k]);
  // A tighter tolerance, or a part of the domain, gives the caller its own
  // curves and leaves the kept ones alone.
  ASSERT_EQ(cache.GetBoundaryCurves(d, 1e-4, &shared, tighter), kGxSuccess);
  EXPECT_FALSE(shared);
  ASSERT_EQ(cache.GetBoundaryCurves(GxExtent2d(0.2, 0.2, 0.8, 0.8), 1e-3, &shared, part), kGxSuccess);
  EXPECT_FALSE(shared);
  for (uint32_t k = 0; k < 4; ++k) EXPECT_NE(tighter[k], first[k]);
  GxVector3d p;
  ASSERT_EQ(part[0]->EvaluatePoint(0.2, &p), kGxSuccess);
  EXPECT_NEAR(p.x, 0.4, 1e-12);
  DeleteAll(tighter);
  DeleteAll(part);
  ASSERT_EQ(cache.GetBoundaryCurves(d, 1e-2, &shared, second), kGxSuccess);
  EXPECT_TRUE(shared);
  EXPECT_EQ(second[0], first[0]);
  delete s;
}

TEST(GxSurfaceCacheMemos, BoundaryPlanesOfARectangleAndACylinder) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* rectangle = MakeRectangle(&context);
  ASSERT_NE(rectangle, nullptr);
  GxSurfaceCache flat(rectangle, rectangle->GetNaturalUVDomain(), 0.01, 0.35, 0, 0, 0, 0.001);
  // Boundaries v = 0, u = 1, v = 1, u = 0: outward in the patch's plane.
  const GxVector3d outward[4] = {{0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
  const double offsets[4] = {0, 2, 1, 0};
  for (uint32_t i = 0; i < 4; ++i) {
    bool plane = false, closed = true;
    GxVector3d point, normal;
    double distance = 1.0;
    ASSERT_EQ(flat.GetBoundaryPlanes().GetBoundaryPlane(i, &plane, &closed, &point, &normal, &distance), kGxSuccess);
    EXPECT_TRUE(plane) << i;
    EXPECT_FALSE(closed) << i;
    EXPECT_LT((normal - outward[i]).Length(), 1e-12) << i;
    EXPECT_NEAR(Dot(point, outward[i]), offsets[i], 1e-12) << i;
    EXPECT_LT(distance, 1e-12);
  }
  // A cylinder (u round): its two circles are closed, its straight seam
  // has the surface on both sides of every plane through it.
  GxBSplineSurface* cylinder = MakeCylinder(&context, 1.0, 2.0);
  ASSERT_NE(cylinder, nullptr);
  GxSurfaceCache round(cylinder, cylinder->GetNaturalUVDomain(), 0.01, 0.35, 0, 0, 0, 0.001);
  for (uint32_t i = 0; i < 4; ++i) {
    bool plane = true, closed = false;
    ASSERT_EQ(round.GetBoundaryPlanes().GetBoundaryPlane(i, &plane, &closed, nullptr, nullptr, nullptr), kGxSuccess);
    EXPECT_FALSE(plane) << i;
    EXPECT_EQ(closed, i % 2 == 0) << i;
  }
  EXPECT_TRUE(round.GetBoundaryPlanes().IsAnalysed());
  bool plane = false, closed = false;
  EXPECT_EQ(round.GetBoundaryPlanes().GetBoundaryPlane(4, &plane, &closed, nullptr, nullptr, nullptr), kGxBadArgument);
  delete cylinder;
  delete rectangle;
}

TEST(GxSurfaceCacheMemos, AFailedBoundaryAnalysisIsToldFromASideWithoutPlane) {
  GxContext context(0, 0, 0, 0);
  // A B-spline surface without data cannot be analysed: its status, no
  // plane, not closed, and the analysis left to be done again.
  GxBSplineSurface* empty = new (&context) GxBSplineSurface();
  GxSrfBoundaryPlanes failing(empty, GxExtent2d(0, 0, 1, 1));
  bool plane = true, closed = true;
  EXPECT_NE(failing.GetBoundaryPlane(0, &plane, &closed, nullptr, nullptr, nullptr), kGxSuccess);
  EXPECT_FALSE(plane);
  EXPECT_FALSE(closed);
  EXPECT_FALSE(failing.IsAnalysed());
  // A plane is no plain B-spline surface: no boundary plane on any side.
  GxPlane* flat = nullptr;
  ASSERT_EQ(GxPlane::CreateFromOriginAndNormal(&context, {0, 0, 0}, {0, 0, 1}, flat), kGxSuccess);
  GxSrfBoundaryPlanes planes(flat, GxExtent2d(0, 0, 1, 1));
  for (uint32_t i = 0; i < 4; ++i) {
    plane = closed = true;
    EXPECT_EQ(planes.GetBoundaryPlane(i, &plane, &closed, nullptr, nullptr, nullptr), kGxSuccess) << i;
    EXPECT_FALSE(plane) << i;
    EXPECT_FALSE(closed) << i;
  }
  delete flat;
  delete empty;
}

TEST(GxSurfaceCacheMemos, TheSideOfANetIsReadFromItsControlPoints) {
  GxContext context(0, 0, 0, 0);
  // A rational cylinder of radius 1 and height 2 about z, its net on the
  // square of half-side 1 (the weighted points taken as points).
  GxBSplineSurface* cylinder = MakeCylinder(&context, 1.0, 2.0);
  ASSERT_NE(cylinder, nullptr);
  struct Case {
    GxVector3d point, normal;
    bool oneSided, positive;
  } cases[] = {
      {{0, 0, -0.5}, {0, 0, 1}, true, true},    // below the bottom circle
      {{0, 0, 2.0}, {0, 0, 1}, true, false},    // through the top circle
      {{0, 0, 1.0}, {0, 0, 1}, false, false},   // across the middle
      {{1.0, 0, 0}, {1, 0, 0}, true, false},    // touching the square's side
      {{0.9, 0, 0}, {1, 0, 0}, false, false},   // inside the square's side
      {{0, 0, 0}, {1, 1, 0}, false, false},     // through the axis
  };
  for (const Case& c : cases) {
    GxVector3d n = c.normal;
    ASSERT_EQ(n.Normalize(), kGxSuccess);
    bool oneSided = !c.oneSided, positive = !c.positive;
    ASSERT_EQ(GxIsNetOnOneSideOfPlane(*cylinder, c.point, n, &oneSided, &positive), kGxSuccess);
    EXPECT_EQ(oneSided, c.oneSided) << c.point.x << " " << c.point.z;
    if (c.oneSided) {
      EXPECT_EQ(positive, c.positive) << c.point.x << " " << c.point.z;
    }
  }
  GxBSplineSurface* empty = new (&context) GxBSplineSurface();
  bool oneSided = false, positive = false;
  EXPECT_EQ(GxIsNetOnOneSideOfPlane(*empty, {0, 0, 0}, {0, 0, 1}, &oneSided, &positive), kGxBadArgument);
  delete empty;
  delete cylinder;
}
