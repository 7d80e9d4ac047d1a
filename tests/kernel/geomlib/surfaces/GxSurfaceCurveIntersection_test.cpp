// Curve/surface intersection: a table of lines and curves against planes,
// cylinders and cones, crossing, touching, lying in the surface or
// missing it; every point found lies on both within the tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxPlane.h"
#include "GxTestSurfaceShapes.h"

using namespace gxsurf;

namespace {

// The curve parameters of the points found, each checked to lie on both
// within 1e-9, and the number of ranges.
template <typename CurvePoint>
void Tally(const GxSolutionArray& solutions, const GxSurface& surface, CurvePoint curvePoint, const std::string& what,
           std::vector<double>* points, int* ranges) {
  // Sorts the solutions into points and ranges. The fatal gtest assertions need a function that
  // returns void, so the results go out through pointers; a failed one ends this function only,
  // and the calling test goes on.
  for (uint32_t k = 0; k < solutions.GetCount(); ++k) {
    const GxSolution& s = solutions[k];
    // Ranges are only counted here; where they begin and end is left unchecked.
    if (s.kind == kGxSolutionRange) {
      ++*ranges;
      continue;
    }
    // For a point, t1 is the parameter on the curve, while t2 and extra[0] are the surface's u and
    // v. Evaluating both sides checks that the two sets of parameters belong to the same place.
    points->push_back(s.a.t1);
    GxVector3d q;
    ASSERT_EQ(surface.EvaluatePoint(s.a.t2, s.a.extra[0], &q), kGxSuccess) << what;
    EXPECT_LE((curvePoint(s.a.t1) - q).Length(), 1e-9) << what;
  }
}

}  // namespace

TEST(GxSurfaceCurveIntersection, CrossingsTouchesOverlapsAndMisses) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 2.0, 3.0);
  GxBSplineSurface* cone = MakeCone(&context, 1.0, 2.0);
  GxPlane* plane = new (&context) GxPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 1.0, GxExtent2d(-5, -5, 5, 5));
  ASSERT_EQ(plane->BuildBSplineData(), kGxSuccess);
  // A circle of radius 2 at z = 1, the cylinder's own ring.
  const double frame[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};
  GxBSplineCurve* ring = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateCircularArc(&context, 3, frame, 2.0, 0.0, 360.0, 0, ring), kGxSuccess);
  // Expected points are parameters from 0 at from to 1 at to, listed in ascending order because
  // they are compared by index.
  struct Case {
    std::string what;
    const GxSurface* surface;
    GxVector3d from, to;  // a line, unless the ring is used
    bool useRing;
    std::vector<double> points;  // expected curve parameters of the points
    int ranges;
  };
  // Each parameter follows from the line's equation. Through the plane, z = 1 - 3t vanishes at
  // 1/3. Across the cylinder, x = -5 + 10t reaches -2 and 2 at 0.3 and 0.7. The cone has its apex
  // at the origin and radius 0.5 at z = 1, so x = -2 + 4t meets it at 0.375 and 0.625.
  const std::vector<Case> cases = {
      {"line through the plane", plane, {0, 0, 1}, {3, 0, -2}, false, {1.0 / 3.0}, 0},
      {"line in the plane", plane, {-1, -1, 0}, {2, 3, 0}, false, {}, 1},
      {"line above the plane", plane, {-1, -1, 0.5}, {2, 3, 0.5}, false, {}, 0},
      {"line ending on the plane", plane, {1, 1, 2}, {1, 1, 0}, false, {1.0}, 0},
      {"ring in a parallel plane", plane, {}, {}, true, {}, 0},
      {"line across the cylinder", cylinder, {-5, 0, 1}, {5, 0, 1}, false, {0.3, 0.7}, 0},
      {"line touching the cylinder", cylinder, {2, -3, 1}, {2, 3, 1}, false, {0.5}, 0},
      {"generator of the cylinder", cylinder, {0, 2, 0.5}, {0, 2, 2.5}, false, {}, 1},
      {"line beside the cylinder", cylinder, {3, -3, 1}, {3, 3, 1}, false, {}, 0},
      {"ring on the cylinder", cylinder, {}, {}, true, {}, 1},
      {"axis through the apex", cone, {0, 0, -1}, {0, 0, 1}, false, {0.5}, 0},
      {"line across the cone", cone, {-2, 0, 1}, {2, 0, 1}, false, {0.375, 0.625}, 0},
  };
  for (const Case& c : cases) {
    // Stays null when the ring is used, so the delete at the end of the round does nothing then.
    // The ring is shared by several cases and is freed after the loop.
    GxLine* line = nullptr;
    const GxCurve* curve = ring;
    if (!c.useRing) {
      ASSERT_EQ(GxLine::CreateFromPoints(&context, 3, c.from, c.to, line), kGxSuccess) << c.what;
      curve = line;
    }
    GxExtent1d interval;
    curve->GetNaturalInterval(&interval);
    GxSolutionArray solutions;
    ASSERT_EQ(c.surface->IntersectCurve(c.surface->GetNaturalUVDomain(), *curve, interval, 1e-9, solutions), kGxSuccess)
        << c.what;
    std::vector<double> points;
    int ranges = 0;
    Tally(solutions, *c.surface, [&](double t) {
      GxVector3d p;
      curve->EvaluatePoint(t, &p);
      return p;
    }, c.what, &points, &ranges);
    EXPECT_EQ(ranges, c.ranges) << c.what;
    // The count has to match before the loop indexes both lists. The wide 1e-4 serves the touching
    // line: it is within 1e-9 of the radius-2 cylinder up to sqrt(2 * 2 * 1e-9), about 6.3e-5,
    // from the contact, which is about 1e-5 in t on a line of length 6.
    ASSERT_EQ(points.size(), c.points.size()) << c.what;
    // A tangential contact is found to the square root of the tolerance.
    for (std::size_t k = 0; k < points.size(); ++k) EXPECT_NEAR(points[k], c.points[k], 1e-4) << c.what;
    delete line;
  }
  // Bad requests.
  GxLine* line = nullptr;
  // This line does cross the plane, at t = 0.5, so each request below is refused for its bad
  // argument and not for want of an intersection.
  ASSERT_EQ(GxLine::CreateFromPoints(&context, 3, {0, 0, 1}, {0, 0, -1}, line), kGxSuccess);
  GxSolutionArray solutions;
  GxExtent1d empty;
  EXPECT_EQ(plane->IntersectCurve(plane->GetNaturalUVDomain(), *line, empty, 1e-9, solutions), kGxBadArgument);
  // Both bounds are finite and in order; the interval is refused for its size alone.
  GxExtent1d huge{-1e300, 1e300};
  EXPECT_EQ(plane->IntersectCurve(plane->GetNaturalUVDomain(), *line, huge, 1e-9, solutions), kGxBadArgument);
  // A valid interval leaves the default-constructed domain as the only thing wrong with the
  // request.
  GxExtent1d unit{0.0, 1.0};
  EXPECT_EQ(plane->IntersectCurve(GxExtent2d(), *line, unit, 1e-9, solutions), kGxBadArgument);
  delete line;
  delete ring;
  delete plane;
  delete cone;
  delete cylinder;
}

TEST(GxSurfaceCurveIntersection, LinesMeetPlanesInClosedFormAndOtherSurfacesByTheGeneralMethod) {
  GxContext context(0, 0, 0, 0);
  GxPlane* plane = new (&context) GxPlane({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 1.0, 1.0, GxExtent2d(-5, -5, 5, 5));
  ASSERT_EQ(plane->BuildBSplineData(), kGxSuccess);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 2.0, 3.0);
  // The parameter counts multiples of direction as given, without normalising it. A point at z = 5
  // moving by (0, 0, -2) reaches the plane z = 1 at t = 2, not at the distance 4.
  struct Case {
    std::string what;
    const GxSurface* surface;
    GxVector3d point, direction;
    bool firstHit;
    std::vector<double> points;
    int ranges;
  };
  // Across the cylinder x = -10 + t, which gives 8 and 12; asking for the first hit keeps only the
  // 8. The line beside the plane runs at x = 9, outside a domain that ends at 5, and the line past
  // the cylinder runs at z = 4, above its height of 3.
  const std::vector<Case> cases = {
      {"down onto the plane", plane, {1, 2, 5}, {0, 0, -2}, false, {2.0}, 0},
      {"beside the plane's domain", plane, {9, 2, 5}, {0, 0, -2}, false, {}, 0},
      {"parallel above the plane", plane, {0, 0, 2}, {1, 1, 0}, false, {}, 0},
      {"in the plane", plane, {0, 0, 1}, {1, 1, 0}, false, {}, 1},
      {"across the cylinder", cylinder, {-10, 0, 1}, {1, 0, 0}, false, {8.0, 12.0}, 0},
      {"across the cylinder, first hit", cylinder, {-10, 0, 1}, {1, 0, 0}, true, {8.0}, 0},
      {"past the cylinder", cylinder, {-10, 0, 4}, {1, 0, 0}, false, {}, 0},
  };
  for (const Case& c : cases) {
    GxSolutionArray solutions;
    ASSERT_EQ(c.surface->IntersectLine(c.point, c.direction, nullptr, c.firstHit, c.surface->GetNaturalUVDomain(), 1e-9,
                                       solutions),
              kGxSuccess)
        << c.what;
    std::vector<double> points;
    int ranges = 0;
    // No curve object exists here, so the points are rebuilt from the line's formula, which also
    // checks the scale of t.
    Tally(solutions, *c.surface, [&](double t) { return c.point + t * c.direction; }, c.what, &points, &ranges);
    EXPECT_EQ(ranges, c.ranges) << c.what;
    ASSERT_EQ(points.size(), c.points.size()) << c.what;
    // None of these lines is tangent to its surface, so the parameters can be held to 1e-9.
    for (std::size_t k = 0; k < points.size(); ++k) EXPECT_NEAR(points[k], c.points[k], 1e-9) << c.what;
  }
  GxSolutionArray solutions;
  // A zero direction defines no line. Both the plane and the cylinder must report it as
  // degenerate, not as a bad argument or an empty result.
  EXPECT_EQ(plane->IntersectLine({0, 0, 0}, {0, 0, 0}, nullptr, false, plane->GetNaturalUVDomain(), 1e-9, solutions),
            kGxDegenerate);
  EXPECT_EQ(cylinder->IntersectLine({0, 0, 0}, {0, 0, 0}, nullptr, false, cylinder->GetNaturalUVDomain(), 1e-9,
                                    solutions),
            kGxDegenerate);
  delete cylinder;
  delete plane;
}

// Lines and degree-1 segments lying along a surface over part of their
// length, as lines, as curves and as segments: along the cylinder's seam
// and at other angles, along a frustum's generator, across a flat patch
// and a plane. Each meets the surface in one range over the whole overlap.
TEST(GxSurfaceCurveIntersection, LinesAlongASurfaceMeetItInOneRangeOverTheWholeOverlap) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 2.0, 3.0);
  // The radius grows from 1 at z = 0 to 2 at z = 2, so it is 1 + z / 2. Extended, that gives 0.5
  // at z = -1 and 3 at z = 4, the end points used for the generators below.
  GxBSplineSurface* frustum = MakeCircularRuled(&context, 1.0, 2.0, 2.0);
  GxBSplineSurface* patch = MakeRectangle(&context);
  GxPlane* plane = new (&context) GxPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 1.0, GxExtent2d(-5, -5, 5, 5));
  ASSERT_EQ(plane->BuildBSplineData(), kGxSuccess);
  // Gives a point at an angle about the z axis, so that one generator can be placed anywhere
  // around the surface; 0 degrees is the cylinder's seam.
  const auto around = [](double degrees, double radius, double z) {
    const double a = degrees * 3.14159265358979323846 / 180.0;
    return GxVector3d{radius * std::cos(a), radius * std::sin(a), z};
  };
  struct Case {
    std::string what;
    const GxSurface* surface;
    GxVector3d from, to;
    double t0, t1;  // the overlap in the parameter running from 0 at from to 1 at to
  };
  // The overlap ends where the line leaves the surface's extent. Along the cylinder z = -1 + 5t
  // stays within 0 to 3 from 0.2 to 0.8, and along the frustum within 0 to 2 from 0.2 to 0.6. At
  // the plane's corner, y = -6 + 4t enters at -5 when t = 0.25 and x = 3 + 4t leaves at 5 when t =
  // 0.5.
  const std::vector<Case> cases = {
      {"along the cylinder's seam", cylinder, around(0, 2, -1), around(0, 2, 4), 0.2, 0.8},
      {"along the cylinder at 45 degrees", cylinder, around(45, 2, -1), around(45, 2, 4), 0.2, 0.8},
      {"along the cylinder at 100 degrees", cylinder, around(100, 2, -1), around(100, 2, 4), 0.2, 0.8},
      {"along a frustum's generator", frustum, {0.5, 0, -1}, {3, 0, 4}, 0.2, 0.6},
      {"along a frustum's generator at 200 degrees", frustum, around(200, 0.5, -1), around(200, 3, 4), 0.2, 0.6},
      {"across a flat patch", patch, {-1, 0.5, 0}, {3, 0.5, 0}, 0.25, 0.75},
      {"across a plane", plane, {-10, 1, 0}, {10, 1, 0}, 0.25, 0.75},
      {"across a plane's corner", plane, {3, -6, 0}, {7, -2, 0}, 0.25, 0.5},
  };
  // The same geometry is passed as a point with a direction, as a GxLine and as a degree-1
  // B-spline, and all three must give the same answer.
  enum class Road { kLine, kLineCurve, kSegment };
  for (const Case& c : cases) {
    for (const Road road : {Road::kLine, Road::kLineCurve, Road::kSegment}) {
      const std::string what = c.what + (road == Road::kLine ? " (line)" : road == Road::kLineCurve ? " (line curve)"
                                                                                                    : " (segment)");
      SCOPED_TRACE(what);
      const GxExtent2d domain = c.surface->GetNaturalUVDomain();
      GxSolutionArray solutions;
      // At most one of the two is created in a round. The other stays null, so both can be deleted
      // without asking which road was taken.
      GxLine* line = nullptr;
      GxBSplineCurve* segment = nullptr;
      const GxCurve* curve = nullptr;
      if (road == Road::kLine) {
        // The direction is the full difference c.to - c.from, so t runs from 0 to 1 as on the two
        // curve roads and one pair of expected values serves all three.
        ASSERT_EQ(c.surface->IntersectLine(c.from, c.to - c.from, nullptr, false, domain, 1e-9, solutions), kGxSuccess);
      } else {
        if (road == Road::kLineCurve) {
          ASSERT_EQ(GxLine::CreateFromPoints(&context, 3, c.from, c.to, line), kGxSuccess);
          curve = line;
        } else {
          ASSERT_EQ(GxBSplineCurve::CreateLine(&context, 3, c.from, c.to, segment), kGxSuccess);
          curve = segment;
        }
        ASSERT_EQ(c.surface->IntersectCurve(domain, *curve, {0.0, 1.0}, 1e-9, solutions), kGxSuccess);
      }
      // An overlap broken into pieces, or reported with an extra point at an end, fails here. It
      // is an ASSERT because solutions[0] is read next.
      ASSERT_EQ(solutions.GetCount(), 1u);
      const GxSolution& s = solutions[0];
      EXPECT_EQ(s.kind, kGxSolutionRange);
      EXPECT_NEAR(s.a.t1, c.t0, 1e-6);
      EXPECT_NEAR(s.b.t1, c.t1, 1e-6);
      // Each end's surface parameters are checked against the line at the t1 found, not at the
      // expected value, so this tests that the two sides of an end agree with each other.
      for (const GxSolutionEnd* e : {&s.a, &s.b}) {
        GxVector3d p;
        ASSERT_EQ(c.surface->EvaluatePoint(e->t2, e->extra[0], &p), kGxSuccess);
        EXPECT_LT((p - (c.from + e->t1 * (c.to - c.from))).Length(), 1e-6);
      }
      delete line;
      delete segment;
    }
  }
  delete plane;
  delete patch;
  delete frustum;
  delete cylinder;
}
