/*
 * Checks how an array of edge points grows and what it holds after an insertion or an append.
 * Records built by Point go in through InsertEdgeTessPoint or AppendEdgeTessPoint, and the tests
 * read back count, capacity and fields. The two calls grow differently: an insertion at the end
 * makes just enough room, an append leaves spare records.
 */
#include "tessellation/tessellationi/QmEdgeTessPoint.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

QmEdgeTessPoint Point(double t) {
  QmEdgeTessPoint p;
  p.m_dParameter = t;
  p.m_oPoint = QmgVector3d(t, 2 * t, 3 * t);
  // Every field derives from t, so a misplaced record shows in each of them: Point(1000) has pool
  // index 3000 and UV (1000, -1000).
  p.m_uiPoolIndex = static_cast<uint32_t>(t) * 3;
  p.m_oUV = QmgVector2d(t, -t);
  return p;
}

std::vector<double> Parameters(const QmEdgeTessPointArray& a) {
  std::vector<double> out;
  for (uint32_t i = 0; i < a.m_uiCount; ++i) out.push_back(a.m_pData[i].m_dParameter);
  return out;
}

struct Scoped {
  QmEdgeTessPointArray a;
  // Runs also when a failed ASSERT leaves the test early, so the array is freed on that path too.
  ~Scoped() { FreeEdgeTessPoints(a); }
};

TEST(EdgeTessPointInsertion, GrowthFollowsThePositionAndTheCount) {
  struct Case {
    const char* what;
    uint32_t fill;      // records appended one by one at the end first
    uint32_t position;  // then one insertion here
    uint32_t capacity;  // capacity afterwards
  };
  const Case cases[] = {
      {"empty array at 0: exactly one record", 0, 0, 1},
      {"full array of 3 at its end: exactly 4", 3, 3, 4},
      {"full array of 4 at 0: 5", 4, 0, 5},
      {"full array of 60 at 0: 66", 60, 0, 66},
      {"full array of 20 inside: 25", 20, 7, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scoped s;
    // Appending at the end grows to the exact size, so the array is full.
    for (uint32_t i = 0; i < c.fill; ++i) InsertEdgeTessPoint(s.a, i, Point(i));
    // The case needs a full array; with room to spare the next insertion would not have to grow
    // it.
    ASSERT_EQ(s.a.m_uiCapacity, c.fill);
    InsertEdgeTessPoint(s.a, c.position, Point(1000));
    EXPECT_EQ(s.a.m_uiCapacity, c.capacity);
    ASSERT_EQ(s.a.m_uiCount, c.fill + 1);
    std::vector<double> expected;
    for (uint32_t i = 0; i < c.fill; ++i) expected.push_back(i);
    // With 20 records and position 7 this expects 0 to 6, then 1000, then 7 to 19.
    expected.insert(expected.begin() + c.position, 1000);
    EXPECT_EQ(Parameters(s.a), expected);
    const QmEdgeTessPoint& written = s.a.m_pData[c.position];
    EXPECT_EQ(written.m_oPoint, QmgVector3d(1000, 2000, 3000));
    EXPECT_EQ(written.m_uiPoolIndex, 3000u);
    EXPECT_EQ(written.m_oUV, QmgVector2d(1000, -1000));
  }
}

TEST(EdgeTessPointInsertion, BeyondTheEndExtendsTheCount) {
  Scoped s;
  InsertEdgeTessPoint(s.a, 0, Point(1));
  // One record is present, so position 3 skips records 1 and 2 and the count goes from 1 to 4.
  InsertEdgeTessPoint(s.a, 3, Point(4));
  EXPECT_EQ(s.a.m_uiCount, 4u);
  EXPECT_EQ(s.a.m_uiCapacity, 4u);
  EXPECT_EQ(s.a.m_pData[3].m_dParameter, 4.0);
  // The skipped records hold zeros rather than leftover bytes.
  EXPECT_EQ(s.a.m_pData[1].m_dParameter, 0.0);
  EXPECT_EQ(s.a.m_pData[2].m_uiPoolIndex, 0u);
}

TEST(EdgeTessPointInsertion, AppendUsesTheArrayGrowthRule) {
  Scoped s;
  std::vector<uint32_t> capacities;
  for (uint32_t i = 0; i < 56; ++i) {
    AppendEdgeTessPoint(s.a, Point(i));
    capacities.push_back(s.a.m_uiCapacity);
  }
  EXPECT_EQ(capacities[0], 5u);
  // Entry i is the capacity after i + 1 appends: the sixth record no longer fits into 5 and takes
  // it to 10.
  EXPECT_EQ(capacities[5], 10u);
  EXPECT_EQ(capacities[50], 55u);
  EXPECT_EQ(capacities[55], 60u);
  EXPECT_EQ(s.a.m_pData[55].m_dParameter, 55.0);
}

}  // namespace
