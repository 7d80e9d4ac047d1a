// Two planes met in closed form: crossing patches, patches apart,
// parallel, coincident and infinite planes.
#include <gtest/gtest.h>

#include <cmath>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/surfaces/GxAnalyticIntersection.h"
#include "geomlib/surfaces/GxPlane.h"

// Each case runs IntersectWithPlane over the natural domains of two planes and checks the number
// of curves, the notHandled count and, where a curve is expected, its class, range and end points.
// The planes are shared by the cases and deleted after the loop, so the table holds plain pointers
// to them.
TEST(GxPlanePlaneIntersection, TwoPlanesMeetInTheirCommonSegment) {
  GxContext context(0, 0, 0, 0);
  auto make = [&](GxVector3d o, GxVector3d x, GxVector3d y, GxExtent2d d) {
    // With unit axes and scales of 1, u and v are lengths, so an extent reads directly as
    // distances from the origin.
    auto* plane = new (&context) GxPlane(o, x, y, 1.0, 1.0, d);
    EXPECT_EQ(plane->BuildBSplineData(), kGxSuccess);
    return plane;
  };
  GxPlane* floor = make({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, GxExtent2d(0, 0, 2, 2));
  // The wall x = 1 over y in [0.5, 1.5], z in [-1, 1]: it crosses the floor
  // along y from 0.5 to 1.5.
  GxPlane* wall = make({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, GxExtent2d(0.5, -1, 1.5, 1));
  // The unbounded planes would meet along x = 5, but the floor ends at x = 2, so no curve may be
  // reported.
  GxPlane* farWall = make({5, 0, 0}, {0, 1, 0}, {0, 0, 1}, GxExtent2d(0.5, -1, 1.5, 1));
  GxPlane* above = make({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, GxExtent2d(0, 0, 2, 2));
  // Its points are (1 - v, 1 + u, 0), so it covers x from -1 to 1 and y from 1 to 3 and shares a
  // unit square with the floor. A shared area is no curve: it is counted in notHandled, while a
  // plane met with itself counts nothing.
  GxPlane* overlap = make({1, 1, 0}, {0, 1, 0}, {-1, 0, 0}, GxExtent2d(0, 0, 2, 2));
  GxPlane* infinite = nullptr;
  ASSERT_EQ(GxPlane::CreateFromOriginAndNormal(&context, {0, 0, 0}, {0, 0, 1}, infinite), kGxSuccess);
  struct Case {
    const char* name;
    const GxPlane* a;
    const GxPlane* b;
    uint32_t curves;
    uint32_t notHandled;
  };
  for (const Case& c : {Case{"crossing", floor, wall, 1, 0}, Case{"crossing the other way", wall, floor, 1, 0},
                        Case{"apart", floor, farWall, 0, 0}, Case{"parallel", floor, above, 0, 0},
                        Case{"coincident", floor, overlap, 0, 1}, Case{"itself", floor, floor, 0, 0},
                        Case{"infinite", infinite, wall, 1, 0}}) {
    SCOPED_TRACE(c.name);
    GxAnalyticIntersection answer;
    ASSERT_EQ(c.a->IntersectWithPlane(&context, c.a->GetNaturalUVDomain(), *c.b, c.b->GetNaturalUVDomain(), nullptr,
                                      answer),
              kGxSuccess);
    ASSERT_EQ(answer.curves.GetCount(), c.curves);
    EXPECT_EQ(answer.notHandled, c.notHandled);
    if (c.curves == 0) continue;
    const GxCurve& line = *answer.curves[0];
    EXPECT_TRUE(line.IsKindOf(kGxClassLine));
    GxExtent1d range;
    line.GetNaturalInterval(&range);
    // With the infinite plane as the first operand the line is not cut to the wall's extent, so
    // its range runs to the unbounded ends.
    const bool unbounded = c.a == infinite;
    EXPECT_EQ(range.m_dMin, unbounded ? -kGxUnboundedLineEnd : 0.0);
    EXPECT_EQ(range.m_dMax, unbounded ? kGxUnboundedLineEnd : 1.0);
    GxVector3d p, q;
    ASSERT_EQ(line.EvaluatePoint(unbounded ? -3.0 : 0.0, &p), kGxSuccess);
    ASSERT_EQ(line.EvaluatePoint(unbounded ? 3.0 : 1.0, &q), kGxSuccess);
    for (const GxVector3d& e : {p, q}) {
      EXPECT_NEAR(e.x, 1.0, 1e-12);
      EXPECT_NEAR(e.z, 0.0, 1e-12);
    }
    if (!unbounded) {
      // The common segment y in [0.5, 1.5], either way round.
      EXPECT_NEAR(std::fmin(p.y, q.y), 0.5, 1e-9);
      EXPECT_NEAR(std::fmax(p.y, q.y), 1.5, 1e-9);
    }
  }
  for (GxPlane* plane : {floor, wall, farWall, above, overlap, infinite}) delete plane;
}
