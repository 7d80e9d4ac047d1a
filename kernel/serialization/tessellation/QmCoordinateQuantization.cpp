/*
 * Turns coordinates into integer grid codes and back, and picks the grid's bit count from a
 * tolerance. The codes carry neither box nor bit count, so Dequantize needs the same two that
 * Quantize was given.
 */
#include "serialization/tessellation/QmCoordinateQuantization.h"

#include <cmath>

namespace {
double Steps(uint32_t bits) { return std::ldexp(1.0, static_cast<int>(bits)) - 1.0; }
}  // namespace

// For a box of 3 x 4 x 0 and tolerance 0.1 the diagonal is 5, d is 25, and b stops at 6 because
// 2^5 = 32 is the first power to reach 25.
uint32_t QmCoordinateQuantization::ComputeBitCount(double tolerance, const double box[6]) {
  if (tolerance == 0.0) return 10;
  const double dx = box[3] - box[0], dy = box[4] - box[1], dz = box[5] - box[2];
  const double d = 0.5 * std::sqrt(dx * dx + dy * dy + dz * dz) / std::fabs(tolerance);
  // The negated test also sends a NaN d to 1 bit.
  if (!(d > 1.0)) return 1;
  uint32_t b = 2;
  while (b < 32 && std::ldexp(1.0, static_cast<int>(b) - 1) < d) ++b;
  return b;
}

void QmCoordinateQuantization::Quantize(const float* values, uint32_t count, const double box[6], uint32_t bits,
                                        uint32_t* codes) {
  const double m = Steps(bits);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t axis = i % 3;
    const double extent = box[axis + 3] - box[axis];
    if (extent == 0.0) {
      codes[i] = 0;
      continue;
    }
    // With 3 bits over 0 to 10, m is 7: the value 5 gives q = 3.5 and code 4, which Dequantize
    // returns as about 5.714.
    const double q = (static_cast<double>(values[i]) - box[axis]) / extent * m;
    const double whole = std::floor(q);
    double code = whole + (q - whole >= 0.5 ? 1.0 : 0.0);
    // Points outside the box are kept on its grid.
    code = code < 0.0 ? 0.0 : code > m ? m : code;
    codes[i] = static_cast<uint32_t>(code);
  }
}

void QmCoordinateQuantization::Dequantize(const uint32_t* codes, uint32_t count, const double box[6], uint32_t bits,
                                          float* values) {
  const double m = Steps(bits);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t axis = i % 3;
    const double extent = box[axis + 3] - box[axis];
    values[i] = static_cast<float>(static_cast<double>(codes[i]) * extent / m + box[axis]);
  }
}
