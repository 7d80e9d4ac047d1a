/*
 * Turns lengths into whole grid steps and codes integers as bit fields, on tolerances held per
 * thread. The setters only store: a new base leaves the other four as they were, and it must be
 * set before QuantizeVJValue divides by it. The width found there is the one WriteVJSignedValue
 * needs, and the reader has to be given it; WriteVJLengthedValue puts the width in the stream
 * itself.
 */
#include "serialization/compressedbrep/QmVJCoderTolerances.h"

#include <bit>
#include <cmath>

#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

namespace {
// Each thread codes with its own tolerances: two bodies or tessellations
// coded at once on two threads never see each other's grid.
thread_local double g_dEpsilon = 1e-9;
thread_local double g_dHundredth = 1e-5;
thread_local double g_dBase = 1e-3;
thread_local double g_dTenth = 1e-4;
thread_local double g_dSharedHundredth = 1e-5;

int32_t CeilLog2(uint64_t v) {  // v >= 2
  return static_cast<int32_t>(std::bit_width(v - 1));
}
}  // namespace

void SetVJEpsilon(double value) { g_dEpsilon = value; }
void SetVJHundredthTolerance(double value) { g_dHundredth = value; }
void SetVJBaseTolerance(double value) { g_dBase = value; }
void SetVJTenthTolerance(double value) { g_dTenth = value; }
void SetVJSharedHundredthTolerance(double value) { g_dSharedHundredth = value; }
double GetVJEpsilon() { return g_dEpsilon; }
double GetVJHundredthTolerance() { return g_dHundredth; }
double GetVJTenthTolerance() { return g_dTenth; }
double GetVJSharedHundredthTolerance() { return g_dSharedHundredth; }
const double* GetVJBaseTolerance() { return &g_dBase; }

int32_t GetVJSignedWidth(int64_t value) {
  // Adding 1 before negating keeps the most negative int64 from overflowing.
  const uint64_t a = value < 0 ? static_cast<uint64_t>(-(value + 1)) + 1 : static_cast<uint64_t>(value);
  if (a < 2) return 2;
  // A magnitude of 4 gives 2 + 2 = 4, the sign and three bits; 5 gives 3 + 2 = 5, one bit more
  // than it needs.
  return CeilLog2(a) + 2;
}

int32_t GetVJUnsignedWidth(uint32_t value) {
  if (value < 2) return 1;
  return CeilLog2(value) + 1;
}

int32_t QuantizeVJValue(double value, int32_t* width, int32_t* integer) {
  const double base = g_dBase;
  if (!(base > 0.0) || !std::isfinite(base) || !std::isfinite(value)) {
    *width = 31;
    *integer = -1;
    return -1;
  }
  const double m = std::fabs(value) / base;
  if (m > 1073741824.0) {
    *width = 31;
    *integer = -1;
    return -1;
  }
  // With a base of 0.001, -0.0026 gives m = 2.6, q = 3, width 4 and integer -3.
  const int64_t q = static_cast<int64_t>(std::floor(m + 0.5));
  *width = GetVJSignedWidth(q);
  *integer = static_cast<int32_t>(value < 0.0 ? -q : q);
  // A q above 2^29 has width 32 and is refused, though width and integer are already filled in by
  // then.
  return *width < 32 ? 0 : -1;
}

double SnapToVJGrid(double value, double step) {
  const double q = std::fabs(value / step);
  if (!(q <= 4294967295.0)) return value;
  const double r = std::floor(q + 0.5) * step;
  return value > 0.0 ? r : -r;
}

int32_t WriteVJSignedValue(QmgSerialization& stream, int32_t value, uint32_t width) {
  stream.WriteBit(value < 0);
  if (width > 1) {
    const uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    WriteVJUnsignedBits(stream, magnitude, width - 1);
  }
  return 1;
}

void WriteVJUnsignedBits(QmgSerialization& stream, uint32_t value, uint32_t n) {
  // Positions from 32 up are written as zeros, because shifting a 32-bit value that far is
  // undefined.
  for (uint32_t i = n; i-- > 0;) stream.WriteBit(((i < 32 ? value >> i : 0u) & 1u) != 0);
}

void WriteVJLengthedValue(QmgSerialization& stream, uint32_t value) {
  const uint32_t n = static_cast<uint32_t>(GetVJUnsignedWidth(value));
  WriteVJUnsignedBits(stream, n, 5);
  WriteVJUnsignedBits(stream, value, n);
}

bool ReadVJSizedUnsigned(QmgDeserialization& stream, uint32_t* value) {
  uint32_t n = 0;
  if (!stream.ReadBits(5, &n)) return false;
  if (n == 0) {
    *value = 0;
    return true;
  }
  return stream.ReadBits(n, value);
}
