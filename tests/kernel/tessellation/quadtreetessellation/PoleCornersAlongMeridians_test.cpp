// A triangle of a face's mesh with a corner at a sphere's pole meets the
// pole along its other corners' meridians: the pole corner's free
// parameter becomes their mean, so that the triangle's parameter centre
// lies on the surface next to its flat centre (where the pole's own
// parameters put it across the pole's row, far from the triangle), and a
// triangle off the pole, or of pole corners only, keeps its parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "QmSampleBodies.h"
#include "qmkgeom/QmgSphere.h"
#include "tessellation/quadtreetessellation/RefinementTriangleShape.h"

namespace {

using kernel::tessellation::quadtreetessellation::refinement::Centre;
using kernel::tessellation::quadtreetessellation::refinement::PoleCornersAlongMeridians;

TEST(PoleCornersAlongMeridians, APoleCornerTakesTheOtherCornersMeridian) {
  QmgCountedPtr<QmgSurface> sphere;
  const QmgAxis2Placement frame = SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0));
  ASSERT_EQ(QmgSphere::Create(frame, 1.0, &sphere), 0);
  const QmgDomain d = sphere->GetDomain();
  const double du = d.m_max.m_dX - d.m_min.m_dX, dv = d.m_max.m_dY - d.m_min.m_dY;
  // Parameters by their share of the domain.
  const auto at = [&](double u, double v) { return QmgVector2d(d.m_min.m_dX + u * du, d.m_min.m_dY + v * dv); };
  ASSERT_TRUE(sphere->IsSingularAt(at(0.3, 1.0), 1e-9));
  ASSERT_FALSE(sphere->IsSingularAt(at(0.3, 0.9), 1e-9));
  struct Case {
    const char* name;
    QmgVector2d uv[3];
    bool pole[3];
    QmgVector2d expected[3];
  };
  const Case cases[] = {
      {"north pole first",
       {at(0.05, 1.0), at(0.4, 0.95), at(0.5, 0.95)},
       {true, false, false},
       {at(0.45, 1.0), at(0.4, 0.95), at(0.5, 0.95)}},
      {"south pole last",
       {at(0.6, 0.03), at(0.7, 0.03), at(0.9, 0.0)},
       {false, false, true},
       {at(0.6, 0.03), at(0.7, 0.03), at(0.65, 0.0)}},
      {"two corners at the pole",
       {at(0.1, 1.0), at(0.3, 0.96), at(0.9, 1.0)},
       {true, false, true},
       {at(0.3, 1.0), at(0.3, 0.96), at(0.3, 1.0)}},
      {"off the pole",
       {at(0.1, 0.5), at(0.2, 0.5), at(0.1, 0.6)},
       {false, false, false},
       {at(0.1, 0.5), at(0.2, 0.5), at(0.1, 0.6)}},
      {"pole corners only",
       {at(0.1, 1.0), at(0.2, 1.0), at(0.3, 1.0)},
       {true, true, true},
       {at(0.1, 1.0), at(0.2, 1.0), at(0.3, 1.0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmgVector2d uv[3] = {c.uv[0], c.uv[1], c.uv[2]};
    PoleCornersAlongMeridians(*sphere, c.pole, uv);
    QmgVector3d before[3], after[3], flat;
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(uv[k].m_dX, c.expected[k].m_dX, 1e-9 * du);
      EXPECT_NEAR(uv[k].m_dY, c.expected[k].m_dY, 1e-9 * dv);
      // The corners stay where they were in space.
      ASSERT_EQ(sphere->Evaluate(c.uv[k], &before[k]), 0u);
      ASSERT_EQ(sphere->Evaluate(uv[k], &after[k]), 0u);
      EXPECT_LT(std::sqrt((after[k] - before[k]).SquaredLength()), 1e-9);
    }
    flat = (before[0] + before[1] + before[2]) * (1.0 / 3.0);
    // Where one corner was moved, the centre in the parameters now lies
    // next to the flat centre, less than half as far as it was.
    if (c.pole[0] + c.pole[1] + c.pole[2] == 1) {
      QmgVector3d was, is;
      ASSERT_EQ(sphere->Evaluate(Centre(c.uv[0], c.uv[1], c.uv[2]), &was), 0u);
      ASSERT_EQ(sphere->Evaluate(Centre(uv[0], uv[1], uv[2]), &is), 0u);
      EXPECT_LT(std::sqrt((is - flat).SquaredLength()), 0.5 * std::sqrt((was - flat).SquaredLength()));
    }
  }
}

}  // namespace
