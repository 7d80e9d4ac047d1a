// Requests the standard tessellator cannot honour, through the B-rep model:
// each ends in a status, or in a mesh of finite points and a bounded count
// whose faces all have triangles, or whose skipped faces the face-skip
// status reports. None gives status 0 with faces left unmeshed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "../PoleCapSamples.h"
#include "TessellatorTestSupport.h"
#include "representation/QmBrepModel.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmFaceTriangleCorners.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmProductTessellation.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmTessDeviation.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"

namespace {

TEST(BadTessellationRequests, EndInAStatusOrAMeshOfEveryFace) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Request {
    const char* what;
    double chord;
    double angle;
  };
  const Request requests[] = {{"angle 0", 0.05, 0.0},       {"angle -40", 0.05, -40.0},
                              {"angle 720", 0.05, 720.0},   {"chord and angle -inf", -inf, -inf},
                              {"chord nan", nan, 40.0},     {"angle nan", 0.05, nan},
                              {"chord 1e300", 1e300, 40.0}, {"angle 1e-300", 0.05, 1e-300}};
  struct Body {
    const char* name;
    std::function<QmBrepData*()> make;
  };
  const Body bodies[] = {{"sphere", [] { return CreateSampleSphere(); }},
                         {"torus", [] { return CreateSampleTorus(); }},
                         {"sphere zones", [] { return MakeSphereZones({30.0, -30.0}, {true, true, true}); }},
                         {"cylinder", [] { return CreateSampleCylinder(); }}};
  for (const Body& b : bodies)
    for (const Request& r : requests) {
      SCOPED_TRACE(std::string(b.name) + ", " + r.what);
      QmCstPtr<QmBrepData> body(b.make());
      ASSERT_NE(body.Get(), nullptr);
      QmBrepModel* made = nullptr;
      ASSERT_EQ(QmBrepModel::Create(body.Get(), 0, made), 0u);
      QmCstPtr<QmBrepModel> model(made);
      QmTessellationRequest request;
      request.m_oParameters.m_dChordHeight = r.chord;
      request.m_oParameters.m_dAngle = r.angle;
      const uint32_t status = model->TessellateBody(request, nullptr);
      if (status != 0) continue;
      const QmArrayOfTessData* faces = request.m_oParameters.GetFaceTessellations();
      ASSERT_NE(faces, nullptr);
      uint32_t unmeshed = 0;
      size_t triangles = 0;
      for (uint32_t i = 0; i < body->CountFaces(); ++i) {
        const QmTessData* record = i < faces->GetCount() ? faces->GetAt(i) : nullptr;
        if (record == nullptr || !record->IsKindOf(qm::ident::QmSolidFaceTessData::id)) {
          ++unmeshed;
          continue;
        }
        const auto& face = *static_cast<const QmSolidFaceTessData*>(record);
        const size_t n = CollectFaceTriangleCorners(face).size();
        if (n == 0) ++unmeshed;
        triangles += n;
        const QmTArray<float>& xyz = *face.GetPoolOfPoints()->GetCoordinates();
        for (uint32_t k = 0; k < xyz.GetCount(); ++k) ASSERT_TRUE(std::isfinite(xyz[k])) << "coordinate " << k;
      }
      EXPECT_LT(triangles, 5000000u);
      if (unmeshed != 0) {
        EXPECT_NE(request.m_oParameters.m_uiFaceSkipStatus, 0u) << unmeshed << " faces unmeshed";
      }
    }
}

}  // namespace

namespace {

// A body its consistency check refuses (a face turned inward, a co-edge
// reversed) is meshed but never reported as met, whether meshed alone or
// through a product-tessellation job: the status says the request was not
// met and the mesh stays for the caller. Unknown face
// orientations, which the meshing works out, and a sound body answer 0.
TEST(BadTessellationRequests, AnInconsistentBodyIsMeshedButNotReportedAsMet) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  struct Case {
    const char* name;
    std::function<void(QmBrepData&)> breakIt;
    bool refused;
  };
  auto firstShell = [](QmBrepData& body) -> QmShell& { return *body.m_aConnexes.m_pData[0]->m_aShells.m_pData[0]; };
  const Case cases[] = {
      {"sound", [](QmBrepData&) {}, false},
      {"a face turned inward",
       [&](QmBrepData& body) {
         QmShell& shell = firstShell(body);
         shell.m_aFaceOrientations[2] = static_cast<uint8_t>(1 - shell.m_aFaceOrientations[2]);
       },
       true},
      {"a reversed co-edge",
       [](QmBrepData& body) {
         QmCoEdge* coEdge = body.GetFace(1, nullptr, nullptr)->GetLoop(0)->GetCoEdge(2);
         coEdge->SetOrientation(static_cast<uint8_t>(1 - coEdge->GetOrientation()));
       },
       true},
      {"an unknown face orientation", [&](QmBrepData& body) { firstShell(body).m_aFaceOrientations[3] = 2; }, false},
      // A face laid against its surface faces the other way: turned in its
      // shell as well it is the sound cube again, alone it faces inward.
      {"a face laid against its surface, turned in its shell",
       [&](QmBrepData& body) {
         QmShell& shell = firstShell(body);
         shell.GetFace(2)->SetSurfaceSense(0);
         shell.m_aFaceOrientations[2] = static_cast<uint8_t>(1 - shell.m_aFaceOrientations[2]);
       },
       false},
      {"a face laid against its surface alone", [&](QmBrepData& body) { firstShell(body).GetFace(2)->SetSurfaceSense(0); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
    ASSERT_NE(body.Get(), nullptr);
    c.breakIt(*body);
    const bool unknown = std::string(c.name) == "an unknown face orientation";
    EXPECT_EQ(body->CheckConsistency(0, nullptr) != 0, c.refused || unknown);
    QmBrepModel* made = nullptr;
    ASSERT_EQ(QmBrepModel::Create(body.Get(), 0, made), 0u);
    QmCstPtr<QmBrepModel> model(made);
    QmTessellationRequest request;
    request.m_oParameters.m_dChordHeight = 0.01;
    EXPECT_EQ(model->TessellateBody(request, nullptr), c.refused ? kQmTessRequestUnmet : 0u);
    EXPECT_EQ(request.m_oParameters.m_uiFacesLeftOut, 0u);
    ASSERT_NE(model->GetTessellation(), nullptr);
    // The same request again answers as the first did.
    EXPECT_EQ(model->TessellateBody(request, nullptr), c.refused ? kQmTessRequestUnmet : 0u);
    // A product-tessellation job answers the same, its stored form made
    // and handed to the job.
    QmBrepModel* again = nullptr;
    ASSERT_EQ(QmBrepModel::Create(body.Get(), 0, again), 0u);
    QmCstPtr<QmBrepModel> jobModel(again);
    QmCstPtr<QmProductTessellation> job(new QmProductTessellation);
    job->m_oSettings.m_oParameters.m_uiFlags = 1;
    job->m_oSettings.m_oParameters.m_dChordHeight = 0.01;
    EXPECT_EQ(jobModel->Tessellate(1, *job), c.refused ? kQmTessRequestUnmet : 0u);
    EXPECT_NE(jobModel->GetStoredTessellation(), nullptr);
    EXPECT_EQ(job->m_aEntities.m_uiCount, 1u);
  }
}

// Physical properties from a mesh short of the request: a sound cube meshed
// at a raised chord height (a given height below a millionth of its size) is still
// closed and faces out, so it gives its area and volume and the answer
// says the request was not met; a cube with a face turned inward is
// refused whatever the height (its volume would be wrong).
TEST(BadTessellationRequests, PropertiesComeFromACoarserMeshButNotFromAWrongOne) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const struct {
    const char* what;
    bool turned;
    double chord;
    uint32_t status;
  } cases[] = {
      {"sound, a height the tessellator meets", false, 0.01, 0},
      {"sound, a height below the granularity, which follows it", false, 0.0004, 0},
      {"sound, a height below a millionth of its size", false, 1e-7, kQmTessRequestUnmet},
      {"a face turned inward", true, 0.01, 0xFFFFFFFFu},
      {"a face turned inward, a height below a millionth of its size", true, 1e-7, 0xFFFFFFFFu},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
    ASSERT_NE(body.Get(), nullptr);
    if (c.turned) {
      QmShell& shell = *body->m_aConnexes.m_pData[0]->m_aShells.m_pData[0];
      shell.m_aFaceOrientations[2] = static_cast<uint8_t>(1 - shell.m_aFaceOrientations[2]);
    }
    QmBrepModel* made = nullptr;
    ASSERT_EQ(QmBrepModel::Create(body.Get(), 0, made), 0u);
    QmCstPtr<QmBrepModel> model(made);
    QmTessellationRequest request;
    request.m_oParameters.m_dChordHeight = c.chord;
    const double scale[3] = {1.0, 1.0, 1.0};
    double volumeCentre[3] = {}, surfaceCentre[3] = {}, surfaceInertia[6] = {}, volumeInertia[6] = {};
    double area = 0.0, volume = 0.0;
    uint8_t closed = 0;
    uint32_t count = 0;
    EXPECT_EQ(model->ComputeTessellationPhysicalProperties(scale, volumeCentre, surfaceCentre, &area, &volume, &closed,
                                                           surfaceInertia, volumeInertia, 0.99, &count, &request),
              c.status);
    if (c.status == 0xFFFFFFFFu) continue;
    EXPECT_NEAR(area, 6.0, 1e-5);
    EXPECT_NEAR(volume, 1.0, 1e-5);
    EXPECT_EQ(closed, 1u);
    EXPECT_GE(count, 12u);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(volumeCentre[k], 0.5, 1e-5) << "axis " << k;
  }
}

}  // namespace

namespace {

// The iterative grid splits no cell whose sides are below the body's
// tolerance where that is above the chord height: the mesh is kept, but a
// body whose triangles then lie beyond the chord height answers that the
// request was not met, alone and through a product-tessellation job, and
// one whose triangles meet the chord height answers 0. The tube's
// tolerance (0.0283) is above the chord height its box gives (0.0218),
// which the grid meets all the same; a hundredth of the tolerance is below
// what cells of the tolerance's size can meet; a chord height above the
// tolerance is met.
TEST(BadTessellationRequests, AnIterativeGridStoppedAtTheBodyToleranceIsNotReportedAsMet) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const tesstest::CorpusBodies corpus = tesstest::LoadCorpusBodies();
  QmCstPtr<QmBrepData> body;
  for (const tesstest::NamedBody& b : corpus.m_aBodies)
    if (b.m_sName == "tube_thick_lines.prc #8") body = b.m_pBody;
  ASSERT_TRUE(body);
  const double tolerance = body->GetTolerance();
  ASSERT_GT(tolerance, 0.0);
  struct Case {
    double chord;  // 0: from the body's box
    uint32_t status;
  };
  const Case cases[] = {{0.0, 0u}, {2.0 * tolerance, 0u}, {tolerance / 100.0, kQmTessRequestUnmet}};
  for (const Case& c : cases) {
    SCOPED_TRACE("chord " + std::to_string(c.chord));
    QmBrepModel* made = nullptr;
    ASSERT_EQ(QmBrepModel::Create(body.Get(), 0, made), 0u);
    QmCstPtr<QmBrepModel> model(made);
    QmTessellationRequest request;
    request.m_oParameters.m_dChordHeight = c.chord;
    request.m_oParameters.m_uiFlags |= kQmTessFlagIterativeAlt;
    EXPECT_EQ(model->TessellateBody(request, nullptr), c.status);
    const double chord = request.m_oParameters.m_dChordHeight;
    if (c.chord == 0.0) {
      EXPECT_LT(chord, tolerance);
    }
    EXPECT_EQ(request.m_oParameters.m_uiFacesLeftOut, 0u);
    EXPECT_EQ(request.m_oParameters.m_uiFaceSkipStatus, 0u);
    // Every face keeps its triangles; they stray beyond the chord height
    // exactly where the answer says so.
    const QmArrayOfTessData* faces = request.m_oParameters.GetFaceTessellations();
    ASSERT_NE(faces, nullptr);
    ASSERT_EQ(faces->GetCount(), body->CountFaces());
    double largest = 0.0;
    for (uint32_t i = 0; i < faces->GetCount(); ++i) {
      const QmTessData* record = faces->GetAt(i);
      ASSERT_TRUE(record != nullptr && record->IsKindOf(qm::ident::QmSolidFaceTessData::id)) << "face " << i;
      const auto& face = *static_cast<const QmSolidFaceTessData*>(record);
      EXPECT_FALSE(CollectFaceTriangleCorners(face).empty()) << "face " << i;
      QmTessDeviation deviation;
      ASSERT_EQ(QmMeasureTessDeviation(face, *body->GetFace(i, nullptr, nullptr)->GetSurface(), model->GetScale(),
                                       deviation),
                0u);
      largest = std::max(largest, deviation.m_dLargest);
    }
    EXPECT_EQ(largest > 1.01 * chord, c.status != 0) << "largest distance " << largest << ", chord " << chord;
    ASSERT_NE(model->GetTessellation(), nullptr);

    QmBrepModel* again = nullptr;
    ASSERT_EQ(QmBrepModel::Create(body.Get(), 0, again), 0u);
    QmCstPtr<QmBrepModel> jobModel(again);
    QmCstPtr<QmProductTessellation> job(new QmProductTessellation);
    job->m_oSettings.m_oParameters.m_uiFlags = 1 | kQmTessFlagIterativeAlt;
    job->m_oSettings.m_oParameters.m_dChordHeight = chord;
    EXPECT_EQ(jobModel->Tessellate(1, *job), c.status);
    EXPECT_NE(jobModel->GetStoredTessellation(), nullptr);
    EXPECT_EQ(job->m_aEntities.m_uiCount, 1u);
  }
}

}  // namespace

namespace {

// The distinct points of a face's triangles.
size_t FacePointCount(const QmTessData* record) {
  if (record == nullptr || !record->IsKindOf(qm::ident::QmSolidFaceTessData::id)) return 0;
  std::vector<uint32_t> points;
  for (const auto& t : CollectFaceTriangleCorners(*static_cast<const QmSolidFaceTessData*>(record)))
    points.insert(points.end(), t.begin(), t.end());
  std::sort(points.begin(), points.end());
  return static_cast<size_t>(std::unique(points.begin(), points.end()) - points.begin());
}

// A circle edge is cut into as many segments as the angle asks for, down to
// the smallest angle a request may give (it stopped at 1,024 segments, so
// that from 0.3 degree on the angle was not met though the call answered
// 0); where the chord height asks for more than a curve is ever cut into,
// the call answers that the request was not met, with the mesh made.
TEST(BadTessellationRequests, ACircleEdgeMeetsFineAnglesOrTheCallSaysItDoesNot) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  struct Case {
    const char* what;
    std::function<QmBrepData*()> make;
    double chord, angle;
    uint32_t status;
    size_t fewestCapPoints;  // on each planar face: the circle's points
  };
  const Case cases[] = {
      {"cylinder at 0.5 degree", [] { return CreateSampleCylinder(); }, 0.05, 0.5, 0u, 720},
      {"cylinder at 0.3 degree", [] { return CreateSampleCylinder(); }, 0.05, 0.3, 0u, 1200},
      {"cylinder at 0.2 degree", [] { return CreateSampleCylinder(); }, 0.05, 0.2, 0u, 1800},
      {"cylinder at 0.1 degree", [] { return CreateSampleCylinder(); }, 0.05, 0.1, 0u, 3600},
      // pi / sqrt(2 h / r) = 7025 segments for the chord height.
      {"tube of radius 10^4 at chord 10^-3", [] { return CreateSampleTube(1e4, 9e3, 1.0, false); }, 1e-3, 40.0,
       kQmTessRequestUnmet, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmCstPtr<QmBrepData> body(c.make());
    ASSERT_NE(body.Get(), nullptr);
    QmBrepModel* made = nullptr;
    ASSERT_EQ(QmBrepModel::Create(body.Get(), 0, made), 0u);
    QmCstPtr<QmBrepModel> model(made);
    QmTessellationRequest request;
    request.m_oParameters.m_dChordHeight = c.chord;
    request.m_oParameters.m_dAngle = c.angle;
    EXPECT_EQ(model->TessellateBody(request, nullptr), c.status);
    ASSERT_NE(model->GetTessellation(), nullptr);
    const QmArrayOfTessData* faces = request.m_oParameters.GetFaceTessellations();
    ASSERT_NE(faces, nullptr);
    uint32_t planes = 0;
    for (uint32_t i = 0; i < body->CountFaces(); ++i) {
      const QmFace* face = body->GetFace(i, nullptr, nullptr);
      if (face == nullptr || face->GetSurface()->GetType() != kQmgTypePlane) continue;
      ++planes;
      EXPECT_GE(FacePointCount(i < faces->GetCount() ? faces->GetAt(i) : nullptr), c.fewestCapPoints) << "face " << i;
    }
    EXPECT_GT(planes, 0u);
  }
}

}  // namespace
