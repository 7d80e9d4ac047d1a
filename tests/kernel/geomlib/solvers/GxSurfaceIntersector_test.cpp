// The intersector's own records and lists: reversing a branch, seeds, the
// first step, the default tolerance, and the curves a branch becomes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../surfaces/GxTestSurfaceShapes.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/solvers/GxSurfaceIntersector.h"

using namespace gxsurf;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A branch point on the line along x at arc length s.
GxTsectPnt* Along(GxSurfaceIntersector& intersector, double s, double normalAngle = 1.0,
                  uint32_t kind = kGxTsectRegular) {
  // Points are made by the intersector whose branch or seed list they join, so each helper call
  // needs that same intersector, and the tests never delete a point themselves.
  GxTsectPnt* p = intersector.NewPoint();
  p->s = s;
  p->point = {s, 0.0, 0.0};
  p->tangent = {1.0, 0.0, 0.0};
  // The first surface's u runs at 0.1 per unit of arc length and the second's v at 0.2, with
  // derivatives to match. At s = 2 that gives u = 0.2 and v = 0.4, so a mix-up of surface or
  // coordinate shows as a wrong number.
  p->uv1[0] = 0.1 * s, p->duv1[0] = 0.1;
  p->uv2[1] = 0.2 * s, p->duv2[1] = 0.2;
  p->eval1[kGxTsectS] = p->point;
  // The two surface points are held 1e-6 apart in z, which is the gap an isolated point has to
  // report as its tolerance.
  p->eval2[kGxTsectS] = p->point + GxVector3d{0.0, 0.0, 1e-6};
  p->normalAngle = normalAngle;
  // The deviation grows with s, so the largest on a branch is that of its last point, and the
  // tests can predict a curve's tolerance from its last arc length.
  p->deviation = 1e-7 * s;
  p->kind = kind;
  return p;
}

// An intersector of the rectangle with itself at the tolerance, for its
// steps called one by one.
std::unique_ptr<GxSurfaceIntersector> OnRectangle(GxContext* context, const GxBSplineSurface& rectangle,
                                                  double tolerance) {
  auto intersector = std::make_unique<GxSurfaceIntersector>(&rectangle, rectangle.GetUVDomain(), &rectangle,
                                                            rectangle.GetUVDomain());
  // A failed SetTolerances turns into a null pointer, which callers must check before use. The
  // move is needed because a unique_ptr named inside a conditional expression would otherwise be
  // copied, which does not compile.
  return intersector->SetTolerances(context, &tolerance, nullptr) == kGxSuccess ? std::move(intersector) : nullptr;
}

}  // namespace

TEST(GxSurfaceIntersector, BranchListsSeedsAndSteps) {
  GxContext context{0, 0, 0, 0};
  std::unique_ptr<GxBSplineSurface> rectangle(MakeRectangle(&context));
  std::unique_ptr<GxBSplineSurface> point(MakePointSurface(&context, {1, 2, 3}));
  ASSERT_TRUE(rectangle && point);
  GxSurfaceIntersector intersector(rectangle.get(), rectangle->GetUVDomain(), rectangle.get(),
                                   rectangle->GetUVDomain());
  // Passing one surface object as both operands is what raises this flag; the collapsed pair below
  // uses two objects and reads 0.
  EXPECT_EQ(intersector.IsSelfIntersection(), 1u);
  // The polyline (0,0,0) -> (1,0.5,0) -> (2,1,0) over a thousand.
  EXPECT_NEAR(intersector.GetIntersectionTolerance(), std::sqrt(5.0) / 1000.0, 1e-15);
  EXPECT_EQ(intersector.GetMaxAngle(), kPi / 9.0);
  // The basic intersector refuses to meet a surface with itself.
  GxSurfaceIntersector self(rectangle.get(), rectangle->GetUVDomain(), rectangle.get(), rectangle->GetUVDomain());
  GxTA<GxCurve*> curves;
  EXPECT_EQ(self.IntersectSurfaces(&context, nullptr, nullptr, &curves, nullptr, nullptr, nullptr, nullptr),
            kGxBadArgument);
  // A refused call leaves the array empty, so there is nothing to delete.
  EXPECT_EQ(curves.GetCount(), 0u);
  GxSurfaceIntersector collapsed(point.get(), point->GetUVDomain(), rectangle.get(), rectangle->GetUVDomain());
  // A surface shrunk to a point has no extent to scale by, so the default tolerance is exactly
  // zero rather than some small floor.
  EXPECT_EQ(collapsed.GetIntersectionTolerance(), 0.0);
  EXPECT_EQ(collapsed.IsSelfIntersection(), 0u);

  double step = 0.0;
  // A requested step of zero selects the default of a hundred tolerances, about 0.2236 here. A
  // nonzero request comes back unchanged, and its sign must survive: -0.5 stays -0.5.
  intersector.GetInitialStep(nullptr, 0.0, &step);
  EXPECT_EQ(step, 100.0 * intersector.GetIntersectionTolerance());
  intersector.GetInitialStep(nullptr, -0.5, &step);
  EXPECT_EQ(step, -0.5);

  // Reversing needs at least one point on the branch; on an empty one the call returns this
  // status, so the check has to come before the first append.
  EXPECT_EQ(intersector.ReverseBranch(), kGxOutOfMemory);
  GxTsectPnt* a = Along(intersector, 0.0);
  GxTsectPnt* b = Along(intersector, 1.0);
  GxTsectPnt* c = Along(intersector, 3.0);
  for (GxTsectPnt* p : {a, b, c}) intersector.AppendToBranch(p);
  ASSERT_EQ(intersector.ReverseBranch(), kGxSuccess);
  const GxTsectPnt* order[3] = {c, b, a};
  // Arc lengths are measured again from the new head as total minus old: 3 - 3 = 0, 3 - 1 = 2, 3 -
  // 0 = 3. The uneven spacing of 0, 1, 3 tells this apart from lengths merely left in place.
  const double s[3] = {0.0, 2.0, 3.0};
  const GxTsectPnt* p = intersector.Branch().Head();
  for (int i = 0; i < 3; ++i, p = p->next) {
    EXPECT_EQ(p, order[i]);
    EXPECT_EQ(p->s, s[i]);
    // Walking the other way flips the tangent and both parameter derivatives together; if one kept
    // its sign, curves built from the branch would bend back on themselves.
    EXPECT_EQ(p->tangent.x, -1.0);
    EXPECT_EQ(p->duv1[0], -0.1);
    EXPECT_EQ(p->duv2[1], -0.2);
  }
  EXPECT_EQ(intersector.Branch().Last(), a);

  // A seed at the parameters of one already listed is not added.
  GxTsectPnt* first = Along(intersector, 0.5);
  // All three seeds share the same arc length and space point, so only the parameters can separate
  // them. A shift of 1e-13 in the first surface's u counts as the same seed, while 1e-9 in the
  // second surface's v makes a new one, appended at the end.
  GxTsectPnt* again = Along(intersector, 0.5);
  again->uv1[0] += 1e-13;
  GxTsectPnt* other = Along(intersector, 0.5);
  other->uv2[1] += 1e-9;
  for (GxTsectPnt* seed : {first, again, other}) intersector.AddSeedPoint(seed);
  EXPECT_EQ(intersector.Seeds().GetCount(), 2u);
  EXPECT_EQ(intersector.Seeds().Last(), other);
}

TEST(GxSurfaceIntersector, BranchesBecomeOneBezierSegmentPerStep) {
  GxContext context{0, 0, 0, 0};
  std::unique_ptr<GxBSplineSurface> rectangle(MakeRectangle(&context));
  ASSERT_TRUE(rectangle);
  const double tolerance = 1e-3;
  // Half a degree in radians, well under the 5 degree limit; the other rows use 1 radian, about 57
  // degrees.
  const double small = 0.5 * kPi / 180.0;
  struct Case {
    std::string what;
    std::vector<double> s;
    double normalAngle;
    uint32_t firstKind;  // the point kind of the second point
    uint32_t curves;
    // Distinct knots expected, one per branch point that is kept. In the merged row the last step
    // of 0.05 is short beside the steps of 1 before it, so the point at 2 goes and the final
    // segment runs from 1 to 2.05.
    std::vector<double> knots;
    GxTsectCurveType kind;
  };
  const std::vector<Case> cases = {
      {"two points", {0, 1}, 1.0, kGxTsectRegular, 1, {0, 1}, kGxTsectCurveTransversal},
      {"a short last step is merged", {0, 1, 2, 2.05}, 1.0, kGxTsectRegular, 1, {0, 1, 2.05},
       kGxTsectCurveTransversal},
      {"a tangency at the second point", {0, 1, 2}, 1.0, kGxTsectOneDirection, 1, {0, 1, 2},
       kGxTsectCurveTangential},
      {"normals within 5 degrees throughout", {0, 1, 2}, small, kGxTsectRegular, 1, {0, 1, 2},
       kGxTsectCurveNearlyTangent},
      {"two points within 5 degrees stay transversal", {0, 1}, small, kGxTsectRegular, 1, {0, 1},
       kGxTsectCurveTransversal},
      {"not longer than the tolerance", {0, 0.0005}, 1.0, kGxTsectRegular, 0, {}, kGxTsectCurveTransversal},
  };
  for (const Case& c : cases) {
    // A fresh intersector for each row keeps one row's branch and tolerances out of the next.
    GxSurfaceIntersector intersector(rectangle.get(), rectangle->GetUVDomain(), rectangle.get(),
                                     rectangle->GetUVDomain());
    ASSERT_EQ(intersector.SetTolerances(&context, &tolerance, nullptr), kGxSuccess);
    for (size_t i = 0; i < c.s.size(); ++i)
      intersector.AppendToBranch(Along(intersector, c.s[i], c.normalAngle, i == 1 ? c.firstKind : kGxTsectRegular));
    GxIntersectionCurves out;
    ASSERT_EQ(intersector.AddBranchCurves(out), kGxSuccess) << c.what;
    // The branch is emptied even when it is too short to give a curve, so the next branch starts
    // clean.
    EXPECT_TRUE(intersector.Branch().IsEmpty()) << c.what;
    ASSERT_EQ(out.GetCount(), c.curves) << c.what;
    if (c.curves == 0) continue;
    EXPECT_EQ(out.kinds[0], c.kind) << c.what;
    // The curve's tolerance is the largest deviation among its points, 2.05e-7 for the merged row,
    // and not the 1e-6 gap between the surfaces.
    EXPECT_NEAR(out.tolerances[0], 1e-7 * c.s.back(), 1e-15) << c.what;
    GxTA<double> knots;
    ASSERT_EQ(out.curves[0]->GetKnots(knots, nullptr), kGxSuccess);
    ASSERT_EQ(knots.GetCount(), c.knots.size()) << c.what;
    for (uint32_t k = 0; k < knots.GetCount(); ++k) {
      EXPECT_NEAR(knots[k], c.knots[k], 1e-15) << c.what;
      // The curves pass through the branch's points at their arc lengths.
      GxVector3d x, w1, w2;
      // The space curve and both parameter curves share one parameter, so the same knot must give
      // matching points on all three. Parameter curves carry u in x and v in y.
      ASSERT_EQ(out.curves[0]->EvaluatePoint(knots[k], &x), kGxSuccess);
      ASSERT_EQ(out.uv1[0]->EvaluatePoint(knots[k], &w1), kGxSuccess);
      ASSERT_EQ(out.uv2[0]->EvaluatePoint(knots[k], &w2), kGxSuccess);
      EXPECT_NEAR(x.x, knots[k], 1e-12) << c.what;
      EXPECT_NEAR(w1.x, 0.1 * knots[k], 1e-12) << c.what;
      EXPECT_NEAR(w2.y, 0.2 * knots[k], 1e-12) << c.what;
    }
  }

  // One isolated point: three point curves, the gap of the surfaces as the
  // tolerance.
  GxSurfaceIntersector intersector(rectangle.get(), rectangle->GetUVDomain(), rectangle.get(),
                                   rectangle->GetUVDomain());
  ASSERT_EQ(intersector.SetTolerances(&context, &tolerance, nullptr), kGxSuccess);
  intersector.AppendToBranch(Along(intersector, 2.0, 1.0, kGxTsectIsolated));
  GxIntersectionCurves out;
  ASSERT_EQ(intersector.AddBranchCurves(out), kGxSuccess);
  ASSERT_EQ(out.GetCount(), 1u);
  EXPECT_EQ(out.kinds[0], kGxTsectCurvePoint);
  // The point's own deviation is 2e-7, so a result of 1e-6 shows that the gap was used instead.
  EXPECT_NEAR(out.tolerances[0], 1e-6, 1e-15);
  GxVector3d x, w;
  ASSERT_EQ(out.curves[0]->EvaluatePoint(0.5, &x), kGxSuccess);
  EXPECT_EQ(x.x, 2.0);
  ASSERT_EQ(out.uv1[0]->EvaluatePoint(0.5, &w), kGxSuccess);
  EXPECT_EQ(w.x, 0.2);
}

// A point of a branch on or near a bound of the domain ends the branch only
// where its direction leaves the domain: a branch from a boundary seed at a
// tight tolerance takes its first steps within the band about the bound.
TEST(GxSurfaceIntersector, OnlyADirectionOutOfTheDomainLeavesIt) {
  GxContext context{0, 0, 0, 0};
  std::unique_ptr<GxBSplineSurface> rectangle(MakeRectangle(&context));
  ASSERT_TRUE(rectangle);
  struct Row {
    const char* what;
    double uv[2], duv[2];
    uint32_t stop;
  };
  // The band about the bounds of the unit domain is 2e-10 wide.
  const Row rows[] = {
      {"just inside the upper v bound, heading in", {0.4, 1.0 - 2e-11}, {0.3, -0.5}, 0},
      {"just inside the upper v bound, heading out", {0.4, 1.0 - 2e-11}, {0.3, 0.5}, 1},
      {"on the lower u bound, heading in", {0.0, 0.6}, {0.5, 0.1}, 0},
      {"on the lower u bound, heading out", {0.0, 0.6}, {-0.5, 0.1}, 1},
      {"running along the lower v bound", {0.5, 0.0}, {0.7, 0.0}, 0},
      {"inside, clear of the band", {0.5, 1.0 - 1e-6}, {0.0, 0.5}, 0},
  };
  for (const Row& r : rows) {
    const std::unique_ptr<GxSurfaceIntersector> made = OnRectangle(&context, *rectangle, 1e-9);
    ASSERT_TRUE(made) << r.what;
    GxSurfaceIntersector& intersector = *made;
    // The branch gets a starting point first, so q is judged as a later step; q itself is never
    // appended.
    intersector.AppendToBranch(Along(intersector, 0.0));
    GxTsectPnt* q = intersector.NewPoint();
    ASSERT_NE(q, nullptr);
    q->kind = kGxTsectRegular;
    q->uv1[0] = r.uv[0], q->uv1[1] = r.uv[1];
    q->duv1[0] = r.duv[0], q->duv1[1] = r.duv[1];
    // The second surface's parameters sit in the middle of its domain, so only the first surface
    // can cause a stop.
    q->uv2[0] = q->uv2[1] = 0.5;
    q->duv2[0] = q->duv2[1] = 0.1;
    // Starts at a value no row expects, so a call that leaves it unwritten fails the comparison.
    uint32_t stop = 2;
    ASSERT_EQ(intersector.CheckStopConditions(q, &stop), kGxSuccess) << r.what;
    EXPECT_EQ(stop, r.stop) << r.what;
  }
}

// A curve of a run lying on the run's other curves is a branch given twice
// and goes; a curve of its own, one that only touches another at an end,
// and an isolated point stay.
TEST(GxSurfaceIntersector, CurvesLyingOnOtherCurvesAreDropped) {
  GxContext context{0, 0, 0, 0};
  std::unique_ptr<GxBSplineSurface> rectangle(MakeRectangle(&context));
  ASSERT_TRUE(rectangle);
  struct Piece {
    GxVector3d from, to;  // equal for an isolated point
  };
  struct Row {
    const char* what;
    std::vector<Piece> in;
    std::vector<size_t> kept;  // the entries of in that stay, in order
  };
  // At a tolerance of 1e-6 a stub 5e-7 away is covered and one 1e-4 away is not. Several curves
  // may cover one together: the line from 0.5 to 1.5 lies half on each neighbour, while each
  // neighbour is only half covered and stays. Of two copies one must remain, so a curve already
  // dropped may no longer cover another.
  const Row rows[] = {
      {"a stub on a line after it", {{{0, 0, 0}, {2, 0, 0}}, {{1, 0, 0}, {1.0001, 0, 0}}}, {0}},
      {"a stub on a line before it", {{{1, 0, 0}, {1.0001, 0, 0}}, {{0, 0, 0}, {2, 0, 0}}}, {1}},
      {"a stub within the tolerance beside a line", {{{0, 0, 0}, {2, 0, 0}}, {{1, 5e-7, 0}, {1.0001, 5e-7, 0}}}, {0}},
      {"a stub well beside a line", {{{0, 0, 0}, {2, 0, 0}}, {{1, 1e-4, 0}, {1.0001, 1e-4, 0}}}, {0, 1}},
      {"two copies of a line: the later stays", {{{0, 0, 0}, {2, 0, 0}}, {{0, 0, 0}, {2, 0, 0}}}, {1}},
      {"a line covered by two others", {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {2, 0, 0}}, {{0.5, 0, 0}, {1.5, 0, 0}}},
       {0, 1}},
      {"lines meeting end to end", {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}}, {0, 1}},
      {"an isolated point on a line", {{{0, 0, 0}, {2, 0, 0}}, {{1, 0, 0}, {1, 0, 0}}}, {0, 1}},
  };
  for (const Row& r : rows) {
    const std::unique_ptr<GxSurfaceIntersector> intersector = OnRectangle(&context, *rectangle, 1e-6);
    ASSERT_TRUE(intersector) << r.what;
    GxIntersectionCurves out;
    for (const Piece& piece : r.in) {
      // Exact comparison is enough, since the ends of a point piece are written with the same
      // literals.
      const bool point = piece.from.x == piece.to.x && piece.from.y == piece.to.y && piece.from.z == piece.to.z;
      GxBSplineCurve* curve = nullptr;
      ASSERT_EQ(point ? GxBSplineCurve::CreatePointCurve(&context, 3, piece.from, curve)
                      : GxBSplineCurve::CreateLine(&context, 3, piece.from, piece.to, curve),
                kGxSuccess)
          << r.what;
      // The parameter curves are left null, so the result rests on the space curves and their
      // kinds alone.
      ASSERT_EQ(out.Add(curve, nullptr, nullptr, point ? kGxTsectCurvePoint : kGxTsectCurveTransversal, 0.0),
                kGxSuccess)
          << r.what;
    }
    ASSERT_EQ(intersector->DropCoveredCurves(out), kGxSuccess) << r.what;
    ASSERT_EQ(out.GetCount(), r.kept.size()) << r.what;
    for (uint32_t i = 0; i < out.GetCount(); ++i) {
      GxVector3d a, b;
      double t0 = 0.0, t1 = 0.0;
      out.curves[i]->GetEndPoints(&a, &b, &t0, &t1);
      const Piece& expected = r.in[r.kept[i]];
      // Comparing start with start and end with end also checks that the surviving curves keep
      // their order and direction.
      EXPECT_LT((a - expected.from).Length() + (b - expected.to).Length(), 1e-12) << r.what << ", curve " << i;
    }
  }
}
