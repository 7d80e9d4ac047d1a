// The texture pairs the face entry writes at a singular corner (the apex of
// a cone) follow the triangle: such a corner takes the u of the middle of
// the triangle's two other corners instead of the one u its vertex has.
#include <gtest/gtest.h>

#include <cmath>

#include "DelaunayFaceOnSurface.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgDomain.h"

namespace {

TEST(DelaunaySingularCornerTexture, AnApexCornerTakesTheMiddleOfItsTriangle) {
  QmgCountedPtr<QmgSurface> cone;
  ASSERT_EQ(QmgCone::Create(QmgAxis2Placement(), 0.0, 45.0, &cone), 0u);
  const QmgDomain natural = cone->GetDomain();
  const double u0 = natural.m_min.m_dX, u1 = u0 + (natural.m_max.m_dX - natural.m_min.m_dX) / 4;
  ASSERT_EQ(cone->SetDomain(QmgDomain(u0, 0.0, u1, 1.0)), 0u);
  ASSERT_TRUE(cone->IsSingularAt(QmgVector2d(u0, 0.0), 1e-9));  // the apex row
  // A quarter of the cone from its apex (the side v = 0, one segment of two
  // vertices at the same point) to v = 1, whose side has eight segments:
  // fans from the two apex vertices.
  delaunaytest::Polygon quarter = {{u0, 0.0}, {u1, 0.0}};
  for (int k = 0; k <= 8; ++k) quarter.push_back({u1 - k * (u1 - u0) / 8, 1.0});
  delaunaytest::Face face(*cone, {quarter}, 1);
  QmTArray<float> pairs;
  QmTArray<uint32_t> corners;
  ASSERT_EQ(face.Mesh(*cone, &pairs, &corners), 0);
  const uint32_t triangles = face.record->m_aTriangles.GetCount();
  ASSERT_GT(triangles, 0u);
  ASSERT_EQ(corners.GetCount(), 3 * triangles);
  uint32_t apexCorners = 0;
  for (uint32_t t = 0; t < triangles; ++t) {
    double u[3], v[3];
    for (int k = 0; k < 3; ++k) {
      const uint32_t at = corners[3 * t + k];
      ASSERT_LT(at + 1, pairs.GetCount());
      u[k] = pairs[at];
      v[k] = pairs[at + 1];
    }
    for (int k = 0; k < 3; ++k) {
      const int a = (k + 1) % 3, b = (k + 2) % 3;
      if (std::fabs(v[k]) > 1e-6 || std::fabs(v[a]) < 1e-6 || std::fabs(v[b]) < 1e-6) continue;
      // One apex corner, two on the cone: its u is the others' middle.
      ++apexCorners;
      EXPECT_NEAR(u[k], (u[a] + u[b]) / 2, 1e-4 * (u1 - u0)) << "triangle " << t;
    }
  }
  EXPECT_GE(apexCorners, 4u);
}

}  // namespace
