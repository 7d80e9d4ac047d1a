// Coordinates on the quantisation grid of a box.
#include <gtest/gtest.h>

#include <cmath>

#include "serialization/tessellation/QmCoordinateQuantization.h"

TEST(CoordinateQuantization, BitCountFromTheTolerance) {
  const double box[6] = {0, 0, 0, 2, 0, 0};
  struct Case {
    double tolerance;
    uint32_t bits;
  };
  // d = half the diagonal / tolerance: 1 gives 1 bit, 2.5 gives 3 bits.
  for (const Case& c : {Case{0.0, 10}, Case{1.0, 1}, Case{0.4, 3}, Case{0.5, 2}, Case{2.0, 1}, Case{1e-9, 31}}) {
    SCOPED_TRACE(c.tolerance);
    EXPECT_EQ(QmCoordinateQuantization::ComputeBitCount(c.tolerance, box), c.bits);
  }
}

TEST(CoordinateQuantization, CodesAndValuesBack) {
  const double box[6] = {0, -1, 5, 2, 1, 5};
  // Axis x from 0 to 2 with 2 bits: 1.0 gives q = 1.5, code 2, and back
  // 4/3. The z axis has no extent: code 0 and back its minimum. Points
  // outside the box stay on the grid's ends.
  const float values[9] = {1.0f, 0.0f, 5.0f, 2.0f, -1.0f, 5.0f, -3.0f, 7.0f, 9.0f};
  uint32_t codes[9];
  QmCoordinateQuantization::Quantize(values, 9, box, 2, codes);
  const uint32_t expected[9] = {2, 2, 0, 3, 0, 0, 0, 3, 0};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(codes[i], expected[i]) << i;
  float back[9];
  QmCoordinateQuantization::Dequantize(codes, 9, box, 2, back);
  EXPECT_EQ(back[0], static_cast<float>(4.0 / 3.0));
  EXPECT_EQ(back[2], 5.0f);
  EXPECT_EQ(back[3], 2.0f);
  EXPECT_EQ(back[4], -1.0f);
  // With 10 bits every value comes back within half a step.
  uint32_t fine[9];
  QmCoordinateQuantization::Quantize(values, 6, box, 10, fine);
  QmCoordinateQuantization::Dequantize(fine, 6, box, 10, back);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(back[i], values[i], 2.0 / 1023 / 2 + 1e-6) << i;
}
