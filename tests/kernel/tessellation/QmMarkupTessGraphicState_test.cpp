// The stacks of the markup drawing state: growth, copies of the matrices,
// the colour block's bytes past the count.
#include <gtest/gtest.h>

#include "base/QmStrongAssertFailed.h"

#include "tessellation/QmMarkupColourStack.h"
#include "tessellation/QmMarkupTessSettings.h"
#include "transformation/QmMatrix.h"

namespace {

TEST(QmMarkupTessGraphicState, PushMatrixAppendsCopiesAndGrowsByTheKernelRule) {
  QmMarkupTessGraphicState state;
  ASSERT_EQ(state.m_aPlacements.GetCount(), 1u);
  struct Step {
    uint32_t count;
    uint32_t capacity;
  };
  // One identity is there; pushes bring the count to 2 ... 11.
  const Step steps[] = {{2, 5}, {5, 5}, {6, 10}, {10, 10}, {11, 15}};
  // This equals the stack's count, because the identity already sits at index 0, so the matrix
  // moved by i lies at index i. Capacity grows by five when a push finds the block full: the sixth
  // matrix takes it from 5 to 10.
  uint32_t pushed = 1;
  for (const Step& step : steps) {
    while (pushed < step.count) {
      QmMatrix matrix;
      matrix.SetTranslation(double(pushed), 0.0, 0.0);
      state.PushMatrix(matrix);
      ++pushed;
    }
    EXPECT_EQ(state.m_aPlacements.GetCount(), step.count);
    EXPECT_EQ(state.m_aPlacements.GetCapacity(), step.capacity);
  }
  // Checked after the last growth, so the earlier matrices must have survived each move to a
  // larger block.
  EXPECT_TRUE(state.m_aPlacements[0].IsIdentity());
  for (uint32_t i = 1; i < pushed; ++i) EXPECT_EQ(state.m_aPlacements[i].GetTranslation().m_dX, double(i));
}

TEST(QmMarkupTessGraphicState, PushColorAppendsAndLeavesFFBytesPastTheCount) {
  QmMarkupTessGraphicState state;
  ASSERT_EQ(state.m_aColours.GetCount(), 1u);
  state.PushColor({1, 2, 3});
  ASSERT_EQ(state.m_aColours.GetCount(), 2u);
  ASSERT_EQ(state.m_aColours.GetCapacity(), 5u);
  EXPECT_EQ(state.m_aColours[1], (QmMarkupColourStack::Colour{1, 2, 3}));
  const uint8_t* block = state.m_aColours.GetData();
  // Two colours of 3 bytes fill bytes 0 to 5, and a capacity of 5 makes 15 bytes, so 6 to 14 are
  // spare.
  for (uint32_t i = 6; i < 15; ++i) EXPECT_EQ(block[i], 0xFFu) << i;

  for (uint8_t v = 0; v < 4; ++v) state.PushColor({v, v, v});
  ASSERT_EQ(state.m_aColours.GetCount(), 6u);
  ASSERT_EQ(state.m_aColours.GetCapacity(), 10u);
  EXPECT_EQ(state.m_aColours[0], (QmMarkupColourStack::Colour{255, 255, 255}));
  EXPECT_EQ(state.m_aColours[5], (QmMarkupColourStack::Colour{3, 3, 3}));
  // Fetched again, because growing to 10 colours may have moved the block.
  block = state.m_aColours.GetData();
  for (uint32_t i = 18; i < 30; ++i) EXPECT_EQ(block[i], 0xFFu) << i;
  // Index 6 lies within the capacity of 10 but equals the count, and the count is the limit.
  EXPECT_THROW(state.m_aColours[6], QmStrongAssertFailed);

  // A copy is independent of its source.
  QmMarkupTessGraphicState copy(state);
  copy.PushColor({9, 9, 9});
  EXPECT_EQ(copy.m_aColours.GetCount(), 7u);
  EXPECT_EQ(state.m_aColours.GetCount(), 6u);
  EXPECT_EQ(copy.m_aColours[5], (QmMarkupColourStack::Colour{3, 3, 3}));
}

}  // namespace
