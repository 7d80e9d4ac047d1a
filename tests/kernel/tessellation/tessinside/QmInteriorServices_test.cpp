// The parameter points of a one-face model, as the compressed B-rep coder
// asks for them through its preparation table.
#include <gtest/gtest.h>

#include "qmkgeom/QmgSphere.h"
#include "representation/QmBrepModel.h"
#include "representation/QmBrepModelOnSurface.h"
#include "representation/QmCompressionPreparationServices.h"
#include "tessellation/QmGraphicParameters.h"
#include "topology/QmBrepData.h"

namespace {

// Goes the whole way from a bare surface through a one-face model to its parameter points, which
// are UV pairs and so can be held against the sphere's own domain.
TEST(QmInteriorServices, AOneFaceSphereGivesLoopAndInteriorParameterPoints) {
  auto* service = CompressionPreparationServices().faceParameterPoints;
  // The table entry is a pointer that is called below, so the test must end here if it is null.
  ASSERT_NE(service, nullptr);
  QmgCountedPtr<QmgSurface> sphere;
  ASSERT_EQ(QmgSphere::Create(QmgAxis2Placement(), 1.0, &sphere), 0u);
  QmBrepModel* made = nullptr;
  ASSERT_EQ(CreateBrepModelFromSurface(*sphere, made), 0u);
  QmCstPtr<QmBrepModel> model(made);
  QmGraphicParameters parameters;
  parameters.m_dChordHeight = 0.05;
  parameters.m_dAngle = 30.0;
  parameters.m_uiFlags = 0x1 | 0x4 | 0x8;
  QmTArray<QmgVector2d> points;
  ASSERT_EQ(service(*model, parameters, points), 0u);
  ASSERT_GT(points.GetCount(), 4u);
  const QmgDomain d = sphere->GetDomain();
  bool inside = false;
  for (uint32_t i = 0; i < points.GetCount(); ++i) {
    // The slack of 1e-9 lets a border point be off by rounding.
    EXPECT_GE(points[i].m_dX, d.m_min.m_dX - 1e-9);
    EXPECT_LE(points[i].m_dX, d.m_max.m_dX + 1e-9);
    EXPECT_GE(points[i].m_dY, d.m_min.m_dY - 1e-9);
    EXPECT_LE(points[i].m_dY, d.m_max.m_dY + 1e-9);
    // One point strictly between the bounds in both directions is enough; a point exactly on a
    // bound does not set the flag.
    inside = inside || (points[i].m_dX > d.m_min.m_dX && points[i].m_dX < d.m_max.m_dX &&
                        points[i].m_dY > d.m_min.m_dY && points[i].m_dY < d.m_max.m_dY);
  }
  // The interior grid adds points off the domain's border.
  EXPECT_TRUE(inside);
}

}  // namespace
