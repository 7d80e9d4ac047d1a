// Parameter curves take their edge's interval: curves cut short or running
// past the edge come back to it on every co-edge of the edge; an edge
// without curve or interval gives its ring the first parameter curve's
// interval; a co-edge without edge is a status.
#include "topology/tools/QmAlignUVCurveIntervals.h"

#include <gtest/gtest.h>

#include "BrepToolsTestSupport.h"
#include "QmSampleBodies.h"
#include "ToolTestBodies.h"
#include "kernel/serialization/StartedKernelTest.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/tools/QmToolStatus.h"

namespace {

using breptoolstest::CoEdgesOf;

class AlignUVCurveIntervals : public prctest::StartedKernelTest {};

void ExpectSame(const QmgInterval& a, const QmgInterval& b) {
  EXPECT_DOUBLE_EQ(a.m_dMin, b.m_dMin);
  EXPECT_DOUBLE_EQ(a.m_dMax, b.m_dMax);
}

TEST_F(AlignUVCurveIntervals, EveryParameterCurveTakesItsEdgesInterval) {
  using Maker = QmBrepData* (*)();
  for (Maker make : {&CreateSampleUnitCube, &CreateSampleCylinder}) {
    QmCstPtr<QmBrepData> body(make());
    ASSERT_TRUE(body);
    // Cut every other parameter curve to the middle half of its interval.
    bool odd = false;
    for (QmCoEdge* c : CoEdgesOf(*body)) {
      if ((odd = !odd) && c->GetUVCurve() != nullptr) {
        const QmgInterval i = c->GetUVCurve()->GetInterval();
        const double q = 0.25 * i.Length();
        ASSERT_EQ(c->GetUVCurve()->SetInterval(QmgInterval(i.m_dMin + q, i.m_dMax - q)), 0u);
      }
    }
    ASSERT_EQ(QmBrepDataTools::AlignUVCurveIntervals(body.Get()), 0u);
    for (QmCoEdge* c : CoEdgesOf(*body))
      if (c->GetUVCurve() != nullptr) ExpectSame(c->GetUVCurve()->GetInterval(), c->GetEdge()->GetInterval());
  }
}

TEST_F(AlignUVCurveIntervals, AnEdgeWithoutIntervalTakesTheFirstParameterCurves) {
  // Two planar faces sharing an edge without 3D curve; their UV curves run
  // over [0, 1] and [0, 2].
  QmgCountedPtr<QmgCurve> first, second, other;
  QmKGeomCreateSegmentCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 2, &first);
  QmKGeomCreateSegmentCurve(QmgVector3d(0, 0, 0), QmgVector3d(2, 0, 0), 2, &second);
  ASSERT_EQ(second->SetInterval(QmgInterval(0.0, 2.0)), 0u);
  QmCstPtr<QmEdge> bare(new QmEdge(new QmUniqueVertex(QmgVector3d(0, 0, 0), 0.0),
                                   new QmUniqueVertex(QmgVector3d(1, 0, 0), 0.0), nullptr, QmgInterval(), 0.0));
  QmCstPtr<QmBrepData> body(tooltest::BodyOf({
      {tooltest::Plane(QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)), 1, {{bare.Get(), 1}}, {first}},
      {tooltest::Plane(QmgVector3d(1, 0, 0), QmgVector3d(0, -1, 0)), 1, {{bare.Get(), 0}}, {second}},
  }));
  ASSERT_TRUE(body);
  ASSERT_TRUE(bare->GetInterval().IsEmpty());
  const QmgInterval want = first->GetInterval();
  ASSERT_EQ(QmBrepDataTools::AlignUVCurveIntervals(body.Get()), 0u);
  for (QmCoEdge* c : CoEdgesOf(*body)) ExpectSame(c->GetUVCurve()->GetInterval(), want);
}

TEST_F(AlignUVCurveIntervals, ACoEdgeWithoutEdgeOrNoBodyIsAStatus) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  QmCoEdge* c = CoEdgesOf(*cube).front();
  ASSERT_EQ(c->ClearEdgeInRing(), 0u);
  EXPECT_EQ(QmBrepDataTools::AlignUVCurveIntervals(cube.Get()), kQmToolMissing);
  EXPECT_EQ(QmBrepDataTools::AlignUVCurveIntervals(nullptr), kQmToolMissing);
}

}  // namespace
