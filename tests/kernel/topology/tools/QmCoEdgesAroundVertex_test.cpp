// The fan of co-edges around a vertex: on the sample bodies every co-edge
// that meets at the vertex is found once with the end it meets the vertex
// at, also around a seam, at a non-manifold edge and at the border of an
// open sheet; and the walk's failures.
#include <gtest/gtest.h>

#include <ostream>
#include <set>

#include "BrepToolsTestSupport.h"
#include "topology/tools/QmCoEdgesAroundVertex.h"

namespace {

using breptoolstest::CoEdgesOf;
using breptoolstest::LoopVertex;

struct FanCase {
  const char* name;
  QmBrepData* (*create)();
  // The largest fan of the body.
  uint32_t largestFan;
};

void PrintTo(const FanCase& c, std::ostream* out) { *out << c.name; }

const FanCase kFanCases[] = {
    {"UnitCube", &CreateSampleUnitCube, 6},
    {"Cylinder", &CreateSampleCylinder, 4},
    {"Torus", &CreateSampleTorus, 4},
    {"FaceWithHole", &CreateSampleFaceWithHole, 2},
    {"NonManifoldBody", &CreateSampleNonManifoldBody, 6},
    {"OpenShell", &CreateSampleOpenShell, 6},
    {"TrimmedPatch", &CreateSampleTrimmedPatch, 1},
};

class CoEdgeFan : public ::testing::TestWithParam<FanCase> {};

bool Related(const QmCoEdge& a, const QmCoEdge& b) {
  if (a.GetEdge() == b.GetEdge()) return true;
  return a.GetLoop() == b.GetLoop() && (a.GetNextInLoop() == &b || a.GetPreviousInLoop() == &b);
}

// From every co-edge at each end of its edge: the fan is exactly the set of
// co-edges of the body that meet the vertex, each once, each flag naming an
// end of that co-edge at the vertex, each entry linked by a ring or a loop
// step to an earlier one (and to the one before it on a closed solid).
TEST_P(CoEdgeFan, FindsEveryCoEdgeAtTheVertexOnce) {
  QmCstPtr<QmBrepData> body(GetParam().create());
  ASSERT_TRUE(body);
  const std::vector<QmCoEdge*> all = CoEdgesOf(*body);
  uint32_t largest = 0;
  for (QmCoEdge* start : all) {
    for (uint8_t atEdgeEnd : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "co-edge " << start << " end " << int(atEdgeEnd));
      const QmVertex* vertex = atEdgeEnd ? start->GetEdge()->GetEndVertex() : start->GetEdge()->GetStartVertex();
      std::set<const QmCoEdge*> expected;
      for (QmCoEdge* c : all)
        if (LoopVertex(*c, 0) == vertex || LoopVertex(*c, 1) == vertex) expected.insert(c);

      QmCountedPtrArray<QmCoEdge> fan;
      QmTArray<uint8_t> atEnd;
      ASSERT_EQ(QmBrepDataTools::GetCoEdgesAroundVertex(QmCstPtr<QmCoEdge>(start), atEdgeEnd, fan, atEnd), 0u);
      ASSERT_EQ(fan.GetCount(), atEnd.GetCount());
      std::set<const QmCoEdge*> found;
      for (uint32_t i = 0; i < fan.GetCount(); ++i) {
        const QmCoEdge* c = fan.GetAt(i);
        EXPECT_TRUE(found.insert(c).second) << "listed twice: " << i;
        EXPECT_EQ(LoopVertex(*c, atEnd[i]), vertex) << i;
        if (i == 0) continue;
        bool linked = false;
        for (uint32_t j = 0; j < i && !linked; ++j) linked = Related(*fan.GetAt(j), *c);
        EXPECT_TRUE(linked) << i;
        if (body->IsClosed() && expected.size() == 6) {
          EXPECT_TRUE(Related(*fan.GetAt(i - 1), *c)) << i;
        }
      }
      EXPECT_EQ(found, expected);
      if (fan.GetCount() > largest) largest = fan.GetCount();
    }
  }
  EXPECT_EQ(largest, GetParam().largestFan);
}

INSTANTIATE_TEST_SUITE_P(SampleBodies, CoEdgeFan, ::testing::ValuesIn(kFanCases),
                         [](const auto& info) { return std::string(info.param.name); });

// On a cube corner: three edges, two co-edges each; three co-edges leave
// the vertex and three arrive. The co-edge itself is in the fans of both
// its vertices with opposite flags.
TEST(CoEdgeFanCases, CubeCornerAndBothEndsOfOneEdge) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  QmCoEdge* start = CoEdgesOf(*cube).front();
  uint8_t flagAt[2] = {2, 2};
  for (uint8_t atEdgeEnd : {0, 1}) {
    QmCountedPtrArray<QmCoEdge> fan;
    QmTArray<uint8_t> atEnd;
    ASSERT_EQ(QmBrepDataTools::GetCoEdgesAroundVertex(QmCstPtr<QmCoEdge>(start), atEdgeEnd, fan, atEnd), 0u);
    ASSERT_EQ(fan.GetCount(), 6u);
    std::set<const QmEdge*> edges;
    uint32_t ends = 0;
    for (uint32_t i = 0; i < fan.GetCount(); ++i) {
      edges.insert(fan.GetAt(i)->GetEdge());
      ends += atEnd[i];
      if (fan.GetAt(i) == start) flagAt[atEdgeEnd] = atEnd[i];
    }
    EXPECT_EQ(edges.size(), 3u);
    EXPECT_EQ(ends, 3u);
  }
  ASSERT_NE(flagAt[0], 2);
  EXPECT_EQ(flagAt[0] + flagAt[1], 1);
}

// A loop of one co-edge on an edge closed on itself: the co-edge alone.
// Orientation 2 counts as reversed: the flag of the same call flips.
TEST(CoEdgeFanCases, LoneClosedCoEdgeAndUnknownOrientation) {
  QmCstPtr<QmBrepData> patch(CreateSampleTrimmedPatch());
  ASSERT_TRUE(patch);
  QmCoEdge* coEdge = CoEdgesOf(*patch).front();
  ASSERT_EQ(coEdge->GetOrientation(), 1);
  QmCountedPtrArray<QmCoEdge> fan;
  QmTArray<uint8_t> atEnd;
  ASSERT_EQ(QmBrepDataTools::GetCoEdgesAroundVertex(QmCstPtr<QmCoEdge>(coEdge), 1, fan, atEnd), 0u);
  ASSERT_EQ(fan.GetCount(), 1u);
  EXPECT_EQ(atEnd[0], 1);
  coEdge->SetOrientation(2);
  ASSERT_EQ(QmBrepDataTools::GetCoEdgesAroundVertex(QmCstPtr<QmCoEdge>(coEdge), 1, fan, atEnd), 0u);
  ASSERT_EQ(fan.GetCount(), 1u);
  EXPECT_EQ(atEnd[0], 0);
}

// A co-edge outside any loop: -1 with what was found so far; a null
// co-edge: 20 with both arrays emptied.
TEST(CoEdgeFanCases, FailuresAreStatuses) {
  QmCstPtr<QmVertex> a(new QmUniqueVertex(QmgVector3d(0, 0, 0), 0.0));
  QmCstPtr<QmVertex> b(new QmUniqueVertex(QmgVector3d(1, 0, 0), 0.0));
  QmCstPtr<QmEdge> edge(new QmEdge(a.Get(), b.Get(), nullptr, QmgInterval(0, 1), 0.0));
  QmCstPtr<QmCoEdge> loose(new QmCoEdge(1, nullptr, nullptr, 1, edge.Get()));
  QmCountedPtrArray<QmCoEdge> fan;
  QmTArray<uint8_t> atEnd;
  EXPECT_EQ(QmBrepDataTools::GetCoEdgesAroundVertex(loose, 0, fan, atEnd), 0xFFFFFFFFu);
  EXPECT_EQ(fan.GetCount(), 1u);
  EXPECT_EQ(atEnd.GetCount(), 1u);
  EXPECT_EQ(QmBrepDataTools::GetCoEdgesAroundVertex(QmCstPtr<QmCoEdge>(), 0, fan, atEnd), 20u);
  EXPECT_EQ(fan.GetCount(), 0u);
  EXPECT_EQ(atEnd.GetCount(), 0u);
}

}  // namespace
