// The edge table keeps every entry findable through its growths and the
// room reserved ahead, gives none for a key it never took, keeps the keys'
// order and starts over empty when cleared.
#include <gtest/gtest.h>

#include <cstdint>

#include "tessellation/quadtreetessellation/EdgeKeyTable.h"
#include "tessellation/quadtreetessellation/RefinementTriangleShape.h"

namespace {

using kernel::tessellation::quadtreetessellation::EdgeKeyTable;
using kernel::tessellation::quadtreetessellation::refinement::EdgeKey;

TEST(EdgeKeyTable, EntriesOutlastGrowthAndClearing) {
  // Keys of a strip's edges: neighbouring indices, many sharing a low half,
  // and far more than the room first asked for.
  EdgeKeyTable<uint32_t> table(4);
  constexpr uint32_t kPoints = 5000;
  for (uint32_t i = 0; i + 2 < kPoints; ++i) {
    ++table.At(EdgeKey(i, i + 1));
    ++table.At(EdgeKey(i + 2, i));
  }
  ASSERT_EQ(table.Size(), 2u * (kPoints - 2));
  for (uint32_t i = 0; i + 2 < kPoints; ++i) {
    const uint32_t* along = table.Find(EdgeKey(i + 1, i));
    ASSERT_NE(along, nullptr) << i;
    EXPECT_EQ(*along, 1u) << i;
    const uint32_t* across = table.Find(EdgeKey(i, i + 2));
    ASSERT_NE(across, nullptr) << i;
    EXPECT_EQ(*across, 1u) << i;
    EXPECT_EQ(table.Find(EdgeKey(i, i + 3)), nullptr) << i;
  }
  EXPECT_EQ(table.Key(0), EdgeKey(0, 1));
  EXPECT_EQ(table.Key(1), EdgeKey(0, 2));
  EXPECT_EQ(table.Key(table.Size() - 1), EdgeKey(kPoints - 3, kPoints - 1));
  // An entry whose value falls to nothing stays where it is.
  *table.Find(EdgeKey(7, 8)) = 0;
  ASSERT_NE(table.Find(EdgeKey(7, 8)), nullptr);
  EXPECT_EQ(table.Key(14), EdgeKey(7, 8));

  table.Clear(2);
  EXPECT_EQ(table.Size(), 0u);
  EXPECT_EQ(table.Find(EdgeKey(0, 1)), nullptr);
  ++table.At(EdgeKey(3, 4));
  EXPECT_EQ(table.Size(), 1u);
  EXPECT_EQ(*table.Find(EdgeKey(4, 3)), 1u);
}

// Room reserved while the table holds entries (less room than it has,
// then far more) keeps each entry, its value and its place in the order,
// and the entries added after it are found as those before.
TEST(EdgeKeyTable, ReservedRoomKeepsTheEntries) {
  EdgeKeyTable<double> table;
  for (uint32_t i = 0; i < 40; ++i) table.At(EdgeKey(i, 3 * i + 1)) = 0.5 * i;
  for (const size_t room : {size_t{8}, size_t{40}, size_t{3000}}) {
    table.Reserve(room);
    ASSERT_EQ(table.Size(), 40u) << room;
    for (uint32_t i = 0; i < 40; ++i) {
      EXPECT_EQ(table.Key(i), EdgeKey(i, 3 * i + 1)) << room;
      const double* value = table.Find(EdgeKey(3 * i + 1, i));
      ASSERT_NE(value, nullptr) << room << " " << i;
      EXPECT_EQ(*value, 0.5 * i) << room;
    }
  }
  for (uint32_t i = 40; i < 2000; ++i) table.At(EdgeKey(i, 3 * i + 1)) = 0.5 * i;
  ASSERT_EQ(table.Size(), 2000u);
  for (uint32_t i = 0; i < 2000; ++i) {
    const double* value = table.Find(EdgeKey(i, 3 * i + 1));
    ASSERT_NE(value, nullptr) << i;
    EXPECT_EQ(*value, 0.5 * i);
    EXPECT_EQ(table.Key(i), EdgeKey(i, 3 * i + 1));
    EXPECT_EQ(table.Find(EdgeKey(i, 3 * i + 2)), nullptr);
  }
}

}  // namespace
