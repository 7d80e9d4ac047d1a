// Cones met with planes in closed form: hand-worked cases (generators,
// touching and cutting lines of cylinders, circles, the apex, ellipses)
// whose every curve lies on both surfaces, and the configurations left to
// the general method.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxEllipse.h"
#include "geomlib/surfaces/GxAnalyticIntersection.h"
#include "geomlib/surfaces/GxCone.h"
#include "geomlib/surfaces/GxPlane.h"

namespace {

// A right-handed frame off the world origin and with permuted axes, shared by the cones and planes
// of both tests.
struct Frame {
  GxVector3d o{0.5, 1.0, -2.0};
  GxVector3d x{0.0, 1.0, 0.0};
  GxVector3d y{0.0, 0.0, 1.0};
  GxVector3d z{1.0, 0.0, 0.0};
  // Maps frame components to a world point: At(0, 0, 1) is (1.5, 1, -2), one unit up the cone's
  // axis.
  GxVector3d At(double a, double b, double c) const { return o + a * x + b * y + c * z; }
};

// Samples of every curve lie on the plane and on the cone (distance from
// the axis equal to the radius at their height, within the height range).
void ExpectOnBoth(const GxCone& cone, const GxPlane& plane, const GxAnalyticIntersection& answer, const char* name) {
  const GxAxis2Placement& f = cone.GetFrame();
  const GxAxis2Placement& g = plane.GetFrame();
  for (uint32_t i = 0; i < answer.curves.GetCount(); ++i) {
    GxExtent1d interval;
    answer.curves[i]->GetNaturalInterval(&interval);
    for (int k = 0; k <= 16; ++k) {
      GxVector3d p;
      // A failed ASSERT leaves only this helper, so the calling test goes on with its next row. An
      // answer without curves passes, which is why the caller checks the count first.
      ASSERT_EQ(answer.curves[i]->EvaluatePoint(interval.m_dMin + interval.Length() * k / 16, &p), kGxSuccess);
      // The plane's m_oZ is its unit normal, so the dot product is the signed distance from the
      // plane.
      EXPECT_NEAR(Dot(p - g.m_oOrigin, g.m_oZ), 0.0, 1e-12) << name << " curve " << i;
      const double h = Dot(p - f.m_oOrigin, f.m_oZ);
      const GxVector3d off = p - f.m_oOrigin - h * f.m_oZ;
      EXPECT_NEAR(off.Length(), std::fabs(cone.RadiusAtHeight(h)), 1e-12) << name << " curve " << i;
    }
  }
}

// The unit vector of frame components (a, b, c).
GxVector3d Unit3(double a, double b, double c, const Frame& f) {
  // The components need not have length 1 but must not all be zero, since the sum is normalized
  // afterwards.
  GxVector3d v = a * f.x + b * f.y + c * f.z;
  v.Normalize();
  return v;
}

}  // namespace

TEST(GxConePlaneIntersection, HandWorkedCasesLieOnBothSurfaces) {
  GxContext context(0, 0, 0, 0);
  const Frame f;
  const double s = std::sqrt(0.5);
  // The planes are given by a point and a normal, and the point need not be near the cone: the
  // apex row uses one 3 away from the axis, and only the plane through it matters.
  struct Case {
    const char* name;
    // a0 and a1 bound the angle in degrees, counted from x towards y. The plane through the axis
    // meets generators at 0 and 180 degrees, so the quarter cone keeps one; the touching line at
    // 90 degrees is lost from a range of 0 to 45.
    double r1, r2, a0, a1, h;
    GxVector3d planePoint, normal;
    // The ellipse rows stay within the height. At 45 degrees the cylinder is cut from z = 1 to 3
    // of 4; the oblique cone, with radius 1 + z/4 and plane z = 1 - 0.3x, is cut from about 0.65
    // to 1.41 of 2.
    uint32_t curves, mark;
    // Only kind 2 adds a check in the loop; for the other values the samples on both surfaces are
    // the test.
    int kind;  // 0 line, 1 circle, 2 point, 3 ellipse
  } cases[] = {
      {"plane through the axis of a cone", 1.0, 2.0, 0, 360, 2.0, f.o, f.y, 2, kGxIntersectionCurve, 0},
      {"through the axis of a quarter cone", 1.0, 2.0, 0, 90, 2.0, f.o, f.y, 1, kGxIntersectionCurve, 0},
      {"touching a cylinder", 1.0, 1.0, 0, 360, 3.0, f.At(0, 1, 0), f.y, 1, kGxTouchingLine, 0},
      {"touching outside the angular range", 1.0, 1.0, 0, 45, 3.0, f.At(0, 1, 0), f.y, 0, 0, 0},
      {"cutting a cylinder at half the radius", 1.0, 1.0, 0, 360, 3.0, f.At(0, 0.5, 0), f.y, 2,
       kGxIntersectionCurve, 0},
      {"missing a cylinder", 1.0, 1.0, 0, 360, 3.0, f.At(0, 1.5, 0), f.y, 0, 0, 0},
      {"across the axis", 1.0, 2.0, 0, 360, 2.0, f.At(0, 0, 1), f.z, 1, kGxIntersectionCurve, 1},
      {"across the axis at an apex", 0.0, 2.0, 0, 360, 2.0, f.At(3, 0, 0), -1.0 * f.z, 1, kGxIntersectionCurve, 2},
      {"across the axis above the top", 1.0, 2.0, 0, 360, 2.0, f.At(0, 0, 2.5), f.z, 0, 0, 1},
      {"45 degrees through a cylinder", 1.0, 1.0, 0, 360, 4.0, f.At(0, 0, 2), s * (f.z + f.x), 1,
       kGxIntersectionCurve, 3},
      {"oblique through a cone", 1.0, 1.5, 0, 360, 2.0, f.At(0, 0, 1), Unit3(0.3, 0.0, 1.0, f), 1,
       kGxIntersectionCurve, 3},
  };
  for (const Case& c : cases) {
    // Created through the context's form of new, so it is deleted by hand once the samples have
    // been checked.
    GxCone* cone = new (&context) GxCone(f.o, f.x, f.y, c.r1, c.r2, c.a0, c.a1, c.h, 0, 0, 0);
    GxPlane plane(c.planePoint, c.normal);
    GxAnalyticIntersection answer;
    ASSERT_EQ(cone->IntersectWithPlane(&context, plane, nullptr, answer), kGxSuccess) << c.name;
    EXPECT_EQ(answer.notHandled, 0u) << c.name;
    ASSERT_EQ(answer.curves.GetCount(), c.curves) << c.name;
    for (uint32_t i = 0; i < c.curves; ++i) EXPECT_EQ(answer.marks[i], c.mark) << c.name;
    ExpectOnBoth(*cone, plane, answer, c.name);
    // With r1 = 0 the apex is the frame's origin. The curve has shrunk to a point, so an inner
    // parameter such as 0.5 must give that origin too.
    if (c.kind == 2 && c.curves == 1) {
      GxVector3d p;
      ASSERT_EQ(answer.curves[0]->EvaluatePoint(0.5, &p), kGxSuccess);
      EXPECT_NEAR((p - f.o).Length(), 0.0, 1e-15) << c.name;
    }
    delete cone;
  }
  // The chord of a cylinder cut at half its radius is r sqrt(3) apart; the
  // ellipse of a plane at 45 degrees has a = sqrt(2), b = 1.
  GxCone cylinder(f.o, f.x, f.y, 1.0, 1.0, 0, 360, 4.0, 0, 0, 0);
  GxAnalyticIntersection answer;
  ASSERT_EQ(cylinder.IntersectWithPlane(&context, GxPlane(f.At(0, 0.5, 0), f.y), nullptr, answer), kGxSuccess);
  ASSERT_EQ(answer.curves.GetCount(), 2u);
  GxVector3d p, q;
  ASSERT_EQ(answer.curves[0]->EvaluatePoint(0.0, &p), kGxSuccess);
  ASSERT_EQ(answer.curves[1]->EvaluatePoint(0.0, &q), kGxSuccess);
  // Half the chord is sqrt(1 - 0.25) = 0.866. As both points come from parameter 0, the lines must
  // also start at equal heights.
  EXPECT_NEAR((p - q).Length(), std::sqrt(3.0), 1e-14);
  ASSERT_EQ(cylinder.IntersectWithPlane(&context, GxPlane(f.At(0, 0, 2), s * (f.z + f.x)), nullptr, answer),
            kGxSuccess);
  // The answer still held two lines from the call before, so a count of 1 also requires that a
  // call replaces the old curves and does not append to them.
  ASSERT_EQ(answer.curves.GetCount(), 1u);
  ASSERT_TRUE(answer.curves[0]->IsKindOf(kGxClassEllipse));
  const GxEllipse* ellipse = static_cast<const GxEllipse*>(answer.curves[0]);
  // The tilt stretches the cylinder's radius by 1 / cos 45 degrees in one direction and leaves it
  // unchanged across that direction.
  EXPECT_NEAR(ellipse->GetXRadius(), std::sqrt(2.0), 1e-14);
  EXPECT_NEAR(ellipse->GetYRadius(), 1.0, 1e-14);
}

TEST(GxConePlaneIntersection, ConfigurationsWithoutAClosedFormAreLeftToTheGeneralMethod) {
  GxContext context(0, 0, 0, 0);
  const Frame f;
  // In the 1 degree row the full ellipse would reach 1 / tan(1 degree), about 57, to each side
  // along the axis, far beyond a cylinder of height 1. In the last two rows the radius equals the
  // height, so a generator rises 1 per unit: the planes rise 1, parallel to it, and 2.
  struct Case {
    const char* name;
    double r1, r2;
    GxVector3d planePoint, normal;
  } cases[] = {
      {"parallel to the axis off it (hyperbola)", 1.0, 2.0, f.At(0, 0.5, 0), f.y},
      {"tilted 1 degree from the axis direction", 1.0, 1.0, f.o,
       std::cos(std::numbers::pi / 180) * f.y + std::sin(std::numbers::pi / 180) * f.z},
      {"as steep as a generator (parabola)", 0.0, 1.0, f.At(0.5, 0, 0), Unit3(-1.0, 0.0, 1.0, f)},
      {"steeper than a generator (hyperbola)", 0.0, 1.0, f.At(0.5, 0, 0), Unit3(-2.0, 0.0, 1.0, f)},
  };
  for (const Case& c : cases) {
    GxCone cone(f.o, f.x, f.y, c.r1, c.r2, 0, 360, 1.0, 0, 0, 0);
    GxAnalyticIntersection answer;
    ASSERT_EQ(cone.IntersectWithPlane(&context, GxPlane(c.planePoint, c.normal), nullptr, answer), kGxSuccess)
        << c.name;
    // The count is what tells these rows from a plane that misses the cone, since both give
    // success and no curves.
    EXPECT_EQ(answer.notHandled, 1u) << c.name;
    EXPECT_EQ(answer.curves.GetCount(), 0u) << c.name;
  }
  // A plane that is no plane, a cone with a broken frame: a status.
  GxCone cone(f.o, f.x, f.y, 1.0, 2.0, 0, 360, 1.0, 0, 0, 0);
  GxAnalyticIntersection answer;
  // A zero normal has no direction, so it cannot define a plane.
  EXPECT_EQ(cone.IntersectWithPlane(&context, GxPlane(f.o, GxVector3d{0, 0, 0}), nullptr, answer), kGxBadArgument);
  // Both directions are x, which leaves the cone without an axis. The plane is valid, so the
  // refusal comes from the cone itself.
  GxCone skew(f.o, f.x, f.x, 1.0, 2.0, 0, 360, 1.0, 0, 0, 0);
  EXPECT_EQ(skew.IntersectWithPlane(&context, GxPlane(f.o, f.y), nullptr, answer), kGxBadArgument);
  const double nan = std::nan("");
  // The optional number is checked when it is given: null is accepted by the other calls, while
  // NaN is refused even with a valid cone and plane.
  EXPECT_EQ(cone.IntersectWithPlane(&context, GxPlane(f.o, f.y), &nan, answer), kGxBadArgument);
}
