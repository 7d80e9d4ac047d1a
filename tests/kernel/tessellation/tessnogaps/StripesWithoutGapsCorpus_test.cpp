// The B-rep bodies of both corpus folders through the stripes without
// gaps (outer-loop-first behaviour): every face but those on blend surfaces
// gets its loop stripes, and every stripe point lies on its face's surface.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/tessellation/tessellationi/TessellatorTestSupport.h"
#include "kernel/tessellation/tessinside/FaceRecordSupport.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessellationi/QmStandardTessellationDriver.h"
#include "tessellation/tessinside/QmFaceIsoLines.h"
#include "topology/QmFace.h"
#include "topology/QmTopoContext.h"

namespace {

// The body's tessellation with the outer-loop-first behaviour, the body's
// own behaviour restored afterwards. The driver's count of failed faces.
uint32_t TessellateOuterLoopFirst(QmBrepData& body, QmGraphicParameters& request, QmArrayOfTessData& result) {
  QmTopoContext* context = body.GetTopoContext();
  const uint8_t behaviour = context->GetBehaviour();
  context->SetOuterLoopFirst(true);
  const uint32_t failed = ComputeBrepTessellation(body, request, result);
  context->SetBehaviour(behaviour);
  return failed;
}

TEST(StripesWithoutGapsCorpus, CorpusFacesGetLoopStripesOnTheirSurfaces) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const tesstest::CorpusBodies corpus = tesstest::LoadCorpusBodies();
  ASSERT_GT(corpus.m_aBodies.size(), 0u);
  uint32_t faces = 0, failedFaces = 0, stripes = 0;
  for (const tesstest::NamedBody& b : corpus.m_aBodies) {
    SCOPED_TRACE(b.m_sName);
    if (b.m_pBody->GetTopoContext() == nullptr) continue;
    QmGraphicParameters request;
    request.m_dChordHeight = 0.01;
    request.m_dAngle = 30;
    QmArrayOfTessData result;
    const uint32_t failed = TessellateOuterLoopFirst(*b.m_pBody, request, result);
    if (failed != 0xFFFFFFFFu) failedFaces += failed;
    for (uint32_t i = 0; i < result.GetCount(); ++i) {
      const auto* face = static_cast<QmSolidFaceTessData*>(result.GetAt(i));
      if (face == nullptr) {
        // Only faces on blend surfaces, which the geometry library cannot
        // evaluate, may fail.
        const QmgSurface* s = b.m_pBody->GetFace(i, nullptr, nullptr)->GetSurface();
        EXPECT_TRUE(s != nullptr && s->GetType() == kQmgTypeBlendXt) << "face " << i;
        continue;
      }
      ++faces;
      const QmgSurface* surface = b.m_pBody->GetFace(i, nullptr, nullptr)->GetSurface();
      for (uint32_t l = 0; l < face->m_aLoops.m_uiCount; ++l) stripes += face->m_aLoops.m_pData[l]->GetCount();
      facetest::ExpectStripesOnSurface(*face, face->m_aLoops, *surface, 1e-4);
    }
  }
  EXPECT_GT(faces, 100u);
  EXPECT_GT(stripes, faces);
  EXPECT_LT(failedFaces, faces / 20);
}

// Interior points (flag 0x4) and three display iso lines each way (flag
// 0x2) on the corpus faces: every point they add lies on its surface.
TEST(StripesWithoutGapsCorpus, InteriorAndIsoLinePointsLieOnTheirSurfaces) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const tesstest::CorpusBodies corpus = tesstest::LoadCorpusBodies();
  size_t checked = 0;
  for (const tesstest::NamedBody& b : corpus.m_aBodies) {
    SCOPED_TRACE(b.m_sName);
    if (b.m_pBody->GetTopoContext() == nullptr) continue;
    QmGraphicParameters request;
    request.m_dChordHeight = 0.05;
    request.m_dAngle = 30;
    request.m_uiFlags |= 0x2 | 0x4;
    uint32_t savedV = 0, savedU = 0;
    GetIsoLineCounts(savedV, savedU);
    SetIsoLineCounts(3, 3);
    QmArrayOfTessData result;
    TessellateOuterLoopFirst(*b.m_pBody, request, result);
    SetIsoLineCounts(savedV, savedU);
    for (uint32_t i = 0; i < result.GetCount(); ++i) {
      const auto* face = static_cast<QmSolidFaceTessData*>(result.GetAt(i));
      if (face == nullptr) continue;
      const QmgSurface* surface = b.m_pBody->GetFace(i, nullptr, nullptr)->GetSurface();
      for (const auto* sets : {&face->m_aInnerWires, &face->m_aIsoULines, &face->m_aIsoVLines})
        checked += facetest::ExpectStripesOnSurface(*face, *sets, *surface, 1e-4);
    }
  }
  EXPECT_GT(checked, 1000u);
}

}  // namespace
