// The offsets a merge moved points to, by source offset: the source's own
// point offsets (3 v below the count) and any other offset alike, each
// found as recorded and none before.
#include "tools/boolean/MovedPoints.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using QmKernelTools::Boolean::Tessellated::MovedPoints;

TEST(MovedPoints, EveryRecordedOffsetIsFoundAsRecorded) {
  struct Row {
    const char* name;
    uint32_t source;
    uint32_t target;
  } rows[] = {
      {"the first point", 0, 30},
      {"a point by number", 9, 3},
      {"the last point by number", 3 * 99, 6},
      {"an offset past the points", 3 * 100, 12},
      {"an offset within a point", 10, 15},
      {"the largest offset", 0xFFFFFFFFu, 18},
      {"a target offset that reads as none", 21, 0xFFFFFFFFu},
  };
  MovedPoints moved(100);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(moved.Find(row.source), nullptr);
    moved.Add(row.source, row.target);
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const uint32_t* found = moved.Find(row.source);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, row.target);
  }
  // The points not moved are still not found.
  for (const uint32_t other : {3u, 12u, 3u * 98, 3u * 101, 11u}) EXPECT_EQ(moved.Find(other), nullptr);
}

}  // namespace
