#pragma once
// A digest of values bit by bit (FNV-1a over 64-bit words), for tests that
// pin what a computation gives to the last bit.
#include <cstdint>
#include <cstring>

namespace qmtest {

struct BitDigest {
  uint64_t value = 1469598103934665603ull;
  void Add(uint64_t word) {
    for (int k = 0; k < 8; ++k) {
      value ^= (word >> (8 * k)) & 0xFF;
      value *= 1099511628211ull;
    }
  }
  void Add(double x) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    Add(bits);
  }
};

}  // namespace qmtest
