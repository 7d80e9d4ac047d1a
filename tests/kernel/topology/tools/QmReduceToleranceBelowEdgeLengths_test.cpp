// The body tolerance against its shortest edge: a tolerance above half of
// the shortest edge's vertex distance becomes 0.95 times that half; a body
// whose edges are all longer keeps its tolerance.
#include "topology/tools/QmReduceToleranceBelowEdgeLengths.h"

#include <gtest/gtest.h>

#include "QmSampleBodies.h"
#include "ToolTestBodies.h"
#include "kernel/serialization/StartedKernelTest.h"
#include "topology/QmBrepData.h"
#include "topology/tools/QmToolStatus.h"

namespace {

class ReduceToleranceBelowEdgeLengths : public prctest::StartedKernelTest {};

// A triangle with one edge 0.001 long.
QmBrepData* SliverTriangle() {
  const QmgVector3d a(0, 0, 0), b(1, 0, 0), c(1, 0.001, 0);
  QmCstPtr<QmEdge> ab = tooltest::Line(a, b), bc = tooltest::Line(b, c), ca = tooltest::Line(c, a);
  return tooltest::BodyOf({{tooltest::Plane(QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)), 1,
                            {{ab.Get(), 1}, {bc.Get(), 1}, {ca.Get(), 1}}}});
}

TEST_F(ReduceToleranceBelowEdgeLengths, TheToleranceFollowsTheShortestEdge) {
  struct Case {
    const char* name;
    QmBrepData* (*make)();
    double tolerance;
    double expected;
  };
  const Case cases[] = {
      {"sliver below", &SliverTriangle, 0.01, 0.95 * 0.0005},
      {"sliver already below", &SliverTriangle, 1e-4, 1e-4},
      {"cube", &CreateSampleUnitCube, 0.01, 0.01},
      {"cube at half an edge", &CreateSampleUnitCube, 0.5, 0.5},
      {"cube above half an edge", &CreateSampleUnitCube, 0.8, 0.95 * 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> body(c.make());
    ASSERT_TRUE(body);
    ASSERT_EQ(body->SetTolerance(c.tolerance), 0u);
    ASSERT_EQ(QmBrepDataTools::ReduceToleranceBelowEdgeLengths(body.Get()), 0u);
    EXPECT_NEAR(body->GetTolerance(), c.expected, 1e-15);
  }
}

TEST_F(ReduceToleranceBelowEdgeLengths, NoBodyIsAStatus) {
  EXPECT_EQ(QmBrepDataTools::ReduceToleranceBelowEdgeLengths(nullptr), kQmToolMissing);
}

}  // namespace
