// Two cones met in closed form: coaxial cones and cylinders (circles),
// parallel cylinders (lines), hand-worked and checked on both cones, and
// the configurations left to the general method.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxEllipse.h"
#include "geomlib/surfaces/GxAnalyticIntersection.h"
#include "geomlib/surfaces/GxCone.h"

namespace {

// The distance from the cone's axis equals its radius at the height.
double OffCone(const GxCone& cone, const GxVector3d& p) {
  // m_oZ has to be a unit vector here: h is then the height of p along the axis, and subtracting h
  // * m_oZ leaves the part of p at right angles to it.
  const GxAxis2Placement& f = cone.GetFrame();
  const double h = Dot(p - f.m_oOrigin, f.m_oZ);
  // RadiusAtHeight may be negative past an apex, while a distance never is, hence the absolute
  // value. The height is not held to the cone's range, so a point beyond either end can still give
  // 0.
  return std::fabs((p - f.m_oOrigin - h * f.m_oZ).Length() - std::fabs(cone.RadiusAtHeight(h)));
}

}  // namespace

TEST(GxConeConeIntersection, HandWorkedCasesLieOnBothCones) {
  GxContext context(0, 0, 0, 0);
  // The axes are the world axes in cyclic order, with z = x cross y, and the origin is not zero. A
  // result that swaps coordinates or drops the origin therefore fails.
  const GxVector3d o{1, 2, 3}, x{0, 1, 0}, y{0, 0, 1}, z{1, 0, 0};
  // r1 is the radius at the origin and r2 the radius at height h along x cross y. Giving -y in
  // place of y turns the axis round.
  struct Cone {
    GxVector3d origin, x, y;
    double r1, r2, h;
  };
  // A row describes either circles, through heights, or lines, through their number; the sum of
  // both is the expected curve count. With no curves, mark is not read.
  struct Case {
    const char* name;
    Cone a, b;
    uint32_t mark;
    // Given in the order of the answer's curves. In the first row 1 + h/2 = 2 - h/2 gives h = 1.
    // The overlapping cylinders cover 0 to 10 and 5 to 20, so the shared part is bounded at 5 and
    // 10.
    std::vector<double> heights;  // on the first cone's axis; lines: none
    // For unit cylinders the distance between the axes decides: 1.5 is below r1 + r2 = 2 and gives
    // two lines, exactly 2 gives one, and 2.5 gives none.
    uint32_t lines;
  } cases[] = {
      {"coaxial cones crossing once", {o, x, y, 1, 2, 2}, {o, x, y, 2, 1, 2}, kGxIntersectionCurve, {1.0}, 0},
      {"coaxial, the other axis reversed", {o, x, y, 1, 2, 2}, {o + 2.0 * z, x, -1.0 * y, 1, 2, 2},
       kGxIntersectionCurve, {1.0}, 0},
      {"coaxial cones meeting at their apexes", {o, x, y, 0, 1, 1}, {o, x, y, 0, 2, 1}, kGxIntersectionCurve, {0.0}, 0},
      {"coaxial cylinders overlapping", {o, x, y, 1, 1, 10}, {o + 5.0 * z, x, y, 1, 1, 15}, kGxOverlapBoundary,
       {5.0, 10.0}, 0},
      {"coaxial cylinders of other radii", {o, x, y, 1, 1, 10}, {o, x, y, 2, 2, 10}, 0, {}, 0},
      {"coaxial cones apart in height", {o, x, y, 1, 2, 2}, {o + 3.0 * z, x, y, 2, 1, 2}, 0, {}, 0},
      {"parallel cylinders 1.5 apart", {o, x, y, 1, 1, 4}, {o + 1.5 * x + 1.0 * z, x, y, 1, 1, 6},
       kGxIntersectionCurve, {}, 2},
      {"parallel cylinders touching", {o, x, y, 1, 1, 4}, {o + 2.0 * y, x, y, 1, 1, 4}, kGxIntersectionCurve, {}, 1},
      {"parallel cylinders apart", {o, x, y, 1, 1, 4}, {o + 2.5 * y, x, y, 1, 1, 4}, 0, {}, 0},
  };
  for (const Case& c : cases) {
    GxCone a(c.a.origin, c.a.x, c.a.y, c.a.r1, c.a.r2, 0, 360, c.a.h, 0, 0, 0);
    GxCone b(c.b.origin, c.b.x, c.b.y, c.b.r1, c.b.r2, 0, 360, c.b.h, 0, 0, 0);
    GxAnalyticIntersection answer;
    ASSERT_EQ(a.IntersectWithCone(&context, b, nullptr, answer), kGxSuccess) << c.name;
    // An empty answer with notHandled at 0 means that the cones do not meet; the same empty answer
    // with 1 would mean that the question was left open.
    EXPECT_EQ(answer.notHandled, 0u) << c.name;
    // This must stop the test on a mismatch, because the loop below indexes marks and heights by
    // curve number.
    ASSERT_EQ(answer.curves.GetCount(), c.heights.size() + c.lines) << c.name;
    for (uint32_t i = 0; i < answer.curves.GetCount(); ++i) {
      EXPECT_EQ(answer.marks[i], c.mark) << c.name;
      GxExtent1d interval;
      answer.curves[i]->GetNaturalInterval(&interval);
      // Nine samples including both ends of the interval, so a curve that is trimmed wrongly in
      // the middle or at an end shows up.
      for (int k = 0; k <= 8; ++k) {
        GxVector3d p;
        ASSERT_EQ(answer.curves[i]->EvaluatePoint(interval.m_dMin + interval.Length() * k / 8, &p), kGxSuccess);
        EXPECT_LT(OffCone(a, p), 1e-12) << c.name << " curve " << i;
        EXPECT_LT(OffCone(b, p), 1e-12) << c.name << " curve " << i;
        // Rows with lines have no heights, so the check applies to circles only; each sample of a
        // circle must have the same height.
        if (i < c.heights.size()) {
          EXPECT_NEAR(Dot(p - o, z), c.heights[i], 1e-12) << c.name;
        }
        // The second cylinder starts 1 above the first and is 6 high, so it covers 1 to 7 against
        // 0 to 4. The row with two lines is the only one with such a shift.
        if (c.lines == 2) {  // over the common heights [1, 4] only
          EXPECT_GE(Dot(p - o, z), 1.0 - 1e-12) << c.name;
        }
      }
    }
  }
  // The chord of two unit cylinders 1.5 apart.
  GxCone a(o, x, y, 1, 1, 0, 360, 4, 0, 0, 0), b(o + 1.5 * x, x, y, 1, 1, 0, 360, 4, 0, 0, 0);
  GxAnalyticIntersection answer;
  ASSERT_EQ(a.IntersectWithCone(&context, b, nullptr, answer), kGxSuccess);
  ASSERT_EQ(answer.curves.GetCount(), 2u);
  GxVector3d p, q;
  // Parameter 0 has to give points of equal height on the two lines, or their distance would be
  // longer than the chord. Both cylinders start at the same height here.
  ASSERT_EQ(answer.curves[0]->EvaluatePoint(0.0, &p), kGxSuccess);
  ASSERT_EQ(answer.curves[1]->EvaluatePoint(0.0, &q), kGxSuccess);
  // The chord lies midway between the axes, 0.75 from each: half of it is sqrt(1 - 0.5625) =
  // 0.6614, the whole 1.3229.
  EXPECT_NEAR((p - q).Length(), 2.0 * std::sqrt(1.0 - 0.75 * 0.75), 1e-14);
}

TEST(GxConeConeIntersection, CylindersOfOneRadiusWithCrossingAxesMeetInTwoEllipses) {
  GxContext context(0, 0, 0, 0);
  const GxVector3d o{1, 2, 3};
  struct Case {
    const char* name;
    double angle;  // between the axes, degrees
    double r;
  } cases[] = {{"right angle", 90, 1.0}, {"60 degrees", 60, 2.0}, {"steep", 20, 0.5}};
  // Equal radii make the intersection fall apart into two plane curves, in the two planes that
  // bisect the axes. The ellipses reach r / tan(a/2) along an axis, at most 3.47 in these rows, so
  // they stay inside the 5 available on each side of the crossing.
  for (const Case& c : cases) {
    const double a = c.angle * std::acos(-1.0) / 180;
    // The first axis along z from height -5, the second in the x-z plane
    // through (1, 2, 3) + 5 z.
    GxCone first(o - 5.0 * GxVector3d{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, c.r, c.r, 0, 360, 10, 0, 0, 0);
    // The axis is z turned by a towards x, and x is turned with it, so that x cross (0, 1, 0) is
    // again the axis. Both cylinders start 5 before o, which puts the crossing at the middle of
    // their heights.
    const GxVector3d axis{std::sin(a), 0, std::cos(a)}, x{std::cos(a), 0, -std::sin(a)};
    GxCone second(o - 5.0 * axis, x, {0, 1, 0}, c.r, c.r, 0, 360, 10, 0, 0, 0);
    GxAnalyticIntersection answer;
    ASSERT_EQ(first.IntersectWithCone(&context, second, nullptr, answer), kGxSuccess) << c.name;
    EXPECT_EQ(answer.notHandled, 0u) << c.name;
    ASSERT_EQ(answer.curves.GetCount(), 2u) << c.name;
    for (uint32_t i = 0; i < 2; ++i) {
      // The class is checked first because the static_cast below does not check it.
      ASSERT_TRUE(answer.curves[i]->IsKindOf(kGxClassEllipse));
      const GxEllipse* e = static_cast<const GxEllipse*>(answer.curves[i]);
      EXPECT_NEAR(e->GetYRadius(), c.r, 1e-14) << c.name;
      // The order is part of the expectation: the longer ellipse comes first. At 60 degrees and r
      // = 2 the radii are 2 / 0.5 = 4 and 2 / 0.866 = 2.309; at 90 degrees they are equal.
      EXPECT_NEAR(e->GetXRadius(), c.r / (i == 0 ? std::sin(a / 2) : std::cos(a / 2)), 1e-13) << c.name;
      GxExtent1d interval;
      e->GetNaturalInterval(&interval);
      for (int k = 0; k <= 16; ++k) {
        GxVector3d p;
        ASSERT_EQ(e->EvaluatePoint(interval.m_dMin + interval.Length() * k / 16, &p), kGxSuccess);
        EXPECT_LT(OffCone(first, p), 1e-12) << c.name;
        EXPECT_LT(OffCone(second, p), 1e-12) << c.name;
      }
    }
  }
}

TEST(GxConeConeIntersection, ConfigurationsWithoutAClosedFormAreLeftToTheGeneralMethod) {
  GxContext context(0, 0, 0, 0);
  const GxVector3d o{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0};
  GxCone cone(o, x, y, 1, 2, 0, 360, 2, 0, 0, 0), cylinder(o, x, y, 1, 1, 0, 360, 2, 0, 0, 0);
  // The last row has axes that do cross, but at z = 5, while the first cylinder ends at 2. The row
  // before it has an axis that passes 3 away from the first one.
  struct Case {
    const char* name;
    GxCone other;
  } cases[] = {
      {"crossing axes", GxCone(o, x, GxVector3d{0, 0, 1}, 1, 2, 0, 360, 2, 0, 0, 0)},
      {"parallel axes, not cylinders", GxCone({3, 0, 0}, x, y, 1, 2, 0, 360, 2, 0, 0, 0)},
      {"the same cone", GxCone(o, y, -1.0 * x, 1, 2, 0, 360, 2, 0, 0, 0)},
      {"crossing cylinders of other radii", GxCone(o, x, GxVector3d{0, 0, 1}, 2, 2, 0, 360, 2, 0, 0, 0)},
      {"cylinder axes that miss each other", GxCone({0, 3, 1.5}, {0, 0, 1}, y, 1, 1, 0, 360, 2, 0, 0, 0)},
      {"cylinder axes crossing beyond a height range", GxCone({0, -1, 5}, {0, 0, 1}, x, 1, 1, 0, 360, 2, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    GxAnalyticIntersection answer;
    // The row's name selects the first surface: a name containing "cylinder" gets the cylinder,
    // the others the cone. Renaming a row can change what it tests.
    const GxCone& first = std::string(c.name).find("cylinder") != std::string::npos ? cylinder : cone;
    ASSERT_EQ(first.IntersectWithCone(&context, c.other, nullptr, answer), kGxSuccess) << c.name;
    // Leaving a pair to the general method is no error: the status is success, and the count of 1
    // with no curves carries the message.
    EXPECT_EQ(answer.notHandled, 1u) << c.name;
    EXPECT_EQ(answer.curves.GetCount(), 0u) << c.name;
  }
  GxAnalyticIntersection answer;
  // The very same object as both arguments gives neither curves nor an open question, unlike the
  // row above with an equal cone in a turned frame, which counts as not handled.
  ASSERT_EQ(cone.IntersectWithCone(&context, cone, nullptr, answer), kGxSuccess);
  EXPECT_EQ(answer.curves.GetCount() + answer.notHandled, 0u);
  const double nan = std::nan("");
  EXPECT_EQ(cone.IntersectWithCone(&context, cases[0].other, &nan, answer), kGxBadArgument);
  // x given twice has a zero cross product, so the frame has no axis. Here the broken cone is the
  // argument, not the object called.
  GxCone skew(o, x, x, 1, 2, 0, 360, 2, 0, 0, 0);
  EXPECT_EQ(cone.IntersectWithCone(&context, skew, nullptr, answer), kGxBadArgument);
}
