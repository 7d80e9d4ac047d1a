// Surfaces touching at one point inside both domains: the intersection is
// that point, as one isolated point (a degenerate curve and its uv images
// on both surfaces), and nothing else; surfaces that touch along a curve
// or coincide give no isolated point, and a gap beyond the tolerance none.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../surfaces/GxTestSurfaceShapes.h"
#include "GxTestTracerShapes.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/solvers/GxTsectPnt.h"
#include "geomlib/surfaces/GxBSplineSurface.h"

using namespace gxsurf;

namespace {

// A bicubic Bezier patch over [-1, 1]^2 rising to 0.5625 in the middle
// and 0 along its edges, its top a smooth maximum.
GxBSplineSurface* Dome(GxContext* context) {
  std::vector<GxVector3d> net;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      net.push_back({-1.0 + 2.0 * i / 3.0, -1.0 + 2.0 * j / 3.0, (i == 1 || i == 2) && (j == 1 || j == 2) ? 1.0 : 0.0});
  GxBSplineSurface* s = nullptr;
  GxBSplineSurface::CreateWithMultiplicities(context, 3, 3, Points(net), Array<unsigned long>({4, 4}),
                                             Array<unsigned long>({4, 4}), Array<double>({0, 1}),
                                             Array<double>({0, 1}), nullptr, s);
  return s;
}

// A square plane patch of half side h about the centre, normal to n.
GxBSplineSurface* TangentSquare(GxContext* context, const GxVector3d& centre, GxVector3d n, double h) {
  n.Normalize();
  GxVector3d e1 = Cross(n, std::fabs(n.z) < 0.9 ? GxVector3d{0, 0, 1} : GxVector3d{1, 0, 0});
  e1.Normalize();
  const GxVector3d e2 = Cross(n, e1);
  return MakeQuad(context, centre - h * e1 - h * e2, centre + h * e1 - h * e2, centre - h * e1 + h * e2,
                  centre + h * e1 + h * e2);
}

GxVector3d At(const GxCurve& c, double t) {
  GxVector3d p;
  EXPECT_EQ(c.EvaluatePoint(t, &p), kGxSuccess);
  return p;
}

}  // namespace

TEST(GxAdvSurfaceIntersectorContact, SurfacesTouchingAtAPointGiveThatPoint) {
  GxContext context(0, 0, 0, 0);
  GxVector3d n{0.5, 0.8, 0.3};
  n.Normalize();
  std::unique_ptr<GxBSplineSurface> sphere(gxtrace::MakeSphere(&context, {0, 0, 0}, 1.0));
  std::unique_ptr<GxBSplineSurface> plane(TangentSquare(&context, n, n, 1.0));
  std::unique_ptr<GxBSplineSurface> outside(gxtrace::MakeSphere(&context, 2.0 * n, 1.0));
  std::unique_ptr<GxBSplineSurface> inside(gxtrace::MakeSphere(&context, 0.5 * n, 0.5));
  std::unique_ptr<GxBSplineSurface> dome(Dome(&context));
  std::unique_ptr<GxBSplineSurface> lid(MakeQuad(&context, {-2, -2, 0.5625}, {2, -2, 0.5625}, {-2, 2, 0.5625},
                                                 {2, 2, 0.5625}));
  std::unique_ptr<GxBSplineSurface> upright(MakeCircularRuled(&context, 1.0, 1.0, 4.0, -2.0, false));
  // At the sphere's parametric poles its u tangent vanishes.
  const GxVector3d north{0, 0, 1}, south{0, 0, -1};
  std::unique_ptr<GxBSplineSurface> northPlane(TangentSquare(&context, north, north, 1.0));
  std::unique_ptr<GxBSplineSurface> southPlane(TangentSquare(&context, south, south, 1.0));
  ASSERT_TRUE(sphere && plane && outside && inside && dome && lid && upright && northPlane && southPlane);
  struct Case {
    std::string what;
    const GxSurface* a;
    const GxSurface* b;
    bool touches;  // one isolated point at the contact, or no isolated point
    GxVector3d contact;
  };
  // At the tolerances 1e-3, 1e-6 and 1e-9 (the plane held apart by a
  // thousand times the tolerance).
  for (const double tolerance : {1e-3, 1e-6, 1e-9}) {
    SCOPED_TRACE(::testing::Message() << "tolerance " << tolerance);
    std::unique_ptr<GxBSplineSurface> apart(TangentSquare(&context, (1.0 + 1000.0 * tolerance) * n, n, 1.0));
    ASSERT_TRUE(apart);
    const std::vector<Case> cases = {
        {"a sphere and a plane touching it", sphere.get(), plane.get(), true, n},
        {"a plane touching a sphere", plane.get(), sphere.get(), true, n},
        {"two spheres touching outside each other", sphere.get(), outside.get(), true, n},
        {"a small sphere touching a larger one inside", sphere.get(), inside.get(), true, n},
        {"a dome and the plane on its top", dome.get(), lid.get(), true, {0, 0, 0.5625}},
        {"a plane on a dome's top", lid.get(), dome.get(), true, {0, 0, 0.5625}},
        {"a sphere and a plane touching it at its north pole", sphere.get(), northPlane.get(), true, north},
        {"a plane touching a sphere at its north pole", northPlane.get(), sphere.get(), true, north},
        {"a sphere and a plane touching it at its south pole", sphere.get(), southPlane.get(), true, south},
        {"a sphere and a plane beyond the tolerance", sphere.get(), apart.get(), false, {}},
        {"a sphere in a cylinder of its radius", sphere.get(), upright.get(), false, {}},
    };
    for (const Case& c : cases) {
      const uint32_t flags[2] = {1, 1};
      GxTA<GxCurve*> curves, uv1, uv2;
      GxTA<GxTsectCurveType> kinds;
      GxTA<double> tolerances;
      const GxStatus status = c.a->IntersectSurface(&context, c.a->GetUVDomain(), *c.b, c.b->GetUVDomain(), flags,
                                                    &tolerance, nullptr, &curves, &uv1, &uv2, &kinds, &tolerances);
      ASSERT_EQ(status, kGxSuccess) << c.what;
      uint32_t points = 0;
      for (uint32_t i = 0; i < curves.GetCount(); ++i) {
        if (kinds[i] != kGxTsectCurvePoint) continue;
        ++points;
        GxExtent1d interval;
        curves[i]->GetNaturalInterval(&interval);
        const GxVector3d x = At(*curves[i], interval.m_dMin);
        EXPECT_LT((x - At(*curves[i], interval.m_dMax)).Length(), 1e-12) << c.what;
        EXPECT_LT((x - c.contact).Length(), 1e-6) << c.what;
        EXPECT_LE(tolerances[i], tolerance) << c.what;
        // Its uv images are the contact on each surface.
        ASSERT_TRUE(uv1[i] != nullptr && uv2[i] != nullptr) << c.what;
        const GxVector3d w1 = At(*uv1[i], interval.m_dMin), w2 = At(*uv2[i], interval.m_dMin);
        GxVector3d on1, on2;
        ASSERT_EQ(c.a->EvaluatePoint(w1.x, w1.y, &on1), kGxSuccess);
        ASSERT_EQ(c.b->EvaluatePoint(w2.x, w2.y, &on2), kGxSuccess);
        EXPECT_LT((on1 - c.contact).Length(), 1e-6) << c.what;
        EXPECT_LT((on2 - c.contact).Length(), 1e-6) << c.what;
      }
      EXPECT_EQ(points, c.touches ? 1u : 0u) << c.what;
      if (c.touches) {
        EXPECT_EQ(curves.GetCount(), 1u) << c.what;
      }
      for (GxTA<GxCurve*>* set : {&curves, &uv1, &uv2})
        for (uint32_t i = 0; i < set->GetCount(); ++i) delete (*set)[i];
    }
  }
}
