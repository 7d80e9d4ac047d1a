// The intersection records of triangle faces: segments found in either
// direction (in records of a few segments and of many), the nearest
// segment to a point, chains joined into loops, and
// index lists edited.
#include "tools/boolean/LoopIntersect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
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

// A record of many segments (a triangle crossed by a fan of many faces)
// answers as one of a few: each stored segment is found either way round,
// within 1e-12 of its ends and not farther, among segments added before
// and after the record grew large, one with an end that is no number
// among them; given back, it is taken with none. The segment nearest a
// point is the same from the segments whose grown box holds it as from
// all of them.
TEST(LoopIntersect, RecordsOfManySegmentsAnswerAsRecordsOfAFew) {
  SegIntersect* record = SegIntersect::Take();
  std::vector<std::pair<QmgVector3d, QmgVector3d>> stored;
  for (int k = 0; k < 300; ++k) {
    const double a = 0.01 * k, b = 0.01 * (k + 1);
    stored.push_back({{std::cos(a), std::sin(a), -1.0}, {std::cos(b), std::sin(b), -1.0}});
    if (k == 150) record->Add({std::nan(""), 0, 0}, {0, 0, 0}, 9);
    record->Add(stored.back().first, stored.back().second, static_cast<uint32_t>(k));
  }
  struct Query {
    const char* name;
    double shiftP, shiftQ;
    bool reversed, found;
  };
  const Query queries[] = {{"as stored", 0, 0, false, true},
                           {"reversed", 0, 0, true, true},
                           {"an end 5e-13 off", 5e-13, 0, false, true},
                           {"an end 2e-12 off", 0, 2e-12, false, false},
                           {"the start 3e-12 off", 3e-12, 0, true, false}};
  for (const Query& query : queries)
    for (const size_t k : {size_t{0}, size_t{17}, size_t{151}, size_t{299}}) {
      QmgVector3d p = query.reversed ? stored[k].second : stored[k].first;
      QmgVector3d q = query.reversed ? stored[k].first : stored[k].second;
      p.m_dX += query.shiftP;
      q.m_dY += query.shiftQ;
      EXPECT_EQ(record->Contains(p, q), query.found) << query.name << ", segment " << k;
    }
  EXPECT_FALSE(record->Contains(stored[3].first, stored[5].second));  // ends of two segments

  std::mt19937 random(3);
  std::uniform_real_distribution<double> at(-1.1, 1.1);
  const double tolerance = 0.02;
  for (int trial = 0; trial < 200; ++trial) {
    const QmgVector3d point(at(random), at(random), -1.0 + 0.01 * at(random));
    std::vector<uint32_t> near;
    for (uint32_t s = 0; 2 * s + 1 < record->m_aPoints.size(); ++s) {
      const QmgVector3d& a = record->m_aPoints[2 * s];
      const QmgVector3d& b = record->m_aPoints[2 * s + 1];
      bool inside = true;
      for (int c = 0; c < 3; ++c) {
        const double pa = (&a.m_dX)[c], pb = (&b.m_dX)[c], pp = (&point.m_dX)[c];
        inside &= pp >= std::min(pa, pb) - tolerance && pp <= std::max(pa, pb) + tolerance;
      }
      if (inside) near.push_back(s);
    }
    uint32_t segment[2] = {77, 77};
    double distance[2] = {0, 0}, parameter[2] = {0, 0};
    const bool all = record->FindSegmentNear(point, tolerance, segment[0], distance[0], parameter[0]);
    const bool among = record->FindSegmentNearAmong(near, point, tolerance, segment[1], distance[1], parameter[1]);
    EXPECT_EQ(all, among);
    EXPECT_EQ(segment[0], segment[1]);
    EXPECT_EQ(distance[0], distance[1]);
    EXPECT_EQ(parameter[0], parameter[1]);
  }
  SegIntersect::GiveBack(record);
  record = SegIntersect::Take();
  EXPECT_FALSE(record->Contains(stored[17].first, stored[17].second));
  for (int k = 0; k < 100; ++k) record->Add(stored[k].first, stored[k].second, 0);
  EXPECT_TRUE(record->Contains(stored[99].second, stored[99].first));
  EXPECT_FALSE(record->Contains(stored[100].first, stored[100].second));
  SegIntersect::GiveBack(record);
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
