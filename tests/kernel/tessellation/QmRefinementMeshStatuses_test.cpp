// What the refinement mesh and the B-rep model answer when a request cannot
// be met: a face that cannot be meshed keeps its place with an empty record
// and is counted, a standard mesh that strays beyond the chord height is
// reported, and the model passes both on as a status with the count of the
// faces left out, keeping what was meshed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "PoleCapSamples.h"
#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "representation/QmBrepModel.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmFaceTriangleCorners.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmProductTessellation.h"
#include "tessellation/anytessdata/QmAnyTessData.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellationi/TessellatorTestSupport.h"
#include "tessellation/QmRefinementMesh.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmTessDeviation.h"
#include "topology/QmBrepData.h"
#include "topology/QmConnex.h"
#include "topology/QmFace.h"
#include "topology/QmShell.h"

namespace {

size_t TrianglesOf(const QmTessData* record) {
  const auto* face = dynamic_cast<const QmSolidFaceTessData*>(record);
  return face == nullptr ? 0 : CollectFaceTriangleCorners(*face).size();
}

// The unit cube with face 2 of its shell stripped of its surface.
QmBrepData* CubeWithoutSurfaceOnFace2() {
  QmBrepData* body = CreateSampleUnitCube();
  body->GetConnexArray().m_pData[0]->GetShell(0)->GetFace(2)->SetSurface(nullptr);
  return body;
}

TEST(QmRefinementMeshStatuses, AFaceItCannotMeshIsReportedAndKeepsItsPlace) {
  {
    SCOPED_TRACE("run directly");
    QmCstPtr<QmBrepData> body(CubeWithoutSurfaceOnFace2());
    QmCstPtr<QmNormalizedPoolOfPoints> pool(new QmNormalizedPoolOfPoints);
    QmCstPtr<QmArrayOfTessData> faces(new QmArrayOfTessData);
    QmRefinementMesh mesh;
    ASSERT_EQ(mesh.Prepare(body.Get(), pool.Get(), 0.01, 0.7, 10.0, QmGraphicParameters()), 0u);
    EXPECT_EQ(mesh.TessellateEdges(), 0u);
    EXPECT_NE(mesh.PrepareFaces(), 0u);
    EXPECT_NE(mesh.TessellateFaces(*faces, nullptr), 0u);
    EXPECT_EQ(mesh.GetFacesLeftOut(), 1u);
    ASSERT_EQ(faces->GetCount(), 6u);
    for (uint32_t f = 0; f < 6; ++f) {
      SCOPED_TRACE("face " + std::to_string(f));
      if (f == 2)
        EXPECT_EQ(TrianglesOf(faces->GetAt(f)), 0u);
      else
        EXPECT_GT(TrianglesOf(faces->GetAt(f)), 0u);
    }
  }
  {
    SCOPED_TRACE("through the model");
    QmCstPtr<QmBrepData> body(CubeWithoutSurfaceOnFace2());
    QmBrepModel* made = nullptr;
    ASSERT_EQ(QmBrepModel::Create(body.Get(), 0, made), 0u);
    QmCstPtr<QmBrepModel> model(made);
    QmTessellationRequest request;
    request.m_oParameters.m_uiFlags |= kQmTessFlagRefinementMesh;
    request.m_oParameters.m_dChordHeight = 0.01;
    EXPECT_EQ(model->TessellateBody(request, nullptr), kQmTessRequestUnmet);
    EXPECT_EQ(request.m_oParameters.m_uiFacesLeftOut, 1u);
    const QmArrayOfTessData* faces = request.m_oParameters.GetFaceTessellations();
    ASSERT_NE(faces, nullptr);
    ASSERT_EQ(faces->GetCount(), 6u);
    EXPECT_EQ(TrianglesOf(faces->GetAt(2)), 0u);
    EXPECT_GT(TrianglesOf(faces->GetAt(3)), 0u);
    // What was meshed is kept.
    ASSERT_NE(model->GetTessellation(), nullptr);
  }
}

// The standard mesh a face falls back on is measured: a face forced to the
// standard tessellator is met to the chord height or reported. The rows: the
// sample torus at chord heights the standard mesh keeps, and a thin ring
// (major radius 10000, minor radius 1) whose outer half the standard mesh,
// at its bound of segments round the axis, leaves about 1.4 times the chord
// off the surface.
TEST(QmRefinementMeshStatuses, AStandardMeshIsMetOrReported) {
  struct Row {
    const char* name;
    std::function<QmBrepData*()> make;
    double chord;
    bool strays;  // the standard mesh is known to stray beyond the chord
  };
  const Row rows[] = {{"sample torus", [] { return CreateSampleTorus(); }, 0.02, false},
                      {"sample torus", [] { return CreateSampleTorus(); }, 0.002, false},
                      {"thin ring", [] { return MakeTorusHalves(true, true, 10000.0, 1.0); }, 0.05, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.name << " at " << row.chord);
    const double chord = row.chord;
    QmCstPtr<QmBrepData> body(row.make());
    ASSERT_NE(body.Get(), nullptr);
    QmRefinementMesh mesh;
    QmCstPtr<QmNormalizedPoolOfPoints> pool(new QmNormalizedPoolOfPoints);
    QmCstPtr<QmArrayOfTessData> faces(new QmArrayOfTessData);
    const uint32_t faceCount = body->CountFaces();
    for (uint32_t f = 0; f < faceCount; ++f) mesh.ForceStandardMesh(body->GetFace(f, nullptr, nullptr));
    ASSERT_EQ(mesh.Prepare(body.Get(), pool.Get(), chord, 0.7, 10.0, QmGraphicParameters()), 0u);
    mesh.TessellateEdges();
    EXPECT_EQ(mesh.PrepareFaces(), 0u);
    const uint32_t status = mesh.TessellateFaces(*faces, nullptr);
    ASSERT_EQ(faces->GetCount(), faceCount);
    double largest = 0.0;
    for (uint32_t f = 0; f < faceCount; ++f) {
      auto* tess = dynamic_cast<QmSolidFaceTessData*>(faces->GetAt(f));
      ASSERT_NE(tess, nullptr);
      EXPECT_GT(TrianglesOf(tess), 0u);
      QmTessDeviation deviation;
      ASSERT_EQ(QmMeasureTessDeviation(*tess, *body->GetFace(f, nullptr, nullptr)->GetSurface(), body->GetScale(),
                                       deviation),
                0u);
      largest = std::max(largest, deviation.m_dLargest);
    }
    EXPECT_EQ(largest > 1.2 * chord, row.strays) << largest;
    if (largest > 1.01 * chord) {
      EXPECT_NE(status, 0u) << largest;
    } else {
      EXPECT_EQ(status, 0u) << largest;
    }
  }
}

// Requests through the model that cannot give triangles end with a status;
// a request that can is met to its chord height, whatever the absolute
// chord height says.
TEST(QmRefinementMeshStatuses, RequestsTheModelCannotMeshEndWithAStatus) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    const char* name;
    double chord;     // the request's chord height (0: derived from the box)
    double absolute;  // its absolute chord height
    bool absoluteFlag;
  };
  const Row rows[] = {{"absolute chord 1e-9", 0.0, 1e-9, true},
                      {"absolute chord NaN", 0.0, nan, true},
                      {"chord NaN", nan, 0.5, false},
                      {"chord 0.01 with the default absolute chord", 0.01, 0.5, false},
                      {"chord 0.001 with the default absolute chord", 0.001, 0.5, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QmCstPtr<QmBrepData> body(CreateSampleSphere());
    QmBrepModel* made = nullptr;
    ASSERT_EQ(QmBrepModel::Create(body.Get(), 0, made), 0u);
    QmCstPtr<QmBrepModel> model(made);
    QmTessellationRequest request;
    QmGraphicParameters& p = request.m_oParameters;
    p.m_uiFlags |= kQmTessFlagRefinementMesh;
    if (row.absoluteFlag) p.m_uiFlags |= kQmTessFlagAbsoluteChord;
    p.m_dChordHeight = row.chord;
    p.m_dAbsoluteChordHeight = row.absolute;
    const uint32_t status = model->TessellateBody(request, nullptr);
    const QmArrayOfTessData* faces = p.GetFaceTessellations();
    size_t triangles = 0;
    for (uint32_t f = 0; faces != nullptr && f < faces->GetCount(); ++f) triangles += TrianglesOf(faces->GetAt(f));
    if (status == 0) {
      EXPECT_GT(triangles, 0u);
      EXPECT_EQ(p.m_uiFacesLeftOut, 0u);
      // Met: every face within the chord height the request worked to.
      QmFace* face = body->GetConnexArray().m_pData[0]->GetShell(0)->GetFace(0);
      ASSERT_EQ(faces->GetCount(), 1u);
      QmTessDeviation deviation;
      ASSERT_EQ(QmMeasureTessDeviation(*static_cast<const QmSolidFaceTessData*>(faces->GetAt(0)),
                                       *face->GetSurface(), model->GetScale(), deviation),
                0u);
      // A chord height below the tessellators' granularity is raised to ten
      // times the granularity: that is the height the mesh answers to.
      const double granularity = 10.0 * TessellatorSettings().m_dGranularity * model->GetScale();
      EXPECT_LE(deviation.m_dLargest, 1.01 * std::max(p.m_dChordHeight, granularity));
    }
    if (triangles == 0) {
      EXPECT_NE(status, 0u);
    }
  }
}

// A request is met or reported unmet: a model holding the mesh its job made
// (as a read makes one) meshes a finer request anew instead of handing that
// mesh back, answers the same request again from what it made, and after
// its tessellation is removed meshes again.
TEST(QmRefinementMeshStatuses, ARequestIsMetNotAnsweredByAnOlderMesh) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  QmCstPtr<QmBrepData> body(CreateSampleCylinder());
  QmBrepModel* made = nullptr;
  ASSERT_EQ(QmBrepModel::Create(body.Get(), 0, made), 0u);
  QmCstPtr<QmBrepModel> model(made);
  QmProductTessellation job;
  ASSERT_EQ(model->Tessellate(1, job), 0u);
  ASSERT_NE(model->GetStoredTessellation(), nullptr);
  const uint32_t stored = model->GetStoredTessellation()->GetNumberOfTriangles();
  auto trianglesOf = [](const QmBrepModel& m) {
    const auto* tess = dynamic_cast<const Qm3DTessData*>(m.GetTessellation());
    return tess == nullptr ? 0u : tess->GetNumberOfTriangles();
  };
  for (const uint32_t flags : {0u, kQmTessFlagRefinementMesh}) {
    SCOPED_TRACE(flags);
    QmTessellationRequest fine;
    fine.m_oParameters.m_dChordHeight = 0.001;
    fine.m_oParameters.m_uiFlags |= flags;
    ASSERT_EQ(model->ConvertTessellation(fine), 0u);
    const uint32_t triangles = trianglesOf(*model);
    EXPECT_GT(triangles, stored);
    const QmBaseTessData* first = model->GetTessellation();
    QmTessellationRequest again;
    again.m_oParameters.m_dChordHeight = 0.001;
    again.m_oParameters.m_uiFlags |= flags;
    EXPECT_EQ(model->ConvertTessellation(again), 0u);
    EXPECT_EQ(model->GetTessellation(), first);
    ASSERT_EQ(model->RemoveTessellation(true), 0u);
    EXPECT_EQ(model->ConvertTessellation(again), 0u);
    EXPECT_EQ(trianglesOf(*model), triangles);
  }
}

}  // namespace
