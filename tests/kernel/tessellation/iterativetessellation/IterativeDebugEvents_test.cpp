// The iterative tessellator's reports on its input: an edge used by more
// than two co-edges and edge spans split for their tangent, through the
// message callback and the debug events.
#include <string>

#include <gtest/gtest.h>

#include "IterativeTessTestSupport.h"
#include "QmSampleBodies.h"
#include "base/DebugStatistics.h"
#include "base/TPrintFunctions.h"
#include "kernel/topology/TopoCoreTestSupport.h"

namespace {

bool Printed(const std::string& text) { return topotest::g_printed.find(text) != std::string::npos; }

constexpr char kNotManifold[] = "Not manifold topology\n";
constexpr char kNotManifoldEvent[] = "QMKERNEL_TESS_ITERATIVE_NOT_MANIFOLD";
constexpr char kTangentSplit[] = "QMKERNEL_TESS_ITERATIVE_TANANGLE_SPLIT";

TEST(IterativeDebugEvents, EdgesOfThreeFacesAndTangentSplitsAreReported) {
  struct Case {
    const char* name;
    QmBrepData* (*build)();
    double chord, angle;
    bool notManifold, tangentSplit;
  };
  // With a chord height too large to matter, only the tangent splits a
  // span. The tangent at the middle of a circular arc is parallel to its
  // chord: circles are cut by the turning angles alone; a circle drawn on
  // a wavy patch is not.
  const Case cases[] = {
      {"closed cube", &CreateSampleUnitCube, 0.5, 5.0, false, false},
      {"open shell", &CreateSampleOpenShell, 0.01, 40.0, false, false},
      {"three faces on one edge", &CreateSampleNonManifoldBody, 0.01, 40.0, true, false},
      {"circles", &CreateSampleCylinder, 0.5, 5.0, false, false},
      {"a circle on a wavy patch", &CreateSampleTrimmedPatch, 0.5, 5.0, false, true},
  };
  for (const Case& c : cases) {
    topotest::CaughtDebugStatistics caught;
    QmCstPtr<QmBrepData> body(c.build());
    ASSERT_TRUE(body) << c.name;
    const itertest::Run r = itertest::Tessellate(*body, c.chord, c.angle);
    ASSERT_EQ(r.status, 0u) << c.name;
    EXPECT_EQ(Printed(kNotManifold), c.notManifold) << c.name;
    EXPECT_EQ(Printed(kNotManifoldEvent), c.notManifold) << c.name;
    EXPECT_EQ(Printed(kTangentSplit), c.tangentSplit) << c.name;
    // Every face is meshed, the faces of a shared edge on its one chain.
    for (uint32_t i = 0; i < r.faceStatus.GetCount(); ++i) {
      EXPECT_EQ(r.faceStatus[i], 0u) << c.name << " face " << i;
      ASSERT_NE(r.Face(i), nullptr) << c.name << " face " << i;
      EXPECT_GT(r.Face(i)->m_aTriangles.GetCount(), 0u) << c.name << " face " << i;
    }
  }
}

TEST(IterativeDebugEvents, TheNotManifoldMessageComesWithoutTheStatistics) {
  // Once for the third use of the edge; the event is not recorded.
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

}  // namespace
