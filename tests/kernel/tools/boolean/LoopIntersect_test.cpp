// The intersection records of triangle faces: segments found in either
// direction, the nearest segment to a point, chains joined into loops, and
// index lists edited.
#include "tools/boolean/LoopIntersect.h"

#include <gtest/gtest.h>

#include <vector>

#include "topology/QmEdge.h"

namespace {

using namespace QmKernelTools::Boolean::Tessellated;  // NOLINT: the records

TEST(LoopIntersect, SegmentRecords) {
  SegIntersect record;
  EXPECT_EQ(record.Add({0, 0, 0}, {1, 0, 0}, 4), 0u);
  EXPECT_EQ(record.Add({1, 1, 0}, {1, 1, 0}, 5), 2u);  // a contact point
  EXPECT_TRUE(record.Contains({1, 0, 0}, {0, 0, 0}));
  EXPECT_TRUE(record.Contains({0, 0, 0}, {1, 0, 0}));
  EXPECT_FALSE(record.Contains({0, 0, 0}, {1, 1, 0}));  // ends of two segments
  EXPECT_EQ(record.m_aFaces, (std::vector<uint32_t>{4, 5}));

  uint32_t segment = 99;
  double distance = 0.0, parameter = -7.0;
  EXPECT_TRUE(record.FindSegmentNear({0.25, 0.1, 0}, 0.2, segment, distance, parameter));
  EXPECT_EQ(segment, 0u);
  EXPECT_NEAR(distance, 0.1, 1e-12);
  EXPECT_NEAR(parameter, 0.25, 1e-12);
  segment = 99;
  parameter = -7.0;
  EXPECT_FALSE(record.FindSegmentNear({0.25, 0.5, 0}, 0.2, segment, distance, parameter));
  EXPECT_EQ(segment, 99u);
  EXPECT_EQ(parameter, -7.0);
  EXPECT_EQ(distance, 0.2);
}

// Records the thread gave back are taken again without the segments,
// points, wire or chains of their earlier face.
TEST(LoopIntersect, RecordsGivenBackAreTakenEmpty) {
  SegIntersect* segments = SegIntersect::Take();
  segments->Add({0, 0, 0}, {1, 0, 0}, 4);
  EdgeIntersect* chain = EdgeIntersect::Take();
  chain->m_aPoints = {3, 6, 9};
  chain->m_iWireId = 7;
  LoopIntersect* loop = LoopIntersect::Take();
  loop->m_aChains.push_back(chain);
  SegIntersect::GiveBack(segments);
  LoopIntersect::GiveBack(loop);
  EdgeIntersect::GiveBack(chain);
  SegIntersect::GiveBack(nullptr);
  EdgeIntersect::GiveBack(nullptr);
  LoopIntersect::GiveBack(nullptr);

  segments = SegIntersect::Take();
  EXPECT_TRUE(segments->m_aPoints.empty());
  EXPECT_TRUE(segments->m_aFaces.empty());
  EXPECT_FALSE(segments->Contains({0, 0, 0}, {1, 0, 0}));
  chain = EdgeIntersect::Take();
  EXPECT_TRUE(chain->m_aPoints.empty());
  EXPECT_EQ(chain->m_iWireId, -1);
  loop = LoopIntersect::Take();
  EXPECT_TRUE(loop->m_aChains.empty());
  SegIntersect::GiveBack(segments);
  EdgeIntersect::GiveBack(chain);
  LoopIntersect::GiveBack(loop);
}

TEST(LoopIntersect, ChainsJoinIntoLoops) {
  EdgeIntersect a{{0, 3}, 1}, b{{5, 3}, 2}, c{{5, 7}, 3}, d{{9, 10, 11}, 4};
  std::vector<LoopIntersect*> loops;
  ChainEdgeIntersects({&a, &b, &c, &d}, loops);
  ASSERT_EQ(loops.size(), 2u);
  EXPECT_EQ(loops[0]->m_aChains, (std::vector<EdgeIntersect*>{&a, &b, &c}));
  EXPECT_EQ(b.m_aPoints, (std::vector<uint32_t>{3, 5}));  // reversed in place
  EXPECT_EQ(loops[1]->m_aChains, (std::vector<EdgeIntersect*>{&d}));
  for (LoopIntersect* loop : loops) delete loop;
}

TEST(LoopIntersect, RemoveListedIndicesKeepsTheLast) {
  std::vector<uint32_t> list{4, 7, 9, 4};
  RemoveListedIndices(list, {4});
  EXPECT_EQ(list, (std::vector<uint32_t>{7, 9, 4}));
  std::vector<uint32_t> empty;
  RemoveListedIndices(empty, {1});
  EXPECT_TRUE(empty.empty());
}

}  // namespace

// A polyline edge takes its points at the offsets; an offset past the
// coordinates, one near the 32-bit limit too, is refused with a status and
// no edge, not an exception out of the call.
TEST(LoopIntersect, PolylineEdgesRefuseOffsetsPastTheCoordinates) {
  QmTArray<float> coordinates;
  for (const float c : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f}) coordinates.Append(c);
  const struct {
    const char* name;
    std::vector<uint32_t> offsets;
    bool made;
  } cases[] = {{"three points", {0, 3, 6}, true},
               {"one past the last point", {0, 3, 7}, false},
               {"near the 32-bit limit", {0, 0xFFFFFFFEu}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmEdge> edge;
    int32_t status = -1;
    EXPECT_NO_THROW(status = CreatePolylineEdge(c.offsets, coordinates, edge));
    EXPECT_EQ(status == 0, c.made);
    EXPECT_EQ(edge.Get() != nullptr, c.made);
  }
}
