// Projecting point clouds with the manager: points sampled on a cube, a
// cylinder and a sphere and moved off them by known distances find their
// items, faces and exact distances; points beside a face go to its
// boundary edges; the triangles-only and tessellation-only runs, threads
// and bad calls.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "QmSampleBodies.h"
#include "base/TPrintFunctions.h"
#include "base/TProgress.h"
#include "kernel/serialization/StartedKernelTest.h"
#include "representation/QmBrepModel.h"
#include "representation/QmPolyBrepModel.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "tools/projectpointcloud/PointCloudParallelRanges.h"
#include "tools/projectpointcloud/QmProjectPointCloudManager.h"
#include "tools/projectpointcloud/QmProjectPointCloudResult.h"

namespace {

using QmKernelTools::ProjectPointCloud::PointCloudThreadCount;

class ProjectPointCloud : public prctest::StartedKernelTest {
 protected:
  void SetUp() override {
    prctest::StartedKernelTest::SetUp();
    for (QmBrepData* body : {CreateSampleUnitCube(), CreateSampleCylinder(), CreateSampleSphere()}) {
      QmCstPtr<QmBrepModel> model(new QmBrepModel);
      model->SetBrepData(body);
      m_models.push_back(model);
    }
  }
  void TearDown() override {
    m_managers.clear();
    m_models.clear();
    prctest::StartedKernelTest::TearDown();
  }
  // The cube moved to x = 5, the cylinder at the origin, the sphere moved
  // to y = 5.
  QmProjectPointCloudManager* Manager(bool exact) {
    std::vector<QmMatrix> placements(3);
    placements[0][12] = 5.0;
    placements[2][13] = 5.0;
    std::unique_ptr<QmProjectPointCloudManager> m;
    const uint32_t status = QmProjectPointCloudManager::Create(
        {m_models[0].Get(), m_models[1].Get(), m_models[2].Get()}, placements, exact, nullptr, m);
    EXPECT_EQ(status, 0u);
    m_managers.push_back(std::move(m));
    return m_managers.back().get();
  }
  std::vector<QmCstPtr<QmBrepModel>> m_models;
  std::vector<std::unique_ptr<QmProjectPointCloudManager>> m_managers;
};

struct Sample {
  const char* what;
  QmgVector3d point;
  uint32_t item;
  double distance;
  QmgVector3d foot;
  // Inside a face, or beside it (on its boundary).
  bool inside;
};

// Points off the three bodies (world space), with their exact distances
// and nearest points.
const Sample kSamples[] = {
    {"cube top", {5.3, 0.4, 1.25}, 0, 0.25, {5.3, 0.4, 1.0}, true},
    {"cube side", {4.9, 0.7, 0.2}, 0, 0.1, {5.0, 0.7, 0.2}, true},
    {"cube inside, nearest the bottom", {5.5, 0.5, 0.1}, 0, 0.1, {5.5, 0.5, 0.0}, true},
    {"cylinder wall", {1.2 * std::cos(0.7), 1.2 * std::sin(0.7), 1.3}, 1, 0.2, {std::cos(0.7), std::sin(0.7), 1.3}, true},
    {"cylinder wall across the seam", {1.5, 1e-4, 0.9}, 1, std::hypot(1.5, 1e-4) - 1.0,
     {1.5 / std::hypot(1.5, 1e-4), 1e-4 / std::hypot(1.5, 1e-4), 0.9}, true},
    {"cylinder cap", {0.3, -0.2, 2.4}, 1, 0.4, {0.3, -0.2, 2.0}, true},
    {"sphere", {0.0, 5.0 + 1.3 * 0.6, 1.3 * 0.8}, 2, 0.3, {0.0, 5.6, 0.8}, true},
    {"sphere from inside", {0.5 * 0.36, 5.0 + 0.5 * 0.48, 0.5 * 0.8}, 2, 0.5, {0.36, 5.48, 0.8}, true},
    {"far from everything", {0.0, 5.0, -101.0}, 2, 100.0, {0.0, 5.0, -1.0}, true},
    // Beside the cube's top face and its side x = 6: the nearest point is
    // on their common edge.
    {"cube edge", {6.3, 0.5, 1.4}, 0, 0.5, {6.0, 0.5, 1.0}, false},
};

void ExpectNear(const QmgVector3d& a, const QmgVector3d& b, double tolerance, const char* what) {
  EXPECT_NEAR(a.m_dX, b.m_dX, tolerance) << what;
  EXPECT_NEAR(a.m_dY, b.m_dY, tolerance) << what;
  EXPECT_NEAR(a.m_dZ, b.m_dZ, tolerance) << what;
}

TEST_F(ProjectPointCloud, ExactRunGivesTheAnalyticDistancesOnEveryThreadCount) {
  QmProjectPointCloudManager* manager = Manager(true);
  ASSERT_NE(manager, nullptr);
  std::vector<QmgVector3d> points;
  for (const Sample& s : kSamples) points.push_back(s.point);
  for (const uint32_t threads : {1u, 4u}) {
    std::vector<QmProjectPointCloudResult> results;
    ASSERT_EQ(manager->Project(points.data(), static_cast<uint32_t>(points.size()), nullptr, threads, 0.05, 0.0, false,
                               0.0, false, results),
              0u);
    ASSERT_EQ(results.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) {
      const Sample& s = kSamples[i];
      const QmProjectPointCloudResult& r = results[i];
      EXPECT_EQ(r.m_uiItem, s.item) << s.what;
      EXPECT_EQ(r.m_uiPointIndex, i) << s.what;
      EXPECT_NEAR(r.m_dDistance, s.distance, 1e-6) << s.what;
      ExpectNear(r.m_projectedPoint, s.foot, 1e-6, s.what);
      EXPECT_EQ(r.m_pNext, nullptr) << s.what;
      EXPECT_EQ(r.m_pPrevious, nullptr) << s.what;
      if (s.inside) {
        EXPECT_EQ(r.m_bInsideFace, 1) << s.what;
        EXPECT_NEAR(r.m_dSurfaceDistance, s.distance, 1e-6) << s.what;
        ExpectNear(r.m_surfacePoint, s.foot, 1e-6, s.what);
      } else {
        // Beside both faces: the boundary edge's point, its co-edge and
        // parameter (the point counts as on the closed face's boundary).
        EXPECT_EQ(r.m_bOnEdge, 1) << s.what;
        EXPECT_NE(r.m_dEdgeParameter, 0.0) << s.what;
        EXPECT_NE(r.m_uiEdge, 0xFFFFFFFFu) << s.what;
      }
    }
  }
}

TEST_F(ProjectPointCloud, APointInsideAFaceNearItsBoundaryGetsTheEdgeAndKeepsItsSurfacePoint) {
  QmProjectPointCloudManager* manager = Manager(true);
  ASSERT_NE(manager, nullptr);
  // 0.02 above the cube's top, 0.01 inside its edge x = 6.
  const QmgVector3d point(5.99, 0.5, 1.02);
  std::vector<QmProjectPointCloudResult> results;
  ASSERT_EQ(manager->Project(&point, 1, nullptr, 1, 0.05, 0.0, false, 0.0, false, results), 0u);
  const QmProjectPointCloudResult& r = results[0];
  EXPECT_EQ(r.m_bInsideFace, 1);
  EXPECT_EQ(r.m_bOnEdge, 1);
  EXPECT_NE(r.m_uiEdge, 0xFFFFFFFFu);
  EXPECT_NEAR(r.m_dDistance, 0.02, 1e-9);
  ExpectNear(r.m_projectedPoint, QmgVector3d(5.99, 0.5, 1.0), 1e-9, "surface point kept");
}

TEST_F(ProjectPointCloud, TrianglesOnlyAndTessellationOnlyRuns) {
  QmProjectPointCloudManager* exact = Manager(true);
  QmProjectPointCloudManager* mesh = Manager(false);
  ASSERT_NE(exact, nullptr);
  ASSERT_NE(mesh, nullptr);
  const QmgVector3d points[] = {{5.3, 0.4, 1.25}, {0.0, 5.0 + 1.3 * 0.6, 1.3 * 0.8}};
  // Triangles only: every record is final, without chains or exact data;
  // its distance is the distance to the mesh.
  std::vector<QmProjectPointCloudResult> results;
  ASSERT_EQ(exact->Project(points, 2, nullptr, 2, 0.05, 0.0, false, 0.0, true, results), 0u);
  for (const QmProjectPointCloudResult& r : results) {
    EXPECT_EQ(r.m_bFinal, 1);
    EXPECT_EQ(r.m_bInsideFace, 0);
    EXPECT_EQ(r.m_pNext, nullptr);
  }
  EXPECT_NEAR(results[0].m_dDistance, 0.25, 1e-6);
  EXPECT_NEAR(results[1].m_dDistance, 0.3, 0.01);
  // Without B-rep faces every projection counts as inside its face, at the
  // mesh's distance.
  ASSERT_EQ(mesh->Project(points, 2, nullptr, 3, 0.05, 0.0, false, 0.0, false, results), 0u);
  for (const QmProjectPointCloudResult& r : results) {
    EXPECT_EQ(r.m_bFinal, 1);
    EXPECT_EQ(r.m_bInsideFace, 1);
    EXPECT_EQ(r.m_bOnEdge, 0);
  }
  EXPECT_EQ(results[0].m_uiItem, 0u);
  EXPECT_EQ(results[1].m_uiItem, 2u);
  EXPECT_NEAR(results[0].m_dDistance, 0.25, 1e-6);
  EXPECT_NEAR(results[1].m_dDistance, 0.3, 0.01);
}

TEST_F(ProjectPointCloud, CallsWithoutWork) {
  QmProjectPointCloudManager* manager = Manager(false);
  ASSERT_NE(manager, nullptr);
  std::vector<QmProjectPointCloudResult> results(3);
  EXPECT_EQ(manager->Project(nullptr, 0, nullptr, 4, 0.05, 0.0, false, 0.0, false, results), 0u);
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(manager->Project(nullptr, 2, nullptr, 4, 0.05, 0.0, false, 0.0, false, results), 200u);
  QmProjectPointCloudManager unready;
  const QmgVector3d p(0.0, 0.0, 0.0);
  EXPECT_EQ(unready.Project(&p, 1, nullptr, 1, 0.05, 0.0, false, 0.0, false, results), 0xFFFFFFFFu);
}

// A point that is not finite lies nearest to no face: its record names no
// item or face, and the call says that some points were not projected;
// the finite points beside it are projected as ever (1 above the cube's
// top), in triangle and in exact mode.
TEST_F(ProjectPointCloud, PointsThatAreNotFiniteGetNoFaceAndAStatus) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  const QmgVector3d bad[] = {{nan, 0.5, 2.0}, {5.5, 0.5, inf}, {5.5, -inf, 0.5}, {nan, nan, nan}};
  for (const bool trianglesOnly : {true, false})
    for (const QmgVector3d& b : bad) {
      SCOPED_TRACE(std::string(trianglesOnly ? "triangles " : "exact ") + std::to_string(b.m_dX) + " " +
                   std::to_string(b.m_dY) + " " + std::to_string(b.m_dZ));
      QmProjectPointCloudManager* manager = Manager(true);
      ASSERT_NE(manager, nullptr);
      const QmgVector3d points[] = {{5.5, 0.5, 2.0}, b, {5.5, 0.5, 2.0}};
      std::vector<QmProjectPointCloudResult> results;
      EXPECT_EQ(manager->Project(points, 3, nullptr, 2, 0.05, 0.0, false, 0.0, trianglesOnly, results), 0xFFFFFFFEu);
      ASSERT_EQ(results.size(), 3u);
      EXPECT_EQ(results[1].m_uiItem, 0xFFFFFFFFu);
      EXPECT_EQ(results[1].m_uiLocalFace, 0xFFFFFFFFu);
      EXPECT_EQ(results[1].m_uiGlobalFace, 0xFFFFFFFFu);
      EXPECT_EQ(results[1].m_dDistance, DBL_MAX);
      EXPECT_EQ(results[1].m_pNext, nullptr);
      for (const uint32_t k : {0u, 2u}) {
        EXPECT_EQ(results[k].m_uiItem, 0u);
        EXPECT_NEAR(results[k].m_dDistance, 1.0, 1e-9);
      }
    }
}

TEST_F(ProjectPointCloud, OrientationPrefersTheFaceTheNormalFaces) {
  QmProjectPointCloudManager* manager = Manager(true);
  ASSERT_NE(manager, nullptr);
  // Inside the cube, 0.1 above its bottom, facing up: the top face (0.9
  // away) faces the point's normal, the bottom does not.
  const QmgVector3d point(5.5, 0.5, 0.1), normal(0.0, 0.0, 1.0);
  std::vector<QmProjectPointCloudResult> results;
  ASSERT_EQ(manager->Project(&point, 1, &normal, 2, 0.05, 0.0, true, 2.0, false, results), 0u);
  EXPECT_NEAR(results[0].m_dDistance, 0.9, 1e-6);
  EXPECT_NEAR(results[0].m_projectedPoint.m_dZ, 1.0, 1e-6);
  EXPECT_GT(results[0].m_dSide, 0.0);
  // Without orientation the nearest face wins; the normal is not read.
  ASSERT_EQ(manager->Project(&point, 1, &normal, 2, 0.05, 0.0, false, 2.0, false, results), 0u);
  EXPECT_NEAR(results[0].m_dDistance, 0.1, 1e-6);
  EXPECT_NEAR(results[0].m_projectedPoint.m_dZ, 0.0, 1e-6);
  EXPECT_EQ(results[0].m_bHasNormal, 0);
}

TEST_F(ProjectPointCloud, AStopRequestEndsTheRunWithoutLeavingChains) {
  QmProjectPointCloudManager* manager = Manager(true);
  ASSERT_NE(manager, nullptr);
  const QmgVector3d points[] = {{6.3, 0.5, 1.4}, {5.5, 0.5, 0.5}};
  std::vector<QmProjectPointCloudResult> results;
  uint32_t stop = 1;
  g_PrintFunctions.m_stopFlag = &stop;
  EXPECT_EQ(manager->Project(points, 2, nullptr, 2, 0.05, 0.0, false, 0.0, false, results), 300u);
  for (const QmProjectPointCloudResult& r : results) {
    EXPECT_EQ(r.m_pNext, nullptr);
    EXPECT_EQ(r.m_uiPointIndex, 0xFFFFFFFFu);  // not written
  }
  std::unique_ptr<QmProjectPointCloudManager> other;
  EXPECT_EQ(QmProjectPointCloudManager::Create({m_models[0].Get()}, {}, false, nullptr, other), 300u);
  EXPECT_EQ(other, nullptr);
  stop = 0;
  EXPECT_EQ(manager->Project(points, 2, nullptr, 2, 0.05, 0.0, false, 0.0, false, results), 0u);
  EXPECT_NEAR(results[1].m_dDistance, 0.5, 1e-6);
}

TEST_F(ProjectPointCloud, AnOffsetMeasuresErrorsFromTheExpectedDistance) {
  QmProjectPointCloudManager* manager = Manager(true);
  ASSERT_NE(manager, nullptr);
  // 0.25 above the cube's top, 0.3 beside its side x = 6: with an
  // expected distance of 0.3 the side face fits better.
  const QmgVector3d point(6.3, 0.5, 0.75);
  std::vector<QmProjectPointCloudResult> results;
  ASSERT_EQ(manager->Project(&point, 1, nullptr, 1, 0.05, 0.3, false, 0.0, false, results), 0u);
  EXPECT_NEAR(results[0].m_dDistance, 0.3, 1e-6);
  EXPECT_NEAR(results[0].m_projectedPoint.m_dX, 6.0, 1e-6);
  EXPECT_NEAR(results[0].GetDistanceError(), 0.0, 1e-6);
}

TEST_F(ProjectPointCloud, ProgressRangesLeaveTheAnswers) {
  TProgress top(nullptr, 100, 0);
  std::unique_ptr<QmProjectPointCloudManager> m;
  ASSERT_EQ(QmProjectPointCloudManager::Create({m_models[0].Get()}, {}, true, &top, m), 0u);
  m->SetProgress(&top);
  const QmgVector3d point(0.3, 0.4, 1.25);
  std::vector<QmProjectPointCloudResult> results;
  ASSERT_EQ(m->Project(&point, 1, nullptr, 1, 0.05, 0.0, false, 0.0, false, results), 0u);
  EXPECT_NEAR(results[0].m_dDistance, 0.25, 1e-9);
  m->SetProgress(nullptr);
}

TEST_F(ProjectPointCloud, EdgesWithoutCurvesAreProjectedThroughTheirUVCurves) {
  // A cube whose edges lost their 3D curves: the boundary-edge pass builds
  // the curves from the co-edges' UV curves on the faces' surfaces.
  QmCstPtr<QmBrepModel> cube(new QmBrepModel);
  cube->SetBrepData(CreateSampleUnitCube());
  QmTArray<QmFace*> faces;
  ASSERT_EQ(cube->GetBrepData()->GetFaces(faces, nullptr), 0u);
  for (uint32_t f = 0; f < faces.GetCount(); ++f) {
    QmTArray<QmCoEdge*> coEdges;
    ASSERT_EQ(faces[f]->GetCoEdgePointers(coEdges), 0u);
    for (uint32_t k = 0; k < coEdges.GetCount(); ++k)
      if (coEdges[k]->GetEdge() != nullptr) coEdges[k]->GetEdge()->SetCurve(nullptr);
  }
  std::unique_ptr<QmProjectPointCloudManager> m;
  ASSERT_EQ(QmProjectPointCloudManager::Create({cube.Get()}, {}, true, nullptr, m), 0u);
  // Beside the top face and the side x = 1: the nearest point is on their
  // common edge.
  const QmgVector3d point(1.3, 0.5, 1.4);
  std::vector<QmProjectPointCloudResult> results;
  ASSERT_EQ(m->Project(&point, 1, nullptr, 1, 0.05, 0.0, false, 0.0, false, results), 0u);
  EXPECT_EQ(results[0].m_bOnEdge, 1);
  EXPECT_NE(results[0].m_uiEdge, 0xFFFFFFFFu);
  EXPECT_NEAR(results[0].m_dDistance, 0.5, 1e-6);
  ExpectNear(results[0].m_projectedPoint, QmgVector3d(1.0, 0.5, 1.0), 1e-6, "edge point");
}

TEST_F(ProjectPointCloud, AMeshWithoutBrepTakesPartInAnExactRun) {
  // A poly B-rep cube of side 100 at the origin without texture
  // coordinates, beside the B-rep sphere moved to x = 200.
  QmCstPtr<Qm3DTessData> mesh;
  Qm3DTessData::MakeSampleCube(mesh, false, kQmTessTriangle, 0xFFFF, false);
  QmCstPtr<QmPolyBrepModel> poly(new QmPolyBrepModel);
  ASSERT_EQ(poly->SetTessellation(mesh.Get()), 0u);
  std::vector<QmMatrix> placements(2);
  placements[1][12] = 200.0;
  std::unique_ptr<QmProjectPointCloudManager> m;
  ASSERT_EQ(QmProjectPointCloudManager::Create({poly.Get(), m_models[2].Get()}, placements, true, nullptr, m), 0u);
  const uint32_t faces = m->GetFaceCount();
  ASSERT_GE(faces, 2u);
  for (uint32_t f = 0; f + 1 < faces; ++f) EXPECT_EQ(m->GetFaces()[f], nullptr) << f;
  EXPECT_NE(m->GetFaces()[faces - 1], nullptr);
  const QmgVector3d points[] = {{0.0, 0.0, 60.0}, {200.0, 0.0, 1.5}};
  std::vector<QmProjectPointCloudResult> results;
  ASSERT_EQ(m->Project(points, 2, nullptr, 2, 0.05, 0.0, false, 0.0, false, results), 0u);
  EXPECT_EQ(results[0].m_uiItem, 0u);
  EXPECT_EQ(results[0].m_bInsideFace, 1);
  EXPECT_NEAR(results[0].m_dDistance, 10.0, 1e-4);
  EXPECT_EQ(results[1].m_uiItem, 1u);
  EXPECT_NEAR(results[1].m_dDistance, 0.5, 1e-6);
}

TEST_F(ProjectPointCloud, TiesGoToTheLowerItem) {
  // Two copies of the cube in the same place: every point lies as far from
  // both, and the first item wins, in the triangle search and exactly.
  QmCstPtr<QmBrepModel> twin(new QmBrepModel);
  twin->SetBrepData(CreateSampleUnitCube());
  std::unique_ptr<QmProjectPointCloudManager> m;
  ASSERT_EQ(QmProjectPointCloudManager::Create({twin.Get(), m_models[0].Get()}, {}, true, nullptr, m), 0u);
  const QmgVector3d points[] = {{0.3, 0.4, 1.25}, {1.3, 0.5, 1.4}, {0.5, 0.5, 0.4}};
  for (const bool trianglesOnly : {true, false}) {
    std::vector<QmProjectPointCloudResult> results;
    ASSERT_EQ(m->Project(points, 3, nullptr, 3, 0.05, 0.0, false, 0.0, trianglesOnly, results), 0u);
    for (const QmProjectPointCloudResult& r : results) {
      EXPECT_EQ(r.m_uiItem, 0u) << trianglesOnly;
      EXPECT_LT(r.m_uiGlobalFace, 6u) << trianglesOnly;
    }
    EXPECT_NEAR(results[0].m_dDistance, 0.25, 1e-6);
    EXPECT_NEAR(results[1].m_dDistance, 0.5, 1e-6);
    EXPECT_NEAR(results[2].m_dDistance, 0.4, 1e-6);
  }
}

TEST_F(ProjectPointCloud, PointsNearAPoleFindTheirFootRatherThanThePole) {
  // Near the sphere's axis, inside and outside: started from a polar
  // triangle whose meridian leads away from the foot, the projection would
  // stop at the pole, where the parameters collapse.
  std::unique_ptr<QmProjectPointCloudManager> m;
  ASSERT_EQ(QmProjectPointCloudManager::Create({m_models[2].Get()}, {}, true, nullptr, m), 0u);
  const QmgVector3d points[] = {{-0.000357135, -0.000257165, 0.52751},
                                {-0.00580754839, 0.00358442152, -0.490976273},
                                {-0.00172208109, 0.00111833439, -0.89744592},
                                {0.004, -0.003, 1.3},
                                // On the axis the pole is the foot.
                                {0.0, 0.0, -1.5}};
  std::vector<QmProjectPointCloudResult> results;
  ASSERT_EQ(m->Project(points, 5, nullptr, 1, 0.01, 0.0, false, 0.0, false, results), 0u);
  for (size_t i = 0; i < results.size(); ++i) {
    const QmgVector3d& p = points[i];
    const double radius = std::sqrt(p.m_dX * p.m_dX + p.m_dY * p.m_dY + p.m_dZ * p.m_dZ);
    EXPECT_NEAR(results[i].m_dDistance, std::fabs(radius - 1.0), 1e-9) << i;
    ExpectNear(results[i].m_projectedPoint, QmgVector3d(p.m_dX / radius, p.m_dY / radius, p.m_dZ / radius), 1e-8,
               "foot");
  }
}

TEST(ProjectPointCloudThreads, NeverMoreThreadsThanPoints) {
  EXPECT_EQ(PointCloudThreadCount(0, 5), 1u);
  EXPECT_EQ(PointCloudThreadCount(1, 0), 1u);
  EXPECT_LE(PointCloudThreadCount(8, 3), 3u);
  EXPECT_GE(PointCloudThreadCount(8, 3), 1u);
}

}  // namespace
