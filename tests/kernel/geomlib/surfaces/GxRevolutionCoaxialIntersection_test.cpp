// Two surfaces of revolution on one axis met in closed form: circles
// where the profiles cross over the common angles, point curves where the
// angular ranges only touch, the bands where the profiles coincide, and
// the configurations left to the general method.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/surfaces/GxAnalyticIntersection.h"
#include "geomlib/surfaces/GxCone.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/surfaces/GxSurfOfRevolution.h"
#include "GxTestSurfaceShapes.h"

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

const GxVector3d kO{1, 2, 3}, kX{0, 1, 0}, kY{0, 0, 1}, kZ{1, 0, 0};  // kZ = kX cross kY

// A straight quadratic profile from (r0, h0) to (r1, h1) in the x-z
// half-plane of the frame above.
GxBSplineCurve* StraightProfile(GxContext* context, double r0, double h0, double r1, double h1) {
  std::vector<GxVector3d> points;
  for (double s : {0.0, 0.5, 1.0})
    points.push_back(kO + (r0 + s * (r1 - r0)) * kX + (h0 + s * (h1 - h0)) * kZ);
  GxBSplineCurve* curve = nullptr;
  GxBSplineCurve::CreateWithMultiplicities(context, 3, 2, gxsurf::Points(points), 0,
                                           gxsurf::Array<unsigned long>({3, 3}), gxsurf::Array<double>({0, 1}), 0,
                                           nullptr, nullptr, curve);
  return curve;
}

// Radius about and height along the common axis, and the angle from kX
// about kZ in degrees within [0, 360).
void Cylindrical(const GxVector3d& p, double* r, double* h, double* angle) {
  const GxVector3d w = p - kO;
  *h = Dot(w, kZ);
  *r = (w - *h * kZ).Length();
  double a = std::atan2(Dot(w, Cross(kZ, kX)), Dot(w, kX)) / kDeg;
  if (a < -1e-9) a += 360.0;
  *angle = a;
}

struct Expected {
  uint32_t mark;
  double radius;
  double height;  // for a meridian piece: its lower height
  double startAngle;
  double endAngle;  // the start for a point or a meridian piece
};

// Each curve is the expected circle arc, point or meridian piece: its
// ends at the expected angles, every sample at the radius and height.
void ExpectCurves(const GxAnalyticIntersection& answer, const std::vector<Expected>& expected, const char* name) {
  ASSERT_EQ(answer.curves.GetCount(), expected.size()) << name;
  for (uint32_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(testing::Message() << name << " curve " << i);
    const Expected& e = expected[i];
    EXPECT_EQ(answer.marks[i], e.mark);
    GxExtent1d interval;
    answer.curves[i]->GetNaturalInterval(&interval);
    double r = 0, h = 0, a = 0, hEnd = 0, aEnd = 0;
    GxVector3d p;
    ASSERT_EQ(answer.curves[i]->EvaluatePoint(interval.m_dMin, &p), kGxSuccess);
    Cylindrical(p, &r, &h, &a);
    ASSERT_EQ(answer.curves[i]->EvaluatePoint(interval.m_dMax, &p), kGxSuccess);
    Cylindrical(p, &r, &hEnd, &aEnd);
    EXPECT_NEAR(a, e.startAngle, 1e-7);
    if (e.endAngle == 360.0 && aEnd < 1e-7) aEnd = 360.0;
    EXPECT_NEAR(aEnd, e.endAngle, 1e-7);
    const bool meridian = std::fabs(hEnd - h) > 1e-9;
    EXPECT_NEAR(std::min(h, hEnd), e.height, 1e-7);
    for (int k = 0; k <= 8; ++k) {
      ASSERT_EQ(answer.curves[i]->EvaluatePoint(interval.m_dMin + (interval.m_dMax - interval.m_dMin) * k / 8, &p),
                kGxSuccess);
      Cylindrical(p, &r, &h, &a);
      EXPECT_NEAR(r, e.radius, 1e-7);
      if (!meridian) {
        EXPECT_NEAR(h, e.height, 1e-7);
      }
    }
  }
}

}  // namespace

TEST(GxRevolutionCoaxialIntersection, ProfilesCrossingInACommonHalfPlaneGiveCirclesOverTheCommonAngles) {
  GxContext context(0, 0, 0, 0);
  const double tau = 1e-7;
  struct Case {
    const char* name;
    double a0, a1;        // the revolution's angular range
    double b0, b1;        // the cylinder's
    bool reversedAxis;    // the cylinder's axis the other way
    std::vector<Expected> expected;
  } cases[] = {
      // The profile runs from radius 0.5 at height 0 to 2 at height 3: it
      // meets radius 1 at height 1.
      {"both full turns", 0, 360, 0, 360, false, {{kGxIntersectionCurve, 1, 1, 0, 360}}},
      {"the cylinder's range inside", 0, 360, 30, 100, false, {{kGxIntersectionCurve, 1, 1, 30, 100}}},
      {"ranges overlapping", 0, 120, 90, 200, false, {{kGxIntersectionCurve, 1, 1, 90, 120}}},
      {"ranges touching at both ends", 0, 180, 180, 360, false,
       {{kGxIntersectionCurve, 1, 1, 0, 0}, {kGxIntersectionCurve, 1, 1, 180, 180}}},
      {"ranges touching at one end", 0, 90, 90, 200, false, {{kGxIntersectionCurve, 1, 1, 90, 90}}},
      // On the reversed axis the cylinder's angle b is the revolution's -b
      // and its heights run down from its origin at height 4: its [0, 90]
      // is [270, 360] here, touching this range's start at 0 as well.
      {"the cylinder's axis reversed", 0, 300, 0, 90, true,
       {{kGxIntersectionCurve, 1, 1, 270, 300}, {kGxIntersectionCurve, 1, 1, 0, 0}}},
      {"ranges apart", 0, 90, 120, 200, false, {}},
  };
  for (const Case& c : cases) {
    GxBSplineCurve* profile = StraightProfile(&context, 0.5, 0, 2, 3);
    auto* revolution = new (&context) GxSurfOfRevolution(profile, kO, kX, kY, GxExtent2d(c.a0, 0, c.a1, 1), 0);
    GxCone cylinder(c.reversedAxis ? kO + 4.0 * kZ : kO, kX, c.reversedAxis ? -1.0 * kY : kY, 1, 1, c.b0, c.b1, 4,
                    0, 0, 0);
    for (bool swapped : {false, true}) {
      GxAnalyticIntersection answer;
      const GxSurfOfRevolution& first = swapped ? static_cast<const GxSurfOfRevolution&>(cylinder) : *revolution;
      const GxSurfOfRevolution& second = swapped ? *revolution : static_cast<const GxSurfOfRevolution&>(cylinder);
      ASSERT_EQ(first.IntersectWithSurfOfRevolution(&context, second, &tau, answer), kGxSuccess) << c.name;
      EXPECT_EQ(answer.notHandled, 0u) << c.name;
      if (!swapped) {
        ExpectCurves(answer, c.expected, c.name);
      } else {
        EXPECT_EQ(answer.curves.GetCount(), c.expected.size()) << c.name;
      }
    }
    delete revolution;
  }
}

TEST(GxRevolutionCoaxialIntersection, CoincidentProfilesGiveTheBandTheSurfacesShare) {
  GxContext context(0, 0, 0, 0);
  const double tau = 1e-7;
  // Cylinders of radius 1 over heights [0, 4] and [2, 6].
  GxCone a(kO, kX, kY, 1, 1, 0, 360, 4, 0, 0, 0);
  {
    // The second over [0, 90]: its meridians at 0 and 90 degrees and its
    // arcs at heights 2 and 4 bound the band.
    GxCone b(kO + 2.0 * kZ, kX, kY, 1, 1, 0, 90, 4, 0, 0, 0);
    GxAnalyticIntersection answer;
    ASSERT_EQ(a.IntersectWithSurfOfRevolution(&context, b, &tau, answer), kGxSuccess);
    ExpectCurves(answer,
                 {{kGxOverlapBoundary, 1, 2, 0, 0},
                  {kGxOverlapBoundary, 1, 2, 90, 90},
                  {kGxOverlapBoundary, 1, 2, 0, 90},
                  {kGxOverlapBoundary, 1, 4, 0, 90}},
                 "a quarter band");
  }
  {
    // Touching at one angle only: the meridian piece there.
    GxCone quarter(kO, kX, kY, 1, 1, 0, 90, 4, 0, 0, 0);
    GxCone next(kO + 2.0 * kZ, kX, kY, 1, 1, 90, 180, 4, 0, 0, 0);
    GxAnalyticIntersection answer;
    ASSERT_EQ(quarter.IntersectWithSurfOfRevolution(&context, next, &tau, answer), kGxSuccess);
    ExpectCurves(answer, {{kGxIntersectionCurve, 1, 2, 90, 90}}, "touching quarters");
  }
  {
    // Other radii: the parallel meridians never meet (the tolerance
    // taken from the size of the first).
    GxCone wider(kO, kX, kY, 2, 2, 0, 360, 4, 0, 0, 0);
    GxAnalyticIntersection answer;
    ASSERT_EQ(a.BuildBSplineData(), kGxSuccess);
    ASSERT_EQ(a.IntersectWithSurfOfRevolution(&context, wider, nullptr, answer), kGxSuccess);
    EXPECT_EQ(answer.notHandled, 0u);
    EXPECT_EQ(answer.curves.GetCount(), 0u);
  }
}

TEST(GxRevolutionCoaxialIntersection, SurfacesOffACommonAxisAreLeftToTheGeneralMethod) {
  GxContext context(0, 0, 0, 0);
  const double tau = 1e-6;
  GxCone a(kO, kX, kY, 1, 1, 0, 360, 4, 0, 0, 0);
  GxCone parallel(kO + 1e-3 * kX, kX, kY, 1, 1, 0, 360, 4, 0, 0, 0);
  GxCone tilted(kO, kX, std::cos(0.01) * kY + std::sin(0.01) * kZ, 1, 1, 0, 360, 4, 0, 0, 0);
  // A profile beside the plane through its axis (the axis moved off it).
  GxBSplineCurve* profile = StraightProfile(&context, 0.5, 0, 2, 3);
  auto* beside = new (&context) GxSurfOfRevolution(profile, kO + 0.3 * kY, kX, kY, GxExtent2d(0, 0, 360, 1), 0);
  const struct {
    const char* name;
    const GxSurfOfRevolution& other;
  } cases[] = {{"axes 1e-3 apart", parallel}, {"axes at an angle", tilted}, {"the surface itself", a}};
  for (const auto& c : cases) {
    GxAnalyticIntersection answer;
    ASSERT_EQ(a.IntersectWithSurfOfRevolution(&context, c.other, &tau, answer), kGxSuccess) << c.name;
    EXPECT_EQ(answer.notHandled, 1u) << c.name;
    EXPECT_EQ(answer.curves.GetCount(), 0u) << c.name;
  }
  GxAnalyticIntersection answer;
  ASSERT_EQ(beside->IntersectWithSurfOfRevolution(&context, a, &tau, answer), kGxSuccess);
  EXPECT_FALSE(beside->IsProfileInAxisPlane());
  EXPECT_EQ(answer.notHandled, 1u);
  delete beside;
}

TEST(GxRevolutionCoaxialIntersection, TheEntryRoutesEachKindToItsClosedForm) {
  GxContext context(0, 0, 0, 0);
  const double tau = 1e-7;
  GxBSplineCurve* profile = StraightProfile(&context, 0.5, 0, 2, 3);
  auto* revolution = new (&context) GxSurfOfRevolution(profile, kO, kX, kY, GxExtent2d(0, 0, 360, 1), 0);
  ASSERT_EQ(revolution->BuildBSplineData(), kGxSuccess);
  GxCone cylinder(kO, kX, kY, 1, 1, 0, 360, 4, 0, 0, 0);
  GxCone cone(kO, kX, kY, 2, 0.5, 0, 360, 3, 0, 0, 0);  // radius 2 - h / 2: 1 at height 2
  // The plane across the axis at height 1.5.
  const GxPlane across(kO + 1.5 * kZ, kX, kY, 1.0, 1.0, GxExtent2d(-5, -5, 5, 5));
  std::unique_ptr<GxBSplineSurface> plain(gxsurf::MakeCylinder(&context, 1.0, 2.0));
  const struct {
    const char* name;
    const GxSurfOfRevolution& a;
    const GxSurface& b;
    uint32_t notHandled;
    std::vector<Expected> expected;
  } cases[] = {
      {"a plane across the axis", *revolution, across, 0, {{kGxIntersectionCurve, 1.25, 1.5, 0, 360}}},
      {"a cylinder on the axis", *revolution, cylinder, 0, {{kGxIntersectionCurve, 1, 1, 0, 360}}},
      {"a cone on the cylinder's axis", cylinder, cone, 0, {{kGxIntersectionCurve, 1, 2, 0, 360}}},
      {"a surface of no closed form", *revolution, *plain, 1, {}},
  };
  for (const auto& c : cases) {
    GxAnalyticIntersection answer;
    ASSERT_EQ(c.a.IntersectAnalytically(&context, c.b, &tau, answer), kGxSuccess) << c.name;
    EXPECT_EQ(answer.notHandled, c.notHandled) << c.name;
    ExpectCurves(answer, c.expected, c.name);
  }
  delete revolution;
}
