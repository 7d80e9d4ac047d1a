// Points where two surfaces touch, decided from their second-order data:
// each surface is the graph z = (A x^2 + 2 B x y + C y^2) / 2 at the origin,
// both with the normal +z, so that the normal curvature along (cos t,
// sin t) is A cos^2 t + 2 B cos t sin t + C sin^2 t.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../surfaces/GxTestSurfaceShapes.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxConic.h"
#include "geomlib/solvers/GxAdvSurfaceIntersector.h"
#include "geomlib/solvers/GxDupinIndicatrix.h"

using namespace gxsurf;

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Form {
  double A, B, C;
  double Along(const GxVector3d& t) const { return A * t.x * t.x + 2 * B * t.x * t.y + C * t.y * t.y; }
};

// The form of principal curvatures k1 (along the angle phi) and k2.
Form Turned(double k1, double k2, double phi) {
  const double c = std::cos(phi), s = std::sin(phi);
  return {k1 * c * c + k2 * s * s, (k1 - k2) * s * c, k1 * s * s + k2 * c * c};
}

void Block(const Form& f, GxVector3d e[9]) {
  for (int i = 0; i < 9; ++i) e[i] = {0, 0, 0};
  e[kGxTsectSu] = {1, 0, 0};
  e[kGxTsectSv] = {0, 1, 0};
  e[kGxTsectSuu] = {0, 0, f.A};
  e[kGxTsectSuv] = {0, 0, f.B};
  e[kGxTsectSvv] = {0, 0, f.C};
  e[kGxTsectNormal] = {0, 0, 1};
}

}  // namespace

TEST(GxDupinIndicatrix, TouchingPointsAreIsolatedFollowedOrCrossed) {
  GxContext context{0, 0, 0, 0};
  GxBSplineSurface* made = MakeRectangle(&context);
  std::unique_ptr<GxBSplineSurface> rectangle(made);
  ASSERT_TRUE(rectangle);
  struct Case {
    std::string what;
    Form first, second;
    uint32_t kind;
    GxVector3d tangent;  // expected up to sign; zero: any direction of equal curvature
  };
  const GxVector3d any{0, 0, 0};
  const std::vector<Case> cases = {
      {"plane on a sphere", {0, 0, 0}, {1, 0, 1}, kGxTsectIsolated, any},
      {"sphere under a plane", {1, 0, 1}, {0, 0, 0}, kGxTsectIsolated, any},
      {"plane along a cylinder's ruling", {0, 0, 0}, {0, 0, 1}, kGxTsectOneDirection, {1, 0, 0}},
      {"plane on a saddle 4, -1", {0, 0, 0}, {4, 0, -1}, kGxTsectCrossing, any},
      {"spheres touching from both sides", {1, 0, 1}, {-0.5, 0, -0.5}, kGxTsectIsolated, any},
      {"a small sphere inside a larger one", {2, 0, 2}, {1, 0, 1}, kGxTsectIsolated, any},
      {"coincident spheres", {1, 0, 1}, {1, 0, 1}, kGxTsectUndecided, any},
      {"sphere in a cylinder of its radius", {1, 0, 1}, {0, 0, 1}, kGxTsectOneDirection, {0, 1, 0}},
      {"two elliptic points whose frames are 30 degrees apart", Turned(2, 1, 0), Turned(3, 0.5, kPi / 6), kGxTsectCrossing,
       any},
  };
  for (const Case& c : cases) {
    GxAdvSurfaceIntersector intersector(rectangle.get(), rectangle->GetUVDomain(), rectangle.get(),
                                        rectangle->GetUVDomain());
    ASSERT_EQ(intersector.SetTolerances(&context, nullptr, nullptr), kGxSuccess);
    GxTsectPnt q{};
    Block(c.first, q.eval1);
    Block(c.second, q.eval2);
    q.uv1[0] = q.uv2[0] = 1.0;
    q.uv1[1] = q.uv2[1] = 0.5;
    const double uv[4] = {1.0, 0.5, 1.0, 0.5};
    ASSERT_EQ(intersector.HandleSingularPoint(uv, &q), kGxSuccess) << c.what;
    EXPECT_EQ(q.kind, c.kind) << c.what;
    if (c.kind != kGxTsectOneDirection && c.kind != kGxTsectCrossing) continue;
    GxVector3d t = q.tangent;
    ASSERT_EQ(t.Normalize(), kGxSuccess) << c.what;
    if (c.tangent.SquaredLength() > 0.0) {
      EXPECT_NEAR(std::fabs(Dot(t, c.tangent)), 1.0, 1e-9) << c.what;
    } else {
      // A branch through the point runs where both curve the same.
      EXPECT_NEAR(c.first.Along(t), c.second.Along(t), 1e-3) << c.what;
    }
  }
}

TEST(GxDupinIndicatrix, IndicatricesOfEachKindOfPoint) {
  GxContext context{0, 0, 0, 0};
  struct Case {
    std::string what;
    Form form;
    GxVector3d reference;
    uint32_t positive, negative;
  };
  const std::vector<Case> cases = {
      {"elliptic", {2, 0, 1}, {0, 0, 1}, 1, 0},
      {"elliptic, against the other normal", {2, 0, 1}, {0, 0, -1}, 0, 1},
      {"hyperbolic", {2, 0, -1}, {0, 0, 1}, 2, 2},
      {"parabolic", {0, 0, 3}, {0, 0, 1}, 2, 0},
      {"nearly parabolic: the small curvature is dropped", {1e-5, 0, 3}, {0, 0, 1}, 2, 0},
      {"flat", {0, 0, 0}, {0, 0, 1}, 0, 0},
  };
  for (const Case& c : cases) {
    GxVector3d e[9];
    Block(c.form, e);
    GxTA<GxConic*> positive, negative;
    GxVector3d d1, d2;
    double k1 = 0, k2 = 0;
    ASSERT_EQ(GxBuildIndicatrixConics(&context, e, c.reference, positive, negative, &d1, &d2, &k1, &k2), kGxSuccess)
        << c.what;
    EXPECT_EQ(positive.GetCount(), c.positive) << c.what;
    EXPECT_EQ(negative.GetCount(), c.negative) << c.what;
    // Every conic point satisfies k1 x^2 + k2 y^2 = +-1 in the frame.
    for (GxTA<GxConic*>* set : {&positive, &negative}) {
      const double side = set == &positive ? 1.0 : -1.0;
      for (uint32_t i = 0; i < set->GetCount(); ++i) {
        for (double t : {-0.5, 0.0, 0.7}) {
          GxVector3d p;
          ASSERT_EQ((*set)[i]->EvaluatePoint(t, &p), kGxSuccess);
          EXPECT_NEAR(k1 * p.x * p.x + k2 * p.y * p.y, side, 1e-9) << c.what;
        }
        delete (*set)[i];
      }
    }
  }
}
