#pragma once
// QmCoordinateQuantization: coordinates on a grid of b bits per axis over a
// box (six doubles: minimum x, y, z, then maximum x, y, z), as the first
// part of a server's tessellation carries them. Floats are taken x, y, z,
// x, y, z ...: float i belongs to axis i mod 3. With M = 2^b - 1 a float v
// of an axis of extent e = maximum - minimum becomes the code
// round((v - minimum) / e x M), half up (0 for an axis of extent 0), and a
// code c goes back to c x e / M + minimum.
#include <cstdint>

#include "base/QmKernelExport.h"

class QM_KERNEL_API QmCoordinateQuantization {
 public:
  // The bit count for a tolerance: 10 for 0; otherwise with d = half the
  // box's diagonal / tolerance, 1 when d <= 1, else the smallest b >= 2
  // with 2^(b - 1) >= d (at most 32).
  static uint32_t ComputeBitCount(double tolerance, const double box[6]);
  static void Quantize(const float* values, uint32_t count, const double box[6], uint32_t bits, uint32_t* codes);
  static void Dequantize(const uint32_t* codes, uint32_t count, const double box[6], uint32_t bits, float* values);
};
