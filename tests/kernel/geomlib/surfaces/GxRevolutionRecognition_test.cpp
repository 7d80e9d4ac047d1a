// Surfaces of revolution and cones found in B-spline surfaces: exact ones
// in tilted frames are recognised with their radii, heights and turn; a
// net perturbed beyond the tolerance, a plane and bad requests are not.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxCone.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/surfaces/GxRevolvedBSpline.h"
#include "GxTestSurfaceShapes.h"

namespace {

// Any point off the origin works here; a nonzero one makes the recogniser find where the axis lies
// as well as its direction.
const GxVector3d kOrigin{0.5, -1.0, 2.0};
// Both are unit vectors and perpendicular (0.6² + 0.8² = 1), so the r and h given to Profile are
// true radii and heights. Changing one without the other would break the expected values in the
// table.
const GxVector3d kAxis{0.0, 0.6, 0.8}, kAcross{1.0, 0.0, 0.0};

// The curve through the points (radius, height) of the tilted frame.
GxBSplineCurve* Profile(GxContext* context, const std::vector<std::pair<double, double>>& rh, uint32_t degree) {
  // Needs more points than the degree, since the knot count below is an unsigned subtraction.
  std::vector<GxVector3d> points;
  for (const auto& [r, h] : rh) points.push_back(kOrigin + r * kAcross + h * kAxis);
  std::vector<unsigned long> m(rh.size() - degree + 1, 1);
  // Clamped ends with simple knots between: four points of degree 2 give multiplicities 3, 1, 3,
  // whose sum 7 is points + degree + 1.
  m.front() = m.back() = degree + 1;
  std::vector<double> k;
  for (size_t i = 0; i < m.size(); ++i) k.push_back(static_cast<double>(i));
  GxBSplineCurve* curve = nullptr;
  GxBSplineCurve::CreateWithMultiplicities(context, 3, degree, gxsurf::Points(points), 0, gxsurf::Array(m),
                                           gxsurf::Array(k), 0, nullptr, nullptr, curve);
  return curve;
}

// The surface with one control point moved.
GxBSplineSurface* Moved(GxContext* context, const GxBSplineSurface& s, uint32_t index, const GxVector3d& by) {
  // The net is read out and rebuilt with the same degrees, knots and weights, so the one moved
  // point is the only difference. The index is not checked, and the caller deletes the result.
  uint32_t p = 0, q = 0;
  GxTA<GxVector3d> points;
  GxTA<unsigned long> mu, mv;
  GxTA<double> ku, kv, w;
  if (s.GetDefinition(&p, &q, points, mu, mv, ku, kv, w) != kGxSuccess) return nullptr;
  points[index] = points[index] + by;
  GxBSplineSurface* moved = nullptr;
  // A surface without weights returns an empty array, which is passed on as null.
  GxBSplineSurface::CreateWithMultiplicities(context, p, q, points, mu, mv, ku, kv, w.GetCount() > 0 ? &w : nullptr,
                                             moved);
  return moved;
}

}  // namespace

TEST(GxRevolutionRecognition, ExactSurfacesAreRecognisedAndPerturbedOnesAreNot) {
  GxContext context(0, 0, 0, 0);
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> profile;
    uint32_t degree;
    // Start and end of the sweep in degrees.
    double a0, a1;
    bool cone;
    // Read only when cone is true. The radii go from the lower end up, whichever way the profile
    // runs: (2, 3) to (1, 0.5) expects 1, then 2, and height 3 - 0.5 = 2.5.
    double r1, r2, h;
  } cases[] = {
      {"full cone", {{1.0, 0.0}, {2.0, 3.0}}, 1, 0, 360, true, 1.0, 2.0, 3.0},
      {"cone with its apex", {{0.0, 1.0}, {1.5, 3.0}}, 1, 20, 200, true, 0.0, 1.5, 2.0},
      {"cylinder", {{1.0, 0.0}, {1.0, 4.0}}, 1, 0, 360, true, 1.0, 1.0, 4.0},
      {"downward generator", {{2.0, 3.0}, {1.0, 0.5}}, 1, 0, 90, true, 1.0, 2.0, 2.5},
      {"curved profile", {{1.0, 0.0}, {2.5, 1.0}, {0.5, 2.0}, {1.5, 3.0}}, 2, 0, 360, false, 0, 0, 0},
      {"curved part", {{1.0, 0.0}, {2.5, 1.0}, {0.5, 2.0}, {1.5, 3.0}}, 2, 30, 120, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    GxBSplineCurve* profile = Profile(&context, c.profile, c.degree);
    ASSERT_NE(profile, nullptr) << c.name;
    GxBSplineSurface* swept = nullptr;
    ASSERT_EQ(GxRevolveBSplineCurve(&context, *profile, kOrigin, kAxis, c.a0, c.a1, 0, swept), kGxSuccess) << c.name;
    delete profile;
    GxSurfOfRevolution* revolution = nullptr;
    ASSERT_EQ(GxSurfOfRevolution::CreateFromBSplineSurface(&context, *swept, 1e-9, revolution), kGxSuccess) << c.name;
    // Only the width of the range is compared, so the recognised surface may count its angles from
    // another start: 20 to 200 has to give 180.
    EXPECT_NEAR(revolution->GetAnalyticDomain().UMax() - revolution->GetAnalyticDomain().UMin(), c.a1 - c.a0, 1e-7)
        << c.name;
    // The absolute value accepts an axis pointing either way. This checks direction only; the
    // sampled points below catch an axis that is shifted sideways.
    EXPECT_NEAR(std::fabs(Dot(revolution->GetFrame().m_oZ, kAxis)), 1.0, 1e-12) << c.name;
    // The recognised surface is the same point set: its analytic points lie
    // on the swept surface (projected back within the tolerance).
    for (double u : {0.0, 0.3, 0.8})
      for (double v : {0.1, 0.5, 0.9}) {
        // The v fractions stay off the ends because the apex row has radius 0 at one of them,
        // where every u gives the same point.
        const GxExtent2d& d = revolution->GetAnalyticDomain();
        GxVector3d x;
        ASSERT_EQ(revolution->EvaluateAnalyticPoint(d.UMin() + u * (d.UMax() - d.UMin()),
                                                    d.VMin() + v * (d.VMax() - d.VMin()), &x),
                  kGxSuccess);
        GxSolutionArray solutions;
        ASSERT_EQ(swept->SolvePointDistance(swept->GetNaturalUVDomain(), 3, x, 1e-12, nullptr, false, solutions),
                  kGxSuccess);
        ASSERT_EQ(solutions.GetCount(), 1u);
        EXPECT_LT(solutions[0].a.value, 1e-9) << c.name;
      }
    delete revolution;
    GxCone* cone = nullptr;
    if (c.cone) {
      ASSERT_EQ(GxCone::CreateFromBSplineSurface(&context, *swept, 1e-9, cone), kGxSuccess) << c.name;
      EXPECT_NEAR(cone->GetRadius1(), c.r1, 1e-9) << c.name;
      EXPECT_NEAR(cone->GetRadius2(), c.r2, 1e-9) << c.name;
      EXPECT_NEAR(cone->GetAnalyticDomain().VMax() - cone->GetAnalyticDomain().VMin(), c.h, 1e-9) << c.name;
      // A row with equal radii must also have a name starting with "cy" to be expected as a
      // cylinder.
      EXPECT_EQ(cone->IsCylinder(), c.r1 == c.r2 && c.name[0] == 'c' && c.name[1] == 'y') << c.name;
      delete cone;
    } else {
      EXPECT_EQ(GxCone::CreateFromBSplineSurface(&context, *swept, 1e-9, cone), kGxBadArgument) << c.name;
      EXPECT_EQ(cone, nullptr);
    }
    // A control point moved by 1e-6 across the axis: no longer recognised
    // at 1e-9.
    GxBSplineSurface* moved = Moved(&context, *swept, 3, 1e-6 * GxVector3d{0.0, 0.8, -0.6});
    ASSERT_NE(moved, nullptr);
    // The pointer still holds the deleted surface's address; without this reset the null check
    // after the refused call would fail.
    revolution = nullptr;
    EXPECT_EQ(GxSurfOfRevolution::CreateFromBSplineSurface(&context, *moved, 1e-9, revolution), kGxBadArgument)
        << c.name;
    EXPECT_EQ(revolution, nullptr);
    delete moved;
    delete swept;
  }
}

TEST(GxRevolutionRecognition, OtherSurfacesAndBadRequestsAreRefused) {
  GxContext context(0, 0, 0, 0);
  GxPlane* plane = nullptr;
  ASSERT_EQ(GxPlane::CreateFromOriginAndNormal(&context, kOrigin, kAxis, plane), kGxSuccess);
  GxSurfOfRevolution* revolution = nullptr;
  EXPECT_EQ(GxSurfOfRevolution::CreateFromBSplineSurface(&context, *plane, 1e-9, revolution), kGxBadArgument);
  GxBSplineSurface* cylinder = gxsurf::MakeCircularRuled(&context, 1.0, 1.0, 2.0);
  ASSERT_NE(cylinder, nullptr);
  // Accepting this surface at a good tolerance first shows that the refusals below come from the
  // tolerance alone.
  ASSERT_EQ(GxSurfOfRevolution::CreateFromBSplineSurface(&context, *cylinder, 1e-9, revolution), kGxSuccess);
  delete revolution;
  revolution = nullptr;
  // NaN compares false with everything, so a plain test for negative values would let it through;
  // it needs its own case beside the negative and infinite ones.
  for (double bad : {std::nan(""), -1.0, HUGE_VAL})
    EXPECT_EQ(GxSurfOfRevolution::CreateFromBSplineSurface(&context, *cylinder, bad, revolution), kGxBadArgument);
  // One check after the loop covers all three calls, since the pointer was null before the first.
  EXPECT_EQ(revolution, nullptr);
  delete cylinder;
  delete plane;
}
