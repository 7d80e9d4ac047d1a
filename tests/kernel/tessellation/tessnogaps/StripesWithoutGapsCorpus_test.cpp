// The B-rep bodies of both corpus folders through the stripes without
// gaps (outer-loop-first behaviour): every face but those on blend surfaces
// gets its loop stripes, and every stripe point lies on its face's surface.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/tessellation/tessellationi/TessellatorTestSupport.h"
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

TEST(StripesWithoutGapsCorpus, CorpusFacesGetLoopStripesOnTheirSurfaces) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const tesstest::CorpusBodies corpus = tesstest::LoadCorpusBodies();
  ASSERT_GT(corpus.m_aBodies.size(), 0u);
  uint32_t faces = 0, failedFaces = 0, stripes = 0;
  for (const tesstest::NamedBody& b : corpus.m_aBodies) {
    SCOPED_TRACE(b.m_sName);
    QmTopoContext* context = b.m_pBody->GetTopoContext();
    if (context == nullptr) continue;
    const uint8_t behaviour = context->GetBehaviour();
    context->SetOuterLoopFirst(true);
    QmGraphicParameters request;
    request.m_dChordHeight = 0.01;
    request.m_dAngle = 30;
    QmArrayOfTessData result;
    const uint32_t failed = ComputeBrepTessellation(*b.m_pBody, request, result);
    context->SetBehaviour(behaviour);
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
      for (uint32_t l = 0; l < face->m_aLoops.m_uiCount; ++l) {
        const QmArrayOfStripes& loop = *face->m_aLoops.m_pData[l];
        for (uint32_t s = 0; s < loop.GetCount(); ++s, ++stripes) {
          const QmStripe& st = loop.GetStripe(s);
          ASSERT_EQ(st.m_aParameters.GetCount(), 2 * st.m_aIndexes.GetCount());
          for (uint32_t k = 0; k < st.m_aIndexes.GetCount(); ++k) {
            float x, y, z;
            ASSERT_TRUE(face->GetPoint(static_cast<uint32_t>(st.m_aIndexes[k]) / 3, x, y, z));
            QmgVector3d on;
            if (surface->Evaluate(QmgVector2d(st.m_aParameters[2 * k], st.m_aParameters[2 * k + 1]), &on) != 0) continue;
            EXPECT_NEAR(std::sqrt((on - QmgVector3d(x, y, z)).SquaredLength()), 0.0, 1e-4) << "face " << i;
          }
        }
      }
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
  uint32_t checked = 0;
  for (const tesstest::NamedBody& b : corpus.m_aBodies) {
    SCOPED_TRACE(b.m_sName);
    QmTopoContext* context = b.m_pBody->GetTopoContext();
    if (context == nullptr) continue;
    const uint8_t behaviour = context->GetBehaviour();
    context->SetOuterLoopFirst(true);
    QmGraphicParameters request;
    request.m_dChordHeight = 0.05;
    request.m_dAngle = 30;
    request.m_uiFlags |= 0x2 | 0x4;
    uint32_t savedV = 0, savedU = 0;
    GetIsoLineCounts(savedV, savedU);
    SetIsoLineCounts(3, 3);
    QmArrayOfTessData result;
    ComputeBrepTessellation(*b.m_pBody, request, result);
    SetIsoLineCounts(savedV, savedU);
    context->SetBehaviour(behaviour);
    for (uint32_t i = 0; i < result.GetCount(); ++i) {
      const auto* face = static_cast<QmSolidFaceTessData*>(result.GetAt(i));
      if (face == nullptr) continue;
      const QmgSurface* surface = b.m_pBody->GetFace(i, nullptr, nullptr)->GetSurface();
      for (const auto* sets : {&face->m_aInteriorStripeSets, &face->m_aThirdStripeSets, &face->m_aFourthStripeSets}) {
        for (uint32_t k = 0; k < sets->m_uiCount; ++k) {
          const QmArrayOfStripes& set = *sets->m_pData[k];
          for (uint32_t s = 0; s < set.GetCount(); ++s) {
            const QmStripe& st = set.GetStripe(s);
            for (uint32_t p = 0; p < st.m_aIndexes.GetCount(); ++p, ++checked) {
              float x, y, z;
              ASSERT_TRUE(face->GetPoint(static_cast<uint32_t>(st.m_aIndexes[p]) / 3, x, y, z));
              QmgVector3d on;
              ASSERT_EQ(surface->Evaluate(QmgVector2d(st.m_aParameters[2 * p], st.m_aParameters[2 * p + 1]), &on), 0u);
              EXPECT_NEAR(std::sqrt((on - QmgVector3d(x, y, z)).SquaredLength()), 0.0, 1e-4) << "face " << i;
            }
          }
        }
      }
    }
  }
  EXPECT_GT(checked, 1000u);
}

}  // namespace
