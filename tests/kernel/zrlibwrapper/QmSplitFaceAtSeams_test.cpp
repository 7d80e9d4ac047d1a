// The split of one face through the geometry library: a face across its
// surface's seam is cut in the first try, a face off its surface's domain
// once the seam is moved away from it; when the library keeps failing
// (here: asked to stop), the seam is moved in the later tries (centred on
// the face, then shifted copies of the surface), a face without loop gets
// one try only, and the loop split builds the face's B-rep when none is
// held and cuts a face through its hole.
#include "zrlibwrapper/QmSplitFaceAtSeams.h"

#include <gtest/gtest.h>

#include <string>

#include "QmSampleBodies.h"
#include "base/TPrintFunctions.h"
#include "kernel/serialization/StartedKernelTest.h"
#include "kernel/topology/TopoCoreTestSupport.h"
#include "kernel/zrlibwrapper/QmFaceGxBridgeFixtures.h"
#include "kernel/zrlibwrapper/StopRequested.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "topology/QmTopoContext.h"
#include "zrlibwrapper/QmFaceSplitContext.h"

namespace {

class SplitFaceAtSeamsTest : public prctest::StartedKernelTest {};

using qmfacebridgetest::StopRequested;

size_t Count(const std::string& text, const std::string& word) {
  size_t n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++n;
  return n;
}

// The cylinder's lateral face with its surface turned by a quarter period:
// its seam edge no longer lies on the surface's seam.
QmBrepData* TurnedCylinder() {
  QmBrepData* body = CreateSampleCylinder();
  QmgSurface* surface = body->GetFace(0, nullptr, nullptr)->GetSurface();
  QmgDomain domain = surface->GetDomain();
  domain.m_min.m_dX += 90.0;
  domain.m_max.m_dX += 90.0;
  surface->SetDomain(domain);
  return body;
}

QmBrepData* LooplessCylinderFace() {
  QmgCountedPtr<QmgSurface> cylinder;
  QmgCylinder::Create(SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)), 1.0, &cylinder);
  QmgDomain domain = cylinder->GetDomain();
  domain.m_min.m_dY = 0.0;
  domain.m_max.m_dY = 2.0;
  cylinder->SetDomain(domain);
  QmBrepData* body = nullptr;
  CreateBrepDataFromSurface(cylinder.Get(), nullptr, 1, body);
  return body;
}

}  // namespace

TEST_F(SplitFaceAtSeamsTest, AFaceIsCutInTheFirstTryOrAfterItsSeamIsMoved) {
  struct Case {
    const char* name;
    QmBrepData* (*make)();
    size_t rotations;  // tries with the surface centred
    bool centred;
  };
  const Case cases[] = {
      // Two circles bound the band: its seam is cut at once.
      {"cylinder band", [] { return qmfacebridgetest::CreateBandBody(false); }, 0, false},
      // The turned cylinder's face lies off its surface's domain: the first
      // cut leaves overlapping pieces, which count as a failure; centred on
      // the face (by a fifth of the period, as it spans the whole period)
      // the surface is cut cleanly.
      {"turned cylinder", &TurnedCylinder, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> body(c.make());
    QmFace& face = *body->GetFace(0, nullptr, nullptr);
    const QmgCountedPtr<QmgSurface> surface(face.GetSurface());
    const QmgDomain domain = surface->GetDomain();
    QmFaceSplitContext context(*body->GetTopoContext(), *body);
    topotest::CaughtDebugStatistics caught;
    ASSERT_EQ(QmKernelTools::SplitFaceAtSeams(context, face, 1, false), 0u);
    EXPECT_EQ(Count(topotest::g_printed, "ZRLIB_SPLIT_ROTATE"), c.rotations);
    EXPECT_EQ(Count(topotest::g_printed, "ZRLIB_SPLIT_ROTATE2"), 0u);
    EXPECT_EQ(face.GetSurface() != surface.Get(), c.centred);
    if (c.centred) {
      const QmgDomain moved = face.GetSurface()->GetDomain();
      EXPECT_NEAR(moved.m_min.m_dX, domain.m_min.m_dX + 72.0, 1e-9);
      EXPECT_NEAR(moved.m_max.m_dX, domain.m_max.m_dX + 72.0, 1e-9);
    }
    QmCountedPtrArray<QmFace> pieces;
    QmTArray<uint8_t> orientations;
    ASSERT_EQ(context.CollectResultFaces(pieces, orientations), 0u);
    EXPECT_GE(pieces.GetCount(), 1u);
    EXPECT_EQ(orientations.GetCount(), pieces.GetCount());
  }
}

TEST_F(SplitFaceAtSeamsTest, ALibraryThatKeepsFailingGetsFiveTriesWithTheSeamMoved) {
  struct Case {
    const char* name;
    QmBrepData* (*make)();
    uint32_t status;
    size_t rotations, shifts;  // tries 1 and 2 to 4 recorded
    bool centred;              // the face took a centred copy of its surface
  };
  const Case cases[] = {
      // The lateral face spans the whole period: centred by a fifth of it.
      {"cylinder", &TurnedCylinder, 300u, 1, 3, true},
      // A face without loop gets its outer loop and one try only.
      {"face without loop", &LooplessCylinderFace, 0xFFFFFFFFu, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> body(c.make());
    ASSERT_TRUE(body);
    QmFace& face = *body->GetFace(0, nullptr, nullptr);
    const QmgCountedPtr<QmgSurface> surface(face.GetSurface());
    const QmgDomain domain = surface->GetDomain();
    QmFaceSplitContext context(*body->GetTopoContext(), *body);
    topotest::CaughtDebugStatistics caught;
    uint32_t status = 0;
    {
      StopRequested stop;
      QmKGeomClearTrace();
      status = QmKernelTools::SplitFaceAtSeams(context, face, 1, false);
    }
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(Count(topotest::g_printed, "ZRLIB_SPLIT_ROTATE2"), c.shifts);
    EXPECT_EQ(Count(topotest::g_printed, "ZRLIB_SPLIT_ROTATE") - c.shifts, c.rotations);
    EXPECT_EQ(face.GetSurface() != surface.Get(), c.centred);
    if (c.centred) {
      const QmgDomain moved = face.GetSurface()->GetDomain();
      EXPECT_NEAR(moved.m_min.m_dX, domain.m_min.m_dX + 72.0, 1e-9);
      EXPECT_NEAR(moved.m_max.m_dX, domain.m_max.m_dX + 72.0, 1e-9);
    }
    if (c.status == 0xFFFFFFFFu) {
      EXPECT_EQ(face.GetNumberOfLoops(), 1u);
      QmKGeomTraceEntry last;
      ASSERT_TRUE(QmKGeomLastTrace(&last));
      EXPECT_EQ(last.status, 200u);
    }
  }
}

TEST_F(SplitFaceAtSeamsTest, TheLoopSplitBuildsTheFacesBrepWhenNoneIsHeld) {
  QmCstPtr<QmBrepData> body(CreateSampleCylinder());
  QmFace& face = *body->GetFace(0, nullptr, nullptr);
  QmFaceSplitContext context(*body->GetTopoContext(), *body);
  EXPECT_FALSE(context.HoldsGxBrep());
  ASSERT_EQ(QmKernelTools::SplitFaceLoops(context, face, 1), 0u);
  EXPECT_TRUE(context.HoldsGxBrep());
  // The face needs no cut: it stays, and no piece comes back.
  QmCountedPtrArray<QmFace> pieces;
  QmTArray<uint8_t> orientations;
  ASSERT_EQ(context.CollectResultFaces(pieces, orientations), 0u);
  EXPECT_EQ(pieces.GetCount(), 0u);
  context.Reset();
  EXPECT_FALSE(context.HoldsGxBrep());
  // A face the bridge cannot convert (its orientation unknown).
  EXPECT_NE(QmKernelTools::SplitFaceLoops(context, face, 2), 0u);
}

// The loop split cuts the face with a hole through it: its pieces are
// bounded by one loop each. The host's stop request ends the cut with 300.
TEST_F(SplitFaceAtSeamsTest, TheLoopSplitCutsAFaceThroughItsHole) {
  for (const bool stopped : {false, true}) {
    SCOPED_TRACE(stopped);
    QmCstPtr<QmBrepData> body(CreateSampleFaceWithHole());
    QmFace& face = *body->GetFace(0, nullptr, nullptr);
    QmFaceSplitContext context(*body->GetTopoContext(), *body);
    ASSERT_EQ(context.BuildGxFace(face, 1, nullptr, nullptr, false), 0u);
    QmCountedPtrArray<QmFace> pieces;
    QmTArray<uint8_t> orientations;
    if (stopped) {
      const StopRequested stop;
      EXPECT_EQ(QmKernelTools::SplitFaceLoops(context, face, 1), 300u);
      continue;
    }
    ASSERT_EQ(QmKernelTools::SplitFaceLoops(context, face, 1), 0u);
    ASSERT_EQ(context.CollectResultFaces(pieces, orientations), 0u);
    ASSERT_EQ(pieces.GetCount(), 2u);
    double area = 0.0;
    for (uint32_t i = 0; i < pieces.GetCount(); ++i) {
      EXPECT_EQ(pieces.GetAt(i)->GetNumberOfLoops(), 1u);
      EXPECT_EQ(orientations[i], 1u);
      area += qmfacebridgetest::FaceArea(*pieces.GetAt(i));
    }
    EXPECT_NEAR(area, 12.0, 1e-9);
  }
}
