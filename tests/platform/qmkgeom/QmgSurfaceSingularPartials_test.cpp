// The singular-point test and the normal from partials a caller holds give
// the answers the surface's own test and normal find by evaluating them, at
// poles, at an apex, beside them and away from them, on analytic and
// B-spline surfaces.
#include <gtest/gtest.h>

#include <vector>

#include "QmgSurfaceTestHelpers.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"

using qmgsurftest::TiltedPlacement;

TEST(QmgSurfaceSingularPartials, TheAnswerIsTheSurfacesOwnFromTheSamePartials) {
  QmgCountedPtr<QmgSurface> sphere, cone, torus, plane;
  ASSERT_EQ(QmgSphere::Create(TiltedPlacement(), 2.0, &sphere), 0u);
  ASSERT_EQ(QmgCone::Create(QmgAxis2Placement(), 1.0, 45.0, &cone), 0u);
  ASSERT_EQ(cone->SetDomain(QmgDomain(0, -1.0, 360, 2.0)), 0u);  // apex at v = -1
  ASSERT_EQ(QmgTorus::Create(QmgAxis2Placement(), 3.0, 1.0, &torus), 0u);
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  QmgCountedPtr<QmgBSplineSurface> nurbs;
  ASSERT_EQ(sphere->ConvertToNurbs(nullptr, nullptr, &nurbs), 0u);
  struct Case {
    const char* name;
    const QmgSurface* s;
    // Fractions of the domain where the test must answer singular (at
    // least one) and where it must not.
    std::vector<QmgVector2d> singular, regular;
  };
  const std::vector<Case> cases = {
      {"sphere", sphere.Get(), {{0.0, 0.0}, {0.3, 0.0}, {0.7, 1.0}}, {{0.3, 0.5}, {0.3, 1e-3}, {0.9, 0.999}}},
      {"cone at its apex", cone.Get(), {{0.0, 0.0}, {0.4, 0.0}}, {{0.4, 0.5}, {0.4, 1e-3}, {0.4, 1.0}}},
      {"torus", torus.Get(), {}, {{0.0, 0.0}, {0.5, 0.25}, {1.0, 1.0}}},
      {"plane", plane.Get(), {}, {{0.2, 0.2}}},
      {"B-spline sphere",
       nurbs.Get(),
       {{0.0, 0.0}, {0.55, 0.0}, {0.25, 1.0}},
       {{0.55, 0.5}, {0.3, 1e-3}, {0.1, 0.999}}},
  };
  for (const Case& c : cases) {
    QmgDomain d = c.s->GetDomain();
    if (c.s == plane.Get()) d = QmgDomain(-1.0, -1.0, 1.0, 1.0);
    for (const bool wanted : {true, false})
      for (const QmgVector2d& f : wanted ? c.singular : c.regular) {
        const QmgVector2d uv(d.m_min.m_dX + f.m_dX * (d.m_max.m_dX - d.m_min.m_dX),
                             d.m_min.m_dY + f.m_dY * (d.m_max.m_dY - d.m_min.m_dY));
        QmgVector3d e[4];
        ASSERT_EQ(c.s->EvaluateDerivativesAt(uv, 1, nullptr, 0, e), 0u) << c.name;
        {
          // The same normal to the bit, the limit from inside at a pole.
          QmgVector3d held, own;
          const uint32_t heldStatus = c.s->ComputeNormalWithPartials(uv, e, &held);
          EXPECT_EQ(heldStatus, c.s->ComputeNormalAt(uv, nullptr, &own, nullptr)) << c.name;
          if (heldStatus == 0) {
            EXPECT_EQ(held.m_dX, own.m_dX) << c.name;
            EXPECT_EQ(held.m_dY, own.m_dY) << c.name;
            EXPECT_EQ(held.m_dZ, own.m_dZ) << c.name;
          }
          EXPECT_NE(c.s->ComputeNormalWithPartials(uv, e, nullptr), 0u) << c.name;
        }
        for (const double tolerance : {1e-9, 0.0, 1e-3}) {
          SCOPED_TRACE(::testing::Message() << c.name << " at (" << f.m_dX << ", " << f.m_dY << "), tolerance "
                                            << tolerance);
          EXPECT_EQ(c.s->IsSingularWithPartials(e, tolerance), c.s->IsSingularAt(uv, tolerance));
          if (tolerance != 1e-3) {
            EXPECT_EQ(c.s->IsSingularWithPartials(e, tolerance), wanted);
          }
        }
      }
  }
}
