// The iterative tessellator's reports on its input: an edge used by more
// than two co-edges, a face that cannot be meshed, edge spans split for
// their tangent, each through the message callback and the debug events.
#include <string>

#include <gtest/gtest.h>

#include "IterativeTessTestSupport.h"
#include "QmSampleBodies.h"
#include "base/DebugStatistics.h"
#include "base/TPrintFunctions.h"
#include "kernel/topology/TopoCoreTestSupport.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"

namespace {

bool Printed(const std::string& text) { return topotest::g_printed.find(text) != std::string::npos; }

constexpr char kNotManifold[] = "Not manifold topology\n";
constexpr char kNotManifoldEvent[] = "QMKERNEL_TESS_ITERATIVE_NOT_MANIFOLD";

TEST(IterativeDebugEvents, AnEdgeOfThreeFacesIsReportedAndItsFacesStillMeet) {
  struct Case {
    const char* name;
    QmBrepData* (*build)();
    bool reported;
  };
  const Case cases[] = {
      {"closed cube", &CreateSampleUnitCube, false},
      {"open shell", &CreateSampleOpenShell, false},
      {"three faces on one edge", &CreateSampleNonManifoldBody, true},
  };
  for (const Case& c : cases) {
    topotest::CaughtDebugStatistics caught;
    QmCstPtr<QmBrepData> body(c.build());
    ASSERT_TRUE(body) << c.name;
    const itertest::Run r = itertest::Tessellate(*body, 0.01, 40.0);
    ASSERT_EQ(r.status, 0u) << c.name;
    EXPECT_EQ(Printed(kNotManifold), c.reported) << c.name;
    EXPECT_EQ(Printed(kNotManifoldEvent), c.reported) << c.name;
    // Every face is meshed on the shared chain.
    for (uint32_t i = 0; i < r.faceStatus.GetCount(); ++i) {
      EXPECT_EQ(r.faceStatus[i], 0u) << c.name << " face " << i;
      ASSERT_NE(r.Face(i), nullptr) << c.name << " face " << i;
      EXPECT_GT(r.Face(i)->m_aTriangles.GetCount(), 0u) << c.name << " face " << i;
    }
  }
  // The message comes without the statistics too, once for the third use;
  // the event does not.
  const auto saved = g_PrintFunctions.m_message;
  g_PrintFunctions.m_message = &topotest::CatchPrint;
  topotest::g_printed.clear();
  QmCstPtr<QmBrepData> body(CreateSampleNonManifoldBody());
  itertest::Tessellate(*body, 0.01, 40.0);
  g_PrintFunctions.m_message = saved;
  const std::string printed = topotest::g_printed;
  topotest::g_printed.clear();
  ASSERT_NE(printed.find(kNotManifold), std::string::npos);
  EXPECT_EQ(printed.find(kNotManifold), printed.rfind(kNotManifold));
  if (!AreDebugStatisticsEnabled()) {
    EXPECT_EQ(printed.find(kNotManifoldEvent), std::string::npos);
  }
}

TEST(IterativeDebugEvents, AFaceThatCannotBeMeshedIsReported) {
  topotest::CaughtDebugStatistics caught;
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmTArray<QmFace*> faces;
  cube->GetFaces(faces, nullptr);
  QmLoop* loop = faces[0]->GetLoop(0);
  ASSERT_NE(loop, nullptr);
  QmCstPtr<QmCoEdge> kept(loop->GetCoEdge(3));
  loop->RemoveChild(kept.Get());
  const itertest::Run r = itertest::Tessellate(*cube, 0.01, 40.0);
  ASSERT_EQ(r.status, 0u);
  EXPECT_NE(r.faceStatus[0], 0u);
  EXPECT_TRUE(Printed("QMKERNEL_TESS_ITERATIVE_FACE_FAILURE"));
}

TEST(IterativeDebugEvents, EdgeSpansSplitForTheirTangentAreReported) {
  constexpr char kTangentSplit[] = "QMKERNEL_TESS_ITERATIVE_TANANGLE_SPLIT";
  struct Case {
    const char* name;
    QmBrepData* (*build)();
    bool split;
  };
  // A chord height too large to matter. The tangent at the middle of a
  // circular arc is parallel to its chord: the circles are cut by the
  // turning angles only; a circle drawn on a wavy patch is not.
  const Case cases[] = {
      {"straight edges", &CreateSampleUnitCube, false},
      {"circles", &CreateSampleCylinder, false},
      {"a circle on a wavy patch", &CreateSampleTrimmedPatch, true},
  };
  for (const Case& c : cases) {
    topotest::CaughtDebugStatistics caught;
    QmCstPtr<QmBrepData> body(c.build());
    ASSERT_TRUE(body) << c.name;
    const itertest::Run r = itertest::Tessellate(*body, 0.5, 5.0);
    ASSERT_EQ(r.status, 0u) << c.name;
    EXPECT_EQ(Printed(kTangentSplit), c.split) << c.name;
  }
}

}  // namespace
