// Meshes moved into the frame of a coordinate system: points with the
// translation, normals turned and normalised, statuses for missing
// placements and coordinates that are not whole triples.
#include <gtest/gtest.h>

#include "core/QmCstPtr.h"
#include "representation/QmCoordinateSystem.h"
#include "tessellation/QmMesh.h"
#include "tessellation/QmMeshTransform.h"
#include "transformation/QmCartesianTransformation3d.h"

namespace {

QmCstPtr<QmCoordinateSystem> Placed(const QmgVector3d& origin, double scale) {
  QmgAxis2Placement placement;
  placement.m_origin = origin;
  // A quarter turn about z: x -> y, y -> -x.
  placement.m_xAxis = QmgVector3d(0, 1, 0);
  placement.m_yAxis = QmgVector3d(-1, 0, 0);
  QmCstPtr<QmCoordinateSystem> system(new QmCoordinateSystem);
  system->SetTransformation(new QmCartesianTransformation3d(placement, false, scale));
  return system;
}

TEST(QmMeshTransform, PointsMoveAndNormalsTurnAndStayUnit) {
  QmCstPtr<QmMesh> mesh(new QmMesh);
  mesh->m_aPoints = {1, 0, 0, 0, 2, 0};
  mesh->m_aNormals = {1, 0, 0, 0, 0, 0};
  ASSERT_EQ(TransformMesh(*mesh, Placed(QmgVector3d(10, 0, 0), 2.0).Get()), 0);
  const std::vector<double> points{10, 2, 0, 6, 0, 0};
  for (std::size_t i = 0; i < points.size(); ++i) EXPECT_NEAR(mesh->m_aPoints[i], points[i], 1e-12) << i;
  const std::vector<double> normals{0, 1, 0, 0, 0, 0};  // a zero normal stays zero
  for (std::size_t i = 0; i < normals.size(); ++i) EXPECT_NEAR(mesh->m_aNormals[i], normals[i], 1e-12) << i;
}

TEST(QmMeshTransform, IdentityAndBadInputs) {
  QmCstPtr<QmMesh> mesh(new QmMesh);
  mesh->m_aPoints = {0.1, 0.2, 0.3};
  mesh->m_aNormals = {3, 0, 0};  // not unit: an identity leaves it as it is
  QmCstPtr<QmCoordinateSystem> identity(new QmCoordinateSystem);
  identity->SetTransformation(new QmCartesianTransformation3d(QmgAxis2Placement(), false, 1.0));
  EXPECT_EQ(TransformMesh(*mesh, identity.Get()), 0);
  EXPECT_EQ(mesh->m_aPoints, (std::vector<double>{0.1, 0.2, 0.3}));
  EXPECT_EQ(mesh->m_aNormals, (std::vector<double>{3, 0, 0}));

  EXPECT_EQ(TransformMesh(*mesh, nullptr), 20);
  // Normals not in triples: the points are transformed, the status is 20.
  mesh->m_aNormals = {1, 0};
  EXPECT_EQ(TransformMesh(*mesh, Placed(QmgVector3d(1, 0, 0), 1.0).Get()), 20);
  EXPECT_NEAR(mesh->m_aPoints[0], 1.0 - 0.2, 1e-12);

  EXPECT_FALSE(IsMeshComplete(*mesh));
  mesh->m_aNormals = {0, 0, 1};
  EXPECT_FALSE(IsMeshComplete(*mesh));  // no triangle
  mesh->m_aTriangles = {0, 0, 0};
  EXPECT_TRUE(IsMeshComplete(*mesh));
}
TEST(QmMeshTransform, ACopySharesTheSharedPartAndSelfCopyChangesNothing) {
  QmCstPtr<QmMesh> source(new QmMesh);
  source->m_aPoints = {1, 2, 3};
  source->m_aTriangles = {0, 0, 0};
  source->m_usStyle = 7;
  source->m_pShared = std::make_shared<int>(5);
  QmCstPtr<QmMesh> copy(new QmMesh);
  *copy = *source;
  EXPECT_EQ(copy->m_aPoints, source->m_aPoints);
  EXPECT_EQ(copy->m_aTriangles, source->m_aTriangles);
  EXPECT_EQ(copy->m_usStyle, 7);
  EXPECT_EQ(copy->m_pShared.get(), source->m_pShared.get());
  EXPECT_EQ(source->m_pShared.use_count(), 2);
  QmMesh& self = *copy;
  self = *copy;
  EXPECT_EQ(copy->m_aPoints, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(source->m_pShared.use_count(), 2);
  EXPECT_EQ(copy->GetReferenceCount(), 1u);  // the counted part is not copied
}
}  // namespace
