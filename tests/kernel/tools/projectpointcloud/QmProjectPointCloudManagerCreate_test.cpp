// Creating the point-cloud projection manager from sample models: the
// merged tessellation in world space, the face tables, the tolerance, the
// wire map and trees, and the statuses of bad input.
#include "tools/projectpointcloud/QmProjectPointCloudManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "QmSampleBodies.h"
#include "kernel/serialization/StartedKernelTest.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "tools/projectpointcloud/FaceTessEdgeTree.h"
#include "tools/projectpointcloud/TessEdgeSegmentMap.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"

namespace {

using QmKernelTools::ProjectPointCloud::TessEdgeSegment;

class ProjectPointCloudManagerCreate : public prctest::StartedKernelTest {
 protected:
  static QmCstPtr<QmBrepModel> Model(QmBrepData* body) {
    QmCstPtr<QmBrepModel> model(new QmBrepModel);
    model->SetBrepData(body);
    return model;
  }
  static QmMatrix Placement(double scale, double tx, double ty, double tz) {
    QmMatrix m;
    m[0] = m[5] = m[10] = scale;
    m[12] = tx, m[13] = ty, m[14] = tz;
    return m;
  }
};

TEST_F(ProjectPointCloudManagerCreate, BadInputIsAStatusAndLeavesTheHolder) {
  QmCstPtr<QmBrepModel> cube = Model(CreateSampleUnitCube());
  QmCstPtr<QmCurve> curve(new QmCurve);
  auto kept = std::make_unique<QmProjectPointCloudManager>();
  QmProjectPointCloudManager* const before = kept.get();
  struct Case {
    const char* what;
    std::vector<QmRepresentationItem*> items;
    std::vector<QmMatrix> placements;
    uint32_t status;
  } cases[] = {
      {"no item", {}, {}, 20},
      {"placements of another count", {cube.Get()}, {QmMatrix(), QmMatrix()}, 20},
      {"an item of another kind", {cube.Get(), curve.Get()}, {}, 20},
      {"a null item", {cube.Get(), nullptr}, {}, 200},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QmProjectPointCloudManager::Create(c.items, c.placements, false, nullptr, kept), c.status) << c.what;
    EXPECT_EQ(kept.get(), before) << c.what;
  }
}

TEST_F(ProjectPointCloudManagerCreate, MergesTheTessellationsInWorldSpaceWithFaceTables) {
  QmCstPtr<QmBrepModel> cube = Model(CreateSampleUnitCube());
  QmCstPtr<QmBrepModel> cylinder = Model(CreateSampleCylinder());
  std::unique_ptr<QmProjectPointCloudManager> m;
  ASSERT_EQ(QmProjectPointCloudManager::Create({cube.Get(), cylinder.Get()},
                                               {Placement(2.0, 10.0, 0.0, 0.0), Placement(1.0, 0.0, 0.0, 0.0)}, false,
                                               nullptr, m),
            0u);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->CheckIsReady(), 0u);
  EXPECT_TRUE(m->IsTessellationOnly());
  // Six cube faces, then the three cylinder faces; without exact mode no
  // B-rep face is kept.
  ASSERT_EQ(m->GetFaceCount(), 9u);
  for (uint32_t f = 0; f < 9; ++f) {
    EXPECT_EQ(m->GetFaceItems()[f], f < 6 ? 0 : 1) << f;
    EXPECT_EQ(m->GetFaceLocalFaces()[f], static_cast<int>(f < 6 ? f : f - 6)) << f;
    EXPECT_EQ(m->GetFaces()[f], nullptr) << f;
    EXPECT_EQ(m->GetFaceOrientations()[f], 1) << f;
  }
  EXPECT_DOUBLE_EQ(m->GetItemScales()[0], 2.0);
  EXPECT_DOUBLE_EQ(m->GetItemScales()[1], 1.0);
  // The tolerance: the largest chord height of the new meshes (each the
  // box diagonal over 5000, times the length of the placement's first
  // three columns: sqrt 12 for the cube's, sqrt 3 for the identity), at
  // least 0.001, and a tenth more.
  EXPECT_NEAR(m->GetTolerance(), std::sqrt(3.0) / 5000.0 * std::sqrt(12.0) * 1.1, 1e-12);
  // Every triangle names a face, every corner a vertex; the cube's points
  // lie in [10, 12] x [0, 2] x [0, 2], the cylinder's in its own box.
  const QmTArray<unsigned int>& triangles = m->GetTriangles();
  const QmTArray<float>& xyz = m->GetCoordinates();
  ASSERT_GT(triangles.GetCount(), 0u);
  ASSERT_EQ(m->GetTriangleFaces().GetCount() * 3, triangles.GetCount());
  uint32_t cubeTriangles = 0;
  for (uint32_t t = 0; t < m->GetTriangleFaces().GetCount(); ++t) {
    const uint32_t face = m->GetTriangleFaces()[t];
    ASSERT_LT(face, 9u);
    for (int k = 0; k < 3; ++k) {
      const uint32_t at = triangles[3 * t + k];
      ASSERT_EQ(at % 3, 0u);
      ASSERT_LT(at + 2, xyz.GetCount());
      const double x = xyz[at], y = xyz[at + 1], z = xyz[at + 2];
      if (face < 6) {
        EXPECT_TRUE(x > 9.999 && x < 12.001 && y > -0.001 && y < 2.001 && z > -0.001 && z < 2.001) << t;
      } else {
        EXPECT_LE(x * x + y * y, 1.0 + 1e-5) << t;
        EXPECT_TRUE(z > -0.001 && z < 2.001) << t;
      }
    }
    if (face < 6) ++cubeTriangles;
  }
  EXPECT_GE(cubeTriangles, 12u);
  // Every face has its wire tree; a cube edge's segment lies between two
  // faces in the segment map.
  ASSERT_NE(m->GetSegmentMap(), nullptr);
  uint32_t shared = 0, segments = 0;
  for (uint32_t f = 0; f < 6; ++f)
    for (const auto& s : m->GetFaceWireTree(f).GetSegments()) {
      ++segments;
      const TessEdgeSegment* record = m->GetSegmentMap()->Find(s.m_uiFirst, s.m_uiSecond);
      ASSERT_NE(record, nullptr);
      if (record->m_uiFaceA < 6 && record->m_uiFaceB < 6 && record->m_uiFaceA != record->m_uiFaceB) ++shared;
    }
  EXPECT_GT(segments, 0u);
  EXPECT_EQ(shared, segments);
}

TEST_F(ProjectPointCloudManagerCreate, ModelsWithoutTrianglesAreNotReady) {
  QmCstPtr<QmBrepModel> empty(new QmBrepModel);
  std::unique_ptr<QmProjectPointCloudManager> m;
  EXPECT_NE(QmProjectPointCloudManager::Create({empty.Get()}, {}, false, nullptr, m), 0u);
  EXPECT_EQ(m, nullptr);
  EXPECT_EQ(QmProjectPointCloudManager().CheckIsReady(), 0xFFFFFFFFu);
}

TEST_F(ProjectPointCloudManagerCreate, ExactModeKeepsTheFacesAndTheirSurfaceParameters) {
  // The sphere's pole loops have no UV curve: point loops do not count.
  QmCstPtr<QmBrepModel> cube = Model(CreateSampleUnitCube());
  QmCstPtr<QmBrepModel> sphere = Model(CreateSampleSphere());
  std::unique_ptr<QmProjectPointCloudManager> m;
  ASSERT_EQ(QmProjectPointCloudManager::Create({cube.Get(), sphere.Get()}, {}, true, nullptr, m), 0u);
  EXPECT_FALSE(m->IsTessellationOnly());
  ASSERT_EQ(m->GetFaceCount(), 7u);
  for (uint32_t f = 0; f < 7; ++f) EXPECT_NE(m->GetFaces()[f], nullptr) << f;
  // Every corner's parameters give back its vertex on its face's surface.
  const QmTArray<unsigned int>& triangles = m->GetTriangles();
  const QmTArray<unsigned int>& uvTriangles = m->GetUVTriangles();
  const QmTArray<float>& xyz = m->GetCoordinates();
  const QmTArray<float>& uv = m->GetUVCoordinates();
  ASSERT_EQ(uvTriangles.GetCount(), triangles.GetCount());
  for (uint32_t t = 0; t < m->GetTriangleFaces().GetCount(); ++t) {
    const QmgSurface* surface = m->GetFaces()[m->GetTriangleFaces()[t]]->GetSurface();
    for (int k = 0; k < 3; ++k) {
      const uint32_t at = uvTriangles[3 * t + k];
      ASSERT_LT(at + 1, uv.GetCount());
      QmgVector3d p;
      ASSERT_EQ(surface->Evaluate(QmgVector2d(uv[at], uv[at + 1]), &p), 0u);
      const uint32_t v = triangles[3 * t + k];
      EXPECT_NEAR(p.m_dX, xyz[v], 1e-5);
      EXPECT_NEAR(p.m_dY, xyz[v + 1], 1e-5);
      EXPECT_NEAR(p.m_dZ, xyz[v + 2], 1e-5);
    }
  }
}

TEST_F(ProjectPointCloudManagerCreate, ExactModeRefusesABodyLackingUVCurves) {
  // Such a body would need a converted copy with UV curves first.
  QmCstPtr<QmBrepModel> cube = Model(CreateSampleUnitCube());
  QmTArray<QmFace*> faces;
  ASSERT_EQ(cube->GetBrepData()->GetFaces(faces, nullptr), 0u);
  QmTArray<QmCoEdge*> coEdges;
  ASSERT_EQ(faces[0]->GetCoEdgePointers(coEdges), 0u);
  coEdges[0]->SetUVCurve(nullptr);
  std::unique_ptr<QmProjectPointCloudManager> m;
  EXPECT_EQ(QmProjectPointCloudManager::Create({cube.Get()}, {}, true, nullptr, m), 3u);
  EXPECT_EQ(m, nullptr);
  EXPECT_EQ(QmProjectPointCloudManager::Create({cube.Get()}, {}, false, nullptr, m), 0u);
}

TEST_F(ProjectPointCloudManagerCreate, TheNearestWireIsMeasuredToItsSegments) {
  QmCstPtr<QmBrepModel> cube = Model(CreateSampleUnitCube());
  std::unique_ptr<QmProjectPointCloudManager> m;
  ASSERT_EQ(QmProjectPointCloudManager::Create({cube.Get()}, {}, false, nullptr, m), 0u);
  // The face whose wires run round z = 1.
  uint32_t top = 0xFFFFFFFFu;
  for (uint32_t f = 0; f < m->GetFaceCount(); ++f) {
    bool all = !m->GetFaceWireTree(f).GetSegments().empty();
    for (const auto& s : m->GetFaceWireTree(f).GetSegments())
      all = all && m->GetCoordinates()[s.m_uiFirst + 2] == 1.0f && m->GetCoordinates()[s.m_uiSecond + 2] == 1.0f;
    if (all) top = f;
  }
  ASSERT_NE(top, 0xFFFFFFFFu);
  const auto& tree = m->GetFaceWireTree(top);
  struct Case {
    double point[3];
    double maxDistance;
    bool found;
    double distance;
  } cases[] = {
      // On the line of the edge y = 0 beyond the corner: 0.8 from the
      // segments, not 0.
      {{1.8, 0.0, 1.0}, 1.0, true, 0.8},
      {{0.5, 0.2, 1.0}, 1.0, true, 0.2},
      // Nothing within the maximum: no wire, the maximum back.
      {{0.5, 0.5, 5.0}, 1.0, false, 1.0},
  };
  for (const Case& c : cases) {
    uint32_t wire = 0;
    double distance = 0.0;
    tree.FindNearestWire(c.point, m->GetCoordinates(), c.maxDistance, wire, distance);
    EXPECT_EQ(wire != 0xFFFFFFFFu, c.found) << c.point[0];
    EXPECT_NEAR(distance, c.distance, 1e-6) << c.point[0];
  }
}

}  // namespace
