// The loop entries the topology and the compression preparation ask of the
// standard tessellator: loop orientations told from the UV polygons, the
// outer loop found at a chord tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "TessellatorTestSupport.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmCompressionPreparationServices.h"
#include "tessellation/QmGraphicParameters.h"
#include "topology/QmConnex.h"
#include "topology/QmFace.h"
#include "topology/QmFaceGeometryTools.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"

namespace {

using FaceLoopServices = tesstest::TessSettingsFixture;

TEST_F(FaceLoopServices, UnknownLoopOrientationsComeBackAsTheBodiesHadThem) {
  auto* settle = CompressionPreparationServices().computeEdgeTessellation;
  ASSERT_NE(settle, nullptr);
  for (auto& b : tesstest::SampleBodies()) {
    SCOPED_TRACE(b.m_sName);
    for (uint32_t f = 0; QmFace* face = b.m_pBody->GetFace(f, nullptr, nullptr); ++f) {
      std::vector<uint8_t> known;
      for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
        known.push_back(face->GetLoop(l)->GetOrientation());
        face->GetLoop(l)->SetOrientation(2);
      }
      EXPECT_EQ(settle(*face, *b.m_pBody->GetTopoContext()), 0u);
      // Several loops on a closed surface (the sphere's seam and poles):
      // none bounds the face alone, so none is told.
      const QmgSurface* surface = face->GetSurface();
      const bool untold = face->GetNumberOfLoops() > 1 && (surface->IsPeriodic(true) || surface->IsPeriodic(false));
      for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l)
        EXPECT_EQ(face->GetLoop(l)->GetOrientation(), untold ? 2 : known[l]) << "face " << f << " loop " << l;
    }
  }
  // A face without surface: a status, its loops untouched.
  QmCstPtr<QmBrepData> body(CreateSampleFaceWithHole());
  QmFace bare;
  EXPECT_EQ(settle(bare, *body->GetTopoContext()), 200u);
}

TEST_F(FaceLoopServices, TheLoopStepFindsTheOuterLoopAtTheChordTolerance) {
  auto* step = FaceGeometryServices().tessellateFaceLoops;
  ASSERT_NE(step, nullptr);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* what;
    uint32_t shell;
    double chord;
    uint32_t status;
  } cases[] = {
      {"usual", 0, 0.01, 0},       {"coarse", 0, 10.0, 0},     {"no shell there", 1, 0.01, 200},
      {"chord not a number", 0, nan, 200}, {"negative chord", 0, -1.0, 200},
      {"infinite chord", 0, std::numeric_limits<double>::infinity(), 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QmCstPtr<QmBrepData> body(CreateSampleFaceWithHole());
    QmFace& face = *body->GetFace(0, nullptr, nullptr);
    face.SetOuterLoopIndex(-1);
    QmGraphicParameters parameters;
    EXPECT_EQ(step(face, *body, c.shell, 0, c.chord, parameters), c.status);
    EXPECT_EQ(face.GetOuterLoopIndexSigned(), c.status == 0 ? 0 : -1);
    EXPECT_EQ(parameters.m_dChordHeight, 0.0) << "the caller's request is left alone";
  }
}

}  // namespace
