// Conics in closed form (points, implicit equations, motions, inverse and
// intersections) and composite curves (member parameters, reversed
// members, the nearest member first in point solving, copies).
#include <gtest/gtest.h>

#include <cmath>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxCompositeCurve.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxConic.h"
#include "geomlib/curves/GxHermiteCurve.h"
#include "geomlib/curves/GxLine.h"

TEST(GxConic, PointsEquationsMotionsAndIntersections) {
  GxConic ellipse(kGxConicEllipse, 2.0, 1.0);
  struct Case {
    double t, x, y;
  };
  // The expected points fit the half-angle form and not the angle: for t above 1 take s = t - 2
  // and negate. At 1.5, s = -0.5 gives (1 - s^2) / (1 + s^2) = 0.6 and 2s / (1 + s^2) = -0.8;
  // negated and scaled by 2 and 1 this is (-1.2, 0.8).
  for (const Case& c : {Case{0, 2, 0}, Case{1, 0, 1}, Case{2, -2, 0}, Case{3, 0, -1}, Case{1.5, -1.2, 0.8}}) {
    GxVector3d p;
    ellipse.EvaluatePoint(c.t, &p);
    EXPECT_NEAR(p.x, c.x, 1e-15);
    EXPECT_NEAR(p.y, c.y, 1e-15);
    uint32_t found = 0;
    double t = 0;
    ASSERT_EQ(ellipse.FindParameterOfPoint(p, &found, &t), kGxSuccess);
    ASSERT_EQ(found, 1u) << c.t;
    GxVector3d back;
    // Points are compared, not parameters: the interval starts at -1, and t = 3 is the same point
    // as t = -1, so the inverse may answer either.
    ellipse.EvaluatePoint(t, &back);
    EXPECT_NEAR((back - p).Length(), 0.0, 1e-12);
  }
  // Derivatives against differences.
  GxVector3d d[3], ahead, behind;
  ASSERT_EQ(ellipse.Evaluate(0.4, 2, true, d), kGxSuccess);
  ellipse.EvaluatePoint(0.4 + 1e-6, &ahead);
  ellipse.EvaluatePoint(0.4 - 1e-6, &behind);
  // A central difference with step 1e-6 loses about 1e-10 to rounding, so the bound is looser than
  // for the points.
  EXPECT_NEAR(((1.0 / 2e-6) * (ahead - behind) - d[1]).Length(), 0.0, 1e-8);
  GxVector3d four[4];
  EXPECT_EQ(ellipse.Evaluate(0.4, 3, true, four), kGxBadArgument);

  GxConic parabola(kGxConicParabola, 1.0, 0.0);
  GxVector3d p;
  parabola.EvaluatePoint(2.0, &p);
  EXPECT_NEAR(p.x, 4.0, 1e-15);
  // The squared form of y^2 = 4x leaves the branch open, so the check does not depend on the sign
  // of y.
  EXPECT_NEAR(p.y * p.y, 4.0 * p.x, 1e-14);

  GxConic circle(kGxConicEllipse, 1.0, 1.0);
  ASSERT_EQ(circle.RotateAndTranslate(0.0, {1.0, 0.0}), kGxSuccess);
  double k[6];
  ASSERT_EQ(circle.GetImplicitEquation(k), kGxSuccess);
  // The circle (x - 1)^2 + y^2 = 1 multiplied out is x^2 + y^2 - 2x = 0. The 1, 1 and -2 stand at
  // places 0, 2 and 3, and the constant cancels.
  const double expected[6] = {1, 0, 1, -2, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(k[i], expected[i], 1e-15);

  GxConic line(kGxConicLine, 1.0, 0.0);
  ASSERT_EQ(line.RotateAndTranslate(std::acos(-1.0) / 2, {0.0, 0.0}), kGxSuccess);
  line.EvaluatePoint(0.3, &p);
  // A quarter turn takes (u, 1) to (-1, u), so a line at height 1 ends up at x = -1 whatever the
  // parameter.
  EXPECT_NEAR(p.x, -1.0, 1e-15);

  uint32_t found = 1;
  double t = 0;
  GxConic unit(kGxConicEllipse, 1.0, 1.0);
  ASSERT_EQ(unit.FindParameterOfPoint({-1, 0, 0}, &found, &t), kGxSuccess);
  EXPECT_EQ(found, 1u);
  EXPECT_NEAR(t, 2.0, 1e-12);
  // A point 0.001 off the circle is no error: the status is success and the count is 0. Callers
  // have to look at found before they use t.
  ASSERT_EQ(unit.FindParameterOfPoint({1.001, 0, 0}, &found, &t), kGxSuccess);
  EXPECT_EQ(found, 0u);

  GxSolutionArray meeting;
  ASSERT_EQ(unit.IntersectWithConic({}, circle, {}, 1e-9, meeting), kGxSuccess);
  ASSERT_EQ(meeting.GetCount(), 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    unit.EvaluatePoint(meeting[i].a.t1, &p);
    // Circles of radius 1 around (0, 0) and (1, 0) meet at x = 0.5, y = +-sqrt(3) / 2. t1 belongs
    // to the conic the method is called on. The order of the two solutions is left open.
    EXPECT_NEAR(p.x, 0.5, 1e-12);
    EXPECT_NEAR(std::fabs(p.y), std::sqrt(3.0) / 2, 1e-12);
  }

  GxConic turned(kGxConicEllipse, 2.0, 1.0);
  ASSERT_EQ(turned.RotateAndTranslate(std::acos(-1.0) / 2, {0.0, 0.0}), kGxSuccess);
  GxTA<GxVector2d> points;
  ASSERT_EQ(ellipse.IntersectConcentricConic(turned, nullptr, points), kGxSuccess);
  ASSERT_EQ(points.GetCount(), 4u);
  for (uint32_t i = 0; i < 4; ++i) {
    // x^2 / 4 + y^2 = 1 and x^2 + y^2 / 4 = 1 give x^2 = y^2 = 4 / 5, one point in each quadrant.
    EXPECT_NEAR(std::fabs(points[i].x), 2.0 / std::sqrt(5.0), 1e-12);
    EXPECT_NEAR(std::fabs(points[i].y), 2.0 / std::sqrt(5.0), 1e-12);
  }
  EXPECT_EQ(ellipse.IntersectConcentricConic(parabola, nullptr, points), kGxBadArgument);
  GxExtent1d range;
  EXPECT_EQ(ellipse.GetNaturalInterval(&range)->m_dMin, -1.0);
}

TEST(GxCompositeCurve, MembersSensesSolvingAndCopies) {
  GxQmContext context;
  GxLine* first = nullptr;
  GxLine* second = nullptr;
  GxLine* third = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(&context, 3, {0, 0, 0}, {1, 0, 0}, first), kGxSuccess);
  // Runs against the chain: from (1, 1) back to (1, 0).
  ASSERT_EQ(GxLine::CreateFromPoints(&context, 3, {1, 1, 0}, {1, 0, 0}, second), kGxSuccess);
  ASSERT_EQ(GxLine::CreateFromPoints(&context, 3, {1, 1, 0}, {0, 1, 0}, third), kGxSuccess);
  // Four units for a length of 1 give this member the speed 0.25, which tells its own derivative
  // from one rescaled to the chain.
  ASSERT_EQ(second->Reparametrize({0, 4}), kGxSuccess);
  GxTA<const GxCurve*> members;
  members.Add(first);
  members.Add(second);
  members.Add(third);
  GxTA<int32_t> senses;
  for (int s : {1, 0, 1}) senses.Add(s);
  // The composite takes over the three lines: they are freed with it and must not be deleted here.
  // Sense 0 marks the member that runs backwards.
  auto* chain = new (&context) GxCompositeCurve(3, members, 0, &senses, nullptr);
  ASSERT_NE(chain, nullptr);
  GxExtent1d range;
  chain->GetNaturalInterval(&range);
  // Each member takes one unit of the chain's parameter whatever its own interval is, so the
  // second one with [0, 4] still covers 1 to 2.
  EXPECT_EQ(range.m_dMax, 3.0);
  GxVector3d d[4];
  ASSERT_EQ(chain->Evaluate(1.0, 3, true, d), kGxSuccess);
  EXPECT_NEAR((d[0] - GxVector3d{1, 0, 0}).Length(), 0.0, 1e-15);
  // The member's own derivative, turned: along +y, of its own speed.
  EXPECT_NEAR((d[1] - GxVector3d{0, 0.25, 0}).Length(), 0.0, 1e-15);
  ASSERT_EQ(chain->Evaluate(1.5, 0, true, d), kGxSuccess);
  EXPECT_NEAR((d[0] - GxVector3d{1, 0.5, 0}).Length(), 0.0, 1e-15);
  GxVector3d clamped;
  ASSERT_EQ(chain->EvaluatePoint(-0.5, &clamped), kGxSuccess);
  EXPECT_EQ(clamped.x, 0.0);
  // Unlike a B-spline curve, the composite is not continued past its end, even with the flag that
  // asks for it.
  EXPECT_EQ(chain->EvaluateExtended(3.5, 0, true, 0.0, true, d, false), kGxBadArgument);

  GxSolutionArray s;
  // Only the nearest problem is solved here; the farthest one is turned down by status.
  EXPECT_EQ(chain->SolvePointDistance({}, kGxProblemFarthest, {2, 0, 0}, 1e-9, nullptr, nullptr, 0, s), kGxDegenerate);
  // Nearest the corner at (1, 0): both members that meet there answer.
  ASSERT_EQ(chain->SolvePointDistance({}, kGxProblemNearest, {1.5, -0.5, 0}, 1e-9, nullptr, nullptr, 1, s),
            kGxSuccess);
  ASSERT_GE(s.GetCount(), 2u);
  // The solutions carry the chain's parameter, not the member's, and come with the smaller
  // distance first.
  EXPECT_NEAR(s[0].a.t1, 1.0, 1e-12);
  EXPECT_LE(s[0].a.value, s[1].a.value);
  ASSERT_EQ(chain->SolvePointDistance({}, kGxProblemNearest, {0.5, 1.2, 0}, 1e-9, nullptr, nullptr, 0, s),
            kGxSuccess);
  ASSERT_EQ(s.GetCount(), 1u);
  // The third line runs from x = 1 to x = 0, so x = 0.5 is its middle, 2 + 0.5. With 0 as the last
  // number a single solution comes back, and its value is the distance 0.2, not the square.
  EXPECT_NEAR(s[0].a.t1, 2.5, 1e-12);
  EXPECT_NEAR(s[0].a.value, 0.2, 1e-12);

  GxCurve* copy = nullptr;
  ASSERT_EQ(chain->Copy(&context, &copy), kGxSuccess);
  // Deleting the copy first shows that it had members of its own; shared ones would be gone for
  // the evaluation below.
  delete copy;
  // The original's members are alive and its own.
  ASSERT_EQ(chain->Evaluate(2.5, 0, true, d), kGxSuccess);
  EXPECT_NEAR((d[0] - GxVector3d{0.5, 1, 0}).Length(), 0.0, 1e-15);
  delete chain;
}

TEST(GxCompositeCurve, ConversionToOneBSplineFollowsTheSenses) {
  GxQmContext context;
  GxLine* first = nullptr;
  GxLine* second = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(&context, 3, {0, 0, 0}, {1, 0, 0}, first), kGxSuccess);
  // Runs against the chain, and a quadratic after it: the lines keep their
  // closed form, the merge raises copies of them.
  ASSERT_EQ(GxLine::CreateFromPoints(&context, 3, {1, 1, 0}, {1, 0, 0}, second), kGxSuccess);
  GxTA<GxVector3d> points;
  for (const GxVector3d& p : {GxVector3d{1, 1, 0}, GxVector3d{0.5, 2, 0}, GxVector3d{0, 1, 0}}) points.Add(p);
  GxTA<unsigned long> multiplicities;
  multiplicities.Add(3);
  multiplicities.Add(3);
  GxTA<double> knots;
  knots.Add(0);
  knots.Add(1);
  GxBSplineCurve* arc = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(&context, 3, 2, points, kGxCurveFormGeneral, multiplicities, knots,
                                                     1, nullptr, nullptr, arc),
            kGxSuccess);
  GxTA<const GxCurve*> members;
  members.Add(first);
  members.Add(second);
  members.Add(arc);
  GxTA<int32_t> senses;
  for (int s : {1, 0, 1}) senses.Add(s);
  auto* chain = new (&context) GxCompositeCurve(3, members, 0, &senses, nullptr);
  ASSERT_NE(chain, nullptr);
  GxBSplineCurve* merged = nullptr;
  ASSERT_EQ(chain->ConvertToBSpline(&context, merged), kGxSuccess);
  ASSERT_NE(merged, nullptr);
  // The result has the highest degree among the members. The checks after it show that raising the
  // lines was done without touching the members.
  EXPECT_EQ(merged->GetDegree(), 2);
  EXPECT_TRUE(first->IsKindOf(kGxClassLine));
  EXPECT_EQ(first->GetDegree(), 1);
  // The same points as the composite, member by member.
  GxExtent1d range;
  merged->GetNaturalInterval(&range);
  ASSERT_EQ(range.m_dMax - range.m_dMin, 3.0);
  double worst = 0.0;
  for (int i = 0; i <= 300; ++i) {
    const double t = 3.0 * i / 300.0;
    GxVector3d p, q;
    chain->EvaluatePoint(t, &p);
    // The merged curve need not start at 0, so t is counted from its own start. i = 100 and 200
    // fall on the joints.
    merged->EvaluatePoint(range.m_dMin + t, &q);
    worst = std::fmax(worst, (p - q).Length());
  }
  EXPECT_LE(worst, 1e-12);
  delete merged;
  delete chain;

  // A member that is not a B-spline curve cannot be converted.
  GxLine* line = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(&context, 3, {0, 0, 0}, {1, 0, 0}, line), kGxSuccess);
  GxTA<const GxCurve*> mixed;
  mixed.Add(line);
  mixed.Add(new (&context) GxHermiteCurve({1, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0, 0}, 3));
  auto* other = new (&context) GxCompositeCurve(3, mixed, 0, nullptr, nullptr);
  EXPECT_EQ(other->ConvertToBSpline(&context, merged), kGxBadArgument);
  // merged still held the address of the curve deleted above, so null here shows that a failed
  // conversion clears its output.
  EXPECT_EQ(merged, nullptr);
  delete other;
}
