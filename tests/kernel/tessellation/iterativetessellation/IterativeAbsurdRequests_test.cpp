// Requests far coarser than the body: a chord height above the torus's tube
// radius, an angle of 170 degrees, a chord height as large as the body's
// box. Each face either reports that it failed, or the body comes out as a
// valid coarse mesh: watertight by point index (every directed mesh edge
// once, and its reverse once: no open edge, no triangle drawn twice), no
// triangle turned over or degenerate. The last sphere rows are ordinary
// requests: the pole fans there once drew fins across the seam (each
// directed edge twice).
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "IterativeTessTestSupport.h"
#include "QmSampleBodies.h"
#include "representation/QmBrepModel.h"
#include "representation/QmTessellationRequest.h"

namespace {

TEST(IterativeAbsurdRequests, EachFaceFailsOrTheBodyIsAValidCoarseMesh) {
  struct Case {
    const char* name;
    QmBrepData* (*make)();
    double chordOverDiagonal;  // 0: chordAbsolute
    double chordAbsolute;
    double angleDegrees;  // the request's angle is in degrees
    uint32_t flags;  // 0x1000: on a grid
  };
  const Case cases[] = {
      {"torus chord 1.5 x tube radius", CreateSampleTorus, 0.0, 1.5, 40.0, 0x80},
      {"torus chord 3 x tube radius", CreateSampleTorus, 0.0, 3.0, 90.0, 0x80},
      {"torus chord 1.5 x tube radius, grid", CreateSampleTorus, 0.0, 1.5, 40.0, 0x1080},
      {"torus angle 170", CreateSampleTorus, 0.0, 0.5, 170.0, 0x80},
      {"torus angle 170, grid", CreateSampleTorus, 0.0, 0.5, 170.0, 0x1080},
      {"torus chord = diagonal", CreateSampleTorus, 1.0, 0.0, 40.0, 0x80},
      {"torus chord = diagonal, angle 170", CreateSampleTorus, 1.0, 0.0, 170.0, 0x80},
      {"torus chord = diagonal, grid", CreateSampleTorus, 1.0, 0.0, 40.0, 0x1080},
      {"sphere chord 1.5 x radius", CreateSampleSphere, 0.0, 1.5, 40.0, 0x80},
      {"sphere chord = diagonal", CreateSampleSphere, 1.0, 0.0, 40.0, 0x80},
      {"sphere chord = diagonal, angle 170", CreateSampleSphere, 1.0, 0.0, 170.0, 0x80},
      {"sphere chord = diagonal, grid", CreateSampleSphere, 1.0, 0.0, 40.0, 0x1080},
      {"sphere angle 170", CreateSampleSphere, 0.0, 0.3, 170.0, 0x80},
      {"sphere chord 0.05", CreateSampleSphere, 0.0, 0.05, 40.0, 0x80},
      {"sphere chord 0.3, grid", CreateSampleSphere, 0.0, 0.3, 40.0, 0x1080},
  };
  for (const Case& c : cases) {
    QmCstPtr<QmBrepData> body(c.make());
    ASSERT_TRUE(body) << c.name;
    const double chord = c.chordOverDiagonal > 0.0 ? c.chordOverDiagonal * itertest::BodyDiagonal(*body) : c.chordAbsolute;
    const itertest::Run r = itertest::Tessellate(*body, chord, c.angleDegrees, c.flags);
    bool failed = r.status != 0;
    for (uint32_t i = 0; i < r.faceStatus.GetCount(); ++i) failed = failed || r.faceStatus[i] != 0;
    if (failed) continue;  // reported: nothing claims a mesh
    const itertest::Measures m = itertest::Measure(r);
    EXPECT_GT(m.triangles, 0u) << c.name;
    EXPECT_EQ(m.outOfPool, 0u) << c.name;
    EXPECT_EQ(m.degenerate, 0u) << c.name;
    EXPECT_EQ(m.inverted, 0u) << c.name;
    const auto edges = itertest::DirectedEdges(r);
    int unpaired = 0;
    for (const auto& [e, count] : edges) {
      const auto back = edges.find({e.second, e.first});
      if (count != 1 || back == edges.end() || back->second != 1) ++unpaired;
    }
    EXPECT_EQ(unpaired, 0) << c.name;
  }
}

// Requests no mesh can meet within the method's bounds (points per edge
// and per face, passes, grid lines): a chord height of 1e-300, and on the
// grid a longest segment of 1e-9. The face the bound stops is reported as
// failed and left without triangles, and the model's tessellation says so
// in the request's face-skip status; a request the torus can meet is still
// met. Such requests once came back as met, the mesh far off.
TEST(IterativeAbsurdRequests, ARequestABoundStopsIsReportedAsNotMet) {
  struct Case {
    const char* name;
    double chord;
    double longestSegment;  // the request's second chord value (0: none)
    uint32_t flags;
    bool met;
  };
  const Case cases[] = {
      {"chord 1e-300", 1e-300, 0.0, 0x80, false},
      {"chord 1e-300, grid", 1e-300, 0.0, 0x1000, false},
      {"longest segment 1e-9, grid", 0.05, 1e-9, 0x1000, false},
      {"chord 0.05", 0.05, 0.0, 0x80, true},
      {"chord 0.05, grid", 0.05, 0.0, 0x1000, true},
      {"longest segment 0.5, grid", 0.05, 0.5, 0x1000, true},
  };
  for (const Case& c : cases) {
    QmBrepModel* made = nullptr;
    ASSERT_EQ(QmBrepModel::Create(CreateSampleTorus(), 0, made), 0u) << c.name;
    QmCstPtr<QmBrepModel> model(made);
    QmTessellationRequest request;
    request.m_oParameters.m_uiFlags = c.flags;
    request.m_oParameters.m_dChordHeight = c.chord;
    request.m_oParameters.m_dSecondChordValue = c.longestSegment;
    request.m_oParameters.m_uiFaceSkipStatus = 7;
    const uint32_t status = model->TessellateBody(request, nullptr);
    if (c.met) {
      EXPECT_EQ(status, 0u) << c.name;
      EXPECT_EQ(request.m_oParameters.m_uiFaceSkipStatus, 0u) << c.name;
      ASSERT_NE(model->GetTessellation(), nullptr) << c.name;
      EXPECT_GT(model->GetTessellation()->GetNumberOfTriangles(), 0u) << c.name;
    } else {
      EXPECT_TRUE(status != 0 || request.m_oParameters.m_uiFaceSkipStatus == 1) << c.name << " status " << status;
      if (status == 0 && model->GetTessellation() != nullptr) {
        EXPECT_EQ(model->GetTessellation()->GetNumberOfTriangles(), 0u) << c.name;
      }
    }
  }
}

}  // namespace
