// The faces' graphics of a swapped topology context kept as codes and
// blocks, and expanded again.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/QmGraphicsInMemory.h"

namespace {
QmGraphics Block(uint16_t layer, uint16_t style, uint16_t behaviour = 1) {
  QmGraphics g;
  g.m_usLayer = layer;
  g.m_usStyle = style;
  g.m_usBehaviour = behaviour;
  return g;
}
}  // namespace

TEST(GraphicsInMemory, CodesOfTheFaces) {
  struct Case {
    const char* what;
    std::vector<uint8_t> has;
    std::vector<QmGraphics> records;
    std::vector<uint8_t> codes;  // empty: nothing kept
    uint32_t blocks;
  };
  const Case cases[] = {
      {"no face has graphics", {0, 0}, {Block(1, 2), Block(1, 2)}, {}, 0},
      {"default graphics only", {1, 1}, {QmGraphics(), QmGraphics()}, {1, 1}, 0},
      {"the same twice", {1, 1, 0}, {Block(1, 2), Block(1, 2), Block(3, 3)}, {3, 1, 0}, 1},
      {"behaviour beyond 14 bits ignored", {1, 1}, {Block(1, 2, 1), Block(1, 2, 0x4001)}, {3, 1}, 1},
      {"changes", {1, 0, 1, 1}, {Block(1, 2), QmGraphics(), Block(1, 3), Block(1, 2)}, {3, 0, 3, 3}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<QmGraphicsInMemory> kept(
        QmGraphicsInMemory::Capture(c.has.data(), c.records.data(), static_cast<uint32_t>(c.has.size())));
    if (c.codes.empty()) {
      EXPECT_EQ(kept, nullptr);
      continue;
    }
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(kept->m_aBytes.GetData(), kept->m_aBytes.GetData() + kept->m_aBytes.GetCount()),
              c.codes);
    EXPECT_EQ(kept->m_uiGraphicsCount, c.blocks);
    // Expanded, every face with graphics has its own block back.
    std::vector<uint8_t> has;
    std::vector<QmGraphics> records(c.has.size(), Block(9, 9));
    ASSERT_EQ(kept->Expand(has, records), 0u);
    ASSERT_EQ(has.size(), c.has.size());
    for (std::size_t f = 0; f < has.size(); ++f) {
      EXPECT_EQ(has[f] != 0, c.has[f] != 0) << f;
      if (c.has[f] == 0) {
        EXPECT_EQ(records[f].m_usLayer, 9) << "left as it was";
        continue;
      }
      EXPECT_EQ(records[f].m_usLayer, c.records[f].m_usLayer) << f;
      EXPECT_EQ(records[f].m_usStyle, c.records[f].m_usStyle) << f;
      EXPECT_EQ(records[f].m_usBehaviour & 0x3FFF, c.records[f].m_usBehaviour & 0x3FFF) << f;
    }
  }
}
