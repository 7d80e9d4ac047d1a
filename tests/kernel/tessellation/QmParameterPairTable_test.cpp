#include "tessellation/QmParameterPairTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

struct Kept {
  double xyz[3];
  bool ok;
};

Kept ValueAt(std::size_t i, std::size_t j) {
  return {{double(i), double(j), double(i * 1000 + j)}, (i + j) % 3 != 0};
}

}  // namespace

// Values kept through the table's growth from its first slots to many
// times them are found at their pairs, to the bit, and nowhere else;
// a pair kept again keeps its first value; past the most kept nothing more
// is kept; room made ahead loses nothing.
TEST(QmParameterPairTable, FindsEveryPairKeptThroughGrowthAndNothingElse) {
  struct Case {
    const char* what;
    std::size_t side;      // a side x side grid of pairs is kept
    std::size_t mostKept;  // the table's bound
    std::size_t reserved;  // room made before (0: none)
    bool reserveMidway;    // room made once a row is kept
  };
  const Case cases[] = {
      {"a few, within the first slots", 5, 1u << 16, 0, false},
      {"many, through several doublings", 60, 1u << 16, 0, false},
      {"room made first", 40, 1u << 16, 2000, false},
      {"room made after some were kept", 40, 1u << 16, 0, true},
      {"bounded below the pairs offered", 30, 500, 0, false},
      {"nothing kept", 10, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmParameterPairTable<Kept> table(c.mostKept);
    if (c.reserved != 0) table.Reserve(c.reserved);
    const double step = 1.0 / 7.0;  // fractions with long mantissas, as a grid's lines are
    std::size_t offered = 0;
    for (std::size_t i = 0; i < c.side; ++i)
      for (std::size_t j = 0; j < c.side; ++j) {
        table.Keep(double(i) * step, double(j) * step, ValueAt(i, j));
        if (++offered == c.side && c.reserveMidway) table.Reserve(5000);
      }
    EXPECT_EQ(table.GetCount(), std::min(c.side * c.side, c.mostKept));
    std::size_t found = 0;
    for (std::size_t i = 0; i < c.side; ++i)
      for (std::size_t j = 0; j < c.side; ++j) {
        // Kept again: the first value stays.
        table.Keep(double(i) * step, double(j) * step, Kept{{-1.0, -1.0, -1.0}, false});
        const Kept* k = table.Find(double(i) * step, double(j) * step);
        if (k == nullptr) continue;
        ++found;
        const Kept want = ValueAt(i, j);
        EXPECT_EQ(k->xyz[0], want.xyz[0]);
        EXPECT_EQ(k->xyz[1], want.xyz[1]);
        EXPECT_EQ(k->xyz[2], want.xyz[2]);
        EXPECT_EQ(k->ok, want.ok);
        // The next double over is another pair.
        EXPECT_EQ(table.Find(std::nextafter(double(i) * step, HUGE_VAL), double(j) * step), nullptr);
      }
    EXPECT_EQ(found, table.GetCount());
  }
}

// A table made after others were dropped on the thread (taking their
// slots) finds none of their pairs, only its own, whether the dropped ones
// were small, grown past the first slots or beyond what the thread keeps,
// and whether an older table is still alive beside it.
TEST(QmParameterPairTable, ALaterTableFindsNothingTheDroppedOnesKept) {
  const struct {
    const char* what;
    std::size_t dropped;  // pairs (a side x side grid) each dropped table kept
    int tables;           // tables made and dropped before
    bool olderAlive;      // a table of the same values lives on beside
  } cases[] = {
      {"one small table before", 5, 1, false},
      {"many small tables before", 5, 40, false},
      {"grown tables before", 20, 3, false},
      {"tables beyond what the thread keeps", 40, 2, false},
      {"an older table alive beside", 12, 2, true},
  };
  const double step = 1.0 / 7.0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QmParameterPairTable<Kept> older(1u << 16);
    if (c.olderAlive)
      for (std::size_t i = 0; i < 6; ++i) older.Keep(double(i) * step, -1.0, ValueAt(i, 999));
    for (int t = 0; t < c.tables; ++t) {
      QmParameterPairTable<Kept> dropped(1u << 16);
      for (std::size_t i = 0; i < c.dropped; ++i)
        for (std::size_t j = 0; j < c.dropped; ++j) dropped.Keep(double(i) * step, double(j) * step, ValueAt(i, j));
    }
    QmParameterPairTable<Kept> table(1u << 16);
    table.Reserve(3);
    for (std::size_t i = 0; i < c.dropped; ++i)
      for (std::size_t j = 0; j < c.dropped; ++j) EXPECT_EQ(table.Find(double(i) * step, double(j) * step), nullptr);
    // Its own pairs, kept where the dropped ones were, are found with its values.
    for (std::size_t i = 0; i < 3; ++i) table.Keep(double(i) * step, double(i) * step, ValueAt(i, i + 7));
    EXPECT_EQ(table.GetCount(), 3u);
    for (std::size_t i = 0; i < c.dropped; ++i)
      for (std::size_t j = 0; j < c.dropped; ++j) {
        const Kept* k = table.Find(double(i) * step, double(j) * step);
        if (i == j && i < 3) {
          ASSERT_NE(k, nullptr);
          EXPECT_EQ(k->xyz[2], ValueAt(i, i + 7).xyz[2]);
        } else {
          EXPECT_EQ(k, nullptr);
        }
      }
    if (c.olderAlive)
      for (std::size_t i = 0; i < 6; ++i) {
        const Kept* k = older.Find(double(i) * step, -1.0);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->xyz[2], ValueAt(i, 999).xyz[2]);
      }
  }
}
