// The curve/surface and line/surface intersection solvers over the
// evaluation caches, through the surface's intersections: a table of
// curves and lines (crossing, touching, lying in the surface, missing it,
// crossing it several times) against the sampled form a surface without a
// cache takes and against the expected places; ray and segment limits of
// the line solver; bad requests.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "GxTestSolverCurves.h"
#include "GxTestSolverSurfaces.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/cache/GxSurfaceCache.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/solvers/GxSurfaceGlobalSolvers.h"
#include "geomlib/surfaces/GxSurfaceSolveCache.h"

using namespace gxsurf;

namespace {

// Each test builds surfaces and curves in its own context, runs an intersection and checks the
// records that come back. In the first two tests Tally both verifies and condenses a solution
// array: it evaluates the reported parameters on both operands and returns a Found, whose point
// parameters and range count are compared with a case table. The ray test drives the line solver
// directly on a surface's cache, and the last test checks only statuses and an empty result.
// Surfaces are shared by the cases of a test, so they are deleted after the loop, while curves go
// at the end of their own case.
struct Found {
  std::vector<double> points;  // curve parameters
  int ranges = 0;
};

// The records of an intersection; every end must lie on both operands.
Found Tally(const GxSolutionArray& s, const GxSurface& surface, const GxCurve& curve, const std::string& what) {
  Found f;
  // The order of the records is kept in points, because callers compare the entries by index with
  // expected values and with a second solve.
  for (uint32_t k = 0; k < s.GetCount(); ++k) {
    if (s[k].kind == kGxSolutionRange) ++f.ranges;
    else f.points.push_back(s[k].a.t1);
    for (const GxSolutionEnd* end : {&s[k].a, &s[k].b}) {
      // A point record is described by its a end alone, so b is evaluated only for a range.
      if (end == &s[k].b && s[k].kind != kGxSolutionRange) break;
      GxVector3d p, q;
      EXPECT_EQ(curve.EvaluatePoint(end->t1, &p), kGxSuccess) << what;
      // On the surface an end is a parameter pair: t2 is the first parameter and extra[0] the
      // second.
      EXPECT_EQ(surface.EvaluatePoint(end->t2, end->extra[0], &q), kGxSuccess) << what;
      // The allowed gap is ten times the 1e-9 the callers ask of the solver, which leaves room for
      // rounding in the two evaluations.
      EXPECT_LE((p - q).Length(), 1e-8) << what << " record " << k;
    }
  }
  return f;
}

}  // namespace

// One curve is solved up to three ways: on the surface as built, on a plain copy of it and, when
// its degree is 1, as a closed-form line. The results must agree in kind, number and place, so a
// difference shows even where the table gives no parameter.
TEST(GxCSIGlobalSolver, CurvesAndLinesMeetSurfacesAsTheSampledFormFindsThem) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 2.0, 3.0);
  GxBSplineSurface* wave = MakeWave(&context, 0.8);
  GxBSplineSurface* cone = MakeCone(&context, 1.0, 2.0);
  struct Case {
    std::string what;
    GxBSplineSurface* surface;
    GxBSplineCurve* curve;
    std::vector<double> points;  // expected curve parameters, -1 where only the count is known
    int ranges;
  };
  // The wave crosses z = 0.1 along x = 0.125, near pi and so on; a curve
  // in that plane along y = 1 crosses it where sin(x) cos(0.7) = 0.125.
  std::vector<Case> cases = {
      {"straight line across the cylinder", cylinder, Line(&context, {-5, 0.5, 1}, {5, 0.5, 1}), {-1, -1}, 0},
      {"cubic through the cylinder's wall", cylinder,
       Cubic(&context, {{0, 0, 0.5}, {1.0, 0.5, 0.8}, {2.0, 0.5, 1.2}, {3.0, 0.5, 1.5}, {4.0, 0.0, 2.0}}), {-1}, 0},
      {"line touching the cylinder", cylinder, Line(&context, {2, -3, 1.2}, {2, 3, 1.2}), {0.5}, 0},
      {"generator of the cylinder", cylinder, Line(&context, {0, 2, 0.5}, {0, 2, 2.5}), {}, 1},
      {"line beside the cylinder", cylinder, Line(&context, {3, -3, 1}, {3, 3, 1}), {}, 0},
      {"line along the wave's border", wave, Line(&context, {0, 0.5, 0}, {0, 3.5, 0}), {}, 1},
      {"curve weaving through the wave", wave,
       Cubic(&context, {{0.2, 1.0, -0.6}, {1.2, 1.0, 1.6}, {2.0, 1.0, -1.6}, {2.9, 1.0, 1.6}, {3.8, 1.0, -0.6}}), {-1, -1, -1, -1}, 0},
      {"curve under the wave", wave, Cubic(&context, {{0.2, 1, -2}, {1.2, 1, -2}, {2.0, 1, -2}, {2.9, 1, -2}, {3.8, 1, -2}}), {}, 0},
      {"line through the apex", cone, Line(&context, {0, 0, -1}, {0, 0, 1}), {0.5}, 0},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.curve, nullptr) << c.what;
    const GxExtent2d e = c.surface->GetNaturalUVDomain();
    GxExtent1d interval;
    c.curve->GetNaturalInterval(&interval);
    GxSolutionArray solved;
    ASSERT_EQ(c.surface->IntersectCurve(e, *c.curve, interval, 1e-9, solved), kGxSuccess) << c.what;
    const Found f = Tally(solved, *c.surface, *c.curve, c.what);
    EXPECT_EQ(f.ranges, c.ranges) << c.what;
    // The sizes must match before the loop below indexes both vectors.
    ASSERT_EQ(f.points.size(), c.points.size()) << c.what;
    for (std::size_t k = 0; k < f.points.size(); ++k) {
      if (c.points[k] >= 0.0) {
        // The tolerance is wide because a tangency fixes the parameter poorly. For the line x = 2
        // on the radius 2 cylinder the gap grows as y^2/4, so 1e-9 is already reached at y of
        // about 6.3e-5, which is a shift of about 1e-5 in a parameter that covers 6 units of y.
        EXPECT_NEAR(f.points[k], c.points[k], 1e-4) << c.what;
      }
    }
    // The sampled form of the surface without a cache finds the same.
    GxBSplineSurface* plain = PlainCopy(*c.surface);
    GxSolutionArray sampled;
    ASSERT_EQ(plain->IntersectCurve(e, *c.curve, interval, 1e-9, sampled), kGxSuccess) << c.what;
    const Found g = Tally(sampled, *plain, *c.curve, c.what + " (sampled)");
    EXPECT_EQ(g.ranges, f.ranges) << c.what;
    ASSERT_EQ(g.points.size(), f.points.size()) << c.what;
    for (std::size_t k = 0; k < f.points.size(); ++k) EXPECT_NEAR(f.points[k], g.points[k], 1e-4) << c.what;
    // The same curve as a line in closed form runs on the line solver.
    if (c.curve->GetDegree() == 1) {
      GxVector3d p, q;
      c.curve->EvaluatePoint(interval.m_dMin, &p);
      c.curve->EvaluatePoint(interval.m_dMax, &q);
      GxSolutionArray line;
      // The direction passed below is q - p, not normalised, so parameter 0 is the curve's start
      // and 1 its end; the unit interval therefore limits the line to the same stretch as the
      // curve.
      const GxExtent1d unit{0.0, 1.0};
      ASSERT_EQ(c.surface->IntersectLine(p, q - p, &unit, false, e, 1e-9, line), kGxSuccess) << c.what;
      ASSERT_EQ(line.GetCount(), solved.GetCount()) << c.what;
      for (uint32_t k = 0; k < line.GetCount(); ++k) {
        EXPECT_EQ(line[k].kind, solved[k].kind) << c.what;
        // The line's parameter is a fraction of the curve's interval and must be scaled back
        // before comparing: on an interval [0, 1] it is unchanged, on [2, 6] a value of 0.5 would
        // become 4.
        EXPECT_NEAR(interval.m_dMin + line[k].a.t1 * (interval.m_dMax - interval.m_dMin), solved[k].a.t1, 1e-4)
            << c.what;
      }
    }
    delete plain;
    delete c.curve;
  }
  delete cone;
  delete wave;
  delete cylinder;
}

TEST(GxCSIGlobalSolver, ACurveLyingInTheSurfaceIsOneRangeEndingWhereItsDropEnds) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* wave = MakeWave(&context, 0.8);
  GxBSplineSurface* rectangle = MakeRectangle(&context);
  // The wave's border v = 0 is the cubic of the net's first row.
  std::vector<GxVector3d> row;
  // Six control points with x from 0 to 4 in steps of 0.8; with degree 3 they need 6 + 3 + 1 = 10
  // knots, which the multiplicities 4, 1, 1, 4 supply.
  for (int i = 0; i < 6; ++i) row.push_back({4.0 * i / 5.0, 0.0, 0.8 * std::sin(4.0 * i / 5.0)});
  struct Case {
    std::string what;
    GxBSplineSurface* surface;
    GxBSplineCurve* curve;
    double startX, endX;  // x of the range's ends (NaN: the curve's ends)
  };
  const double ends = std::numeric_limits<double>::quiet_NaN();
  // The last cubic starts at x = -0.5 and ends at 2.5, but its control points keep y between 0.1
  // and 0.9. It can therefore leave the rectangle only through the sides x = 0 and x = 2, the
  // expected ends.
  const std::vector<Case> cases = {
      {"the wave's border", wave, Spline(&context, 3, row, {4, 1, 1, 4}, {0, 1, 2, 3}), ends, ends},
      {"a cubic inside the rectangle", rectangle,
       Cubic(&context, {{0.1, 0.2, 0}, {0.6, 0.9, 0}, {1.0, 0.1, 0}, {1.5, 0.9, 0}, {1.9, 0.5, 0}}), ends, ends},
      {"a cubic across the rectangle and out on both sides", rectangle,
       Cubic(&context, {{-0.5, 0.5, 0}, {0.3, 0.1, 0}, {1.0, 0.9, 0}, {1.7, 0.1, 0}, {2.5, 0.5, 0}}), 0.0, 2.0},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.curve, nullptr) << c.what;
    const GxExtent2d e = c.surface->GetNaturalUVDomain();
    GxExtent1d interval;
    c.curve->GetNaturalInterval(&interval);
    GxSolutionArray solved;
    ASSERT_EQ(c.surface->IntersectCurve(e, *c.curve, interval, 1e-9, solved), kGxSuccess) << c.what;
    const Found f = Tally(solved, *c.surface, *c.curve, c.what);
    // A single record is required, so a coincidence reported in several adjoining pieces fails
    // even if the pieces cover the whole curve.
    ASSERT_EQ(solved.GetCount(), 1u) << c.what;
    ASSERT_EQ(f.ranges, 1) << c.what;
    const GxSolution& r = solved[0];
    GxVector3d a, b;
    ASSERT_EQ(c.curve->EvaluatePoint(r.a.t1, &a), kGxSuccess);
    ASSERT_EQ(c.curve->EvaluatePoint(r.b.t1, &b), kGxSuccess);
    // NaN never compares equal, even to itself, so the marker has to be tested with isnan. Without
    // a marker the ends are checked by position, since the table gives x and not the curve
    // parameter.
    if (std::isnan(c.startX)) {
      EXPECT_NEAR(r.a.t1, interval.m_dMin, 1e-9) << c.what;
      EXPECT_NEAR(r.b.t1, interval.m_dMax, 1e-9) << c.what;
    } else {
      EXPECT_NEAR(a.x, c.startX, 1e-7) << c.what;
      EXPECT_NEAR(b.x, c.endX, 1e-7) << c.what;
    }
    // The curve lies on the surface all along the range.
    for (int k = 1; k < 10; ++k) {
      GxVector3d p;
      c.curve->EvaluatePoint(r.a.t1 + (r.b.t1 - r.a.t1) * k / 10.0, &p);
      GxSolutionArray foot;
      ASSERT_EQ(c.surface->SolvePointDistance(e, 3, p, 1e-12, nullptr, false, foot), kGxSuccess) << c.what;
      ASSERT_EQ(foot.GetCount(), 1u) << c.what;
      EXPECT_LE(foot[0].a.value, 1e-9) << c.what << " at " << k;
    }
    delete c.curve;
  }
  delete rectangle;
  delete wave;
}

TEST(GxCSIGlobalSolver, RaysAndSegmentsOfTheLineSolverKeepToTheirParameters) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 2.0, 3.0);
  GxSurfaceCache* cache = GxGetSolveCache(*cylinder, cylinder->GetNaturalUVDomain());
  ASSERT_NE(cache, nullptr);
  const GxExtent2d e = cylinder->GetNaturalUVDomain();
  struct Case {
    std::string what;
    GxVector3d point, direction;
    bool bounded;
    GxExtent1d interval;
    // With 0 both directions of the line count; with 1 only the meeting at a positive parameter is
    // expected, as the first two cases show.
    uint32_t ray;
    std::vector<double> expected;
  };
  // The lines start at x = 0 with a unit direction along x, so a parameter equals x. At y = 0.5
  // the radius 2 wall is met where x^2 = 4 - 0.25 = 3.75, about 1.936 either way; the segment [-3,
  // 1] thus holds only the negative root. Expected values are listed in ascending order.
  const std::vector<Case> cases = {
      {"whole line", {0, 0.5, 1}, {1, 0, 0}, false, {}, 0, {-std::sqrt(3.75), std::sqrt(3.75)}},
      {"ray from inside", {0, 0.5, 1}, {1, 0, 0}, false, {}, 1, {std::sqrt(3.75)}},
      {"segment reaching one wall", {0, 0.5, 1}, {1, 0, 0}, true, {-3.0, 1.0}, 0, {-std::sqrt(3.75)}},
      {"segment ending on the wall", {0, 0.5, 1}, {1, 0, 0}, true, {0.0, std::sqrt(3.75)}, 0, {std::sqrt(3.75)}},
      {"segment inside", {0, 0.5, 1}, {1, 0, 0}, true, {-1.0, 1.0}, 0, {}},
      {"above the cylinder", {0, 0.5, 4}, {1, 0, 0}, false, {}, 0, {}},
  };
  for (const Case& c : cases) {
    // The interval is used only when bounded is set; a null pointer means no limits, which differs
    // from passing an empty interval.
    GxLSIGlobalSolver solver(cache, &e, c.point, c.direction, c.bounded ? &c.interval : nullptr, c.ray, 1e-9);
    GxSolutionArray found;
    ASSERT_EQ(solver.Run(0, 1, 1e-9, kGxNoBound, nullptr, &found), kGxSuccess) << c.what;
    // Neighbouring patches may both hold a meeting on their shared side:
    // distinct parameters only.
    std::vector<double> s;
    // Only the last kept parameter is compared, so this relies on equal meetings standing next to
    // each other in the array.
    for (uint32_t k = 0; k < found.GetCount(); ++k)
      if (s.empty() || std::fabs(found[k].a.t1 - s.back()) > 1e-9) s.push_back(found[k].a.t1);
    ASSERT_EQ(s.size(), c.expected.size()) << c.what;
    for (std::size_t k = 0; k < s.size(); ++k) EXPECT_NEAR(s[k], c.expected[k], 1e-9) << c.what;
  }
  delete cylinder;
}

TEST(GxCSIGlobalSolver, BadRequestsAnswerAStatusAndNoSolutions) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* wave = MakeWave(&context, 0.8);
  GxBSplineCurve* curve = Line(&context, {0, 0, -1}, {2, 2, 1});
  const GxExtent2d e = wave->GetNaturalUVDomain();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  GxSolutionArray found;
  // A default-constructed extent serves as the empty one. The huge interval is finite and in
  // order, yet it must be refused too.
  const GxExtent1d empty, huge{-1e300, 1e300}, unit{0.0, 1.0};
  EXPECT_EQ(wave->IntersectCurve(e, *curve, empty, 1e-9, found), kGxBadArgument);
  EXPECT_EQ(wave->IntersectCurve(e, *curve, huge, 1e-9, found), kGxBadArgument);
  EXPECT_EQ(wave->IntersectCurve(GxExtent2d(), *curve, unit, 1e-9, found), kGxBadArgument);
  // The same array goes through all the calls, so a zero count here shows that none of the refused
  // requests left a record behind.
  EXPECT_EQ(found.GetCount(), 0u);
  EXPECT_EQ(wave->IntersectLine({nan, 0, 0}, {0, 0, 1}, nullptr, false, e, 1e-9, found), kGxBadArgument);
  // A zero direction has its own status, distinct from the one for a NaN coordinate or an empty
  // interval.
  EXPECT_EQ(wave->IntersectLine({1, 1, 0}, {0, 0, 0}, nullptr, false, e, 1e-9, found), kGxDegenerate);
  EXPECT_EQ(wave->IntersectLine({1, 1, 0}, {0, 0, 1}, &empty, false, e, 1e-9, found), kGxBadArgument);
  EXPECT_EQ(found.GetCount(), 0u);
  delete curve;
  delete wave;
}
