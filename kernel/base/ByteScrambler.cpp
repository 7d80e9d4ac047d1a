#include "base/ByteScrambler.h"

namespace {

bool ValidKey(const uint8_t* key, uint32_t n) {
  return key != nullptr && n >= 1 && n <= kMaxScramblerKeySize;
}

bool ValidBlock(const uint8_t* block, std::size_t length, const std::vector<uint8_t>& table,
                uint32_t n) {
  if (n < 1 || n > kMaxScramblerKeySize) return false;
  if (table.size() != static_cast<std::size_t>(n) * n) return false;
  if (length == 0) return true;
  if (block == nullptr) return false;
  if (n < kMaxScramblerKeySize)
    for (std::size_t k = 0; k < length; ++k)
      if (block[k] >= n) return false;
  return true;
}

}  // namespace

std::vector<uint8_t> BuildScrambleTable(const uint8_t* key, uint32_t n) {
  std::vector<uint8_t> table;
  if (!ValidKey(key, n)) return table;
  table.resize(static_cast<std::size_t>(n) * n);
  for (uint32_t i = 0; i < n; ++i)
    for (uint32_t j = 0; j < n; ++j) table[i * n + j] = key[(i + j) % n];
  return table;
}

std::vector<uint8_t> BuildDescrambleTable(const uint8_t* key, uint32_t n) {
  std::vector<uint8_t> table;
  if (!ValidKey(key, n)) return table;
  table.resize(static_cast<std::size_t>(n) * n);
  for (uint32_t i = 0; i < n; ++i)
    for (uint32_t j = 0; j < n; ++j) {
      // A key value outside 0 .. n-1 is no permutation of n values; its
      // entries are left out rather than written past the table.
      const uint32_t row = key[(i + j) % n];
      if (row < n) table[row * n + i] = static_cast<uint8_t>(j);
    }
  return table;
}

bool ScrambleBlock(uint8_t* block, std::size_t length, const std::vector<uint8_t>& forward,
                   uint32_t n) {
  if (!ValidBlock(block, length, forward, n)) return false;
  for (std::size_t k = 1; k < length; ++k)
    block[k] = forward[static_cast<std::size_t>(block[k]) * n + block[k - 1] % n];
  return true;
}

bool DescrambleBlock(uint8_t* block, std::size_t length, const std::vector<uint8_t>& inverse,
                     uint32_t n) {
  if (!ValidBlock(block, length, inverse, n)) return false;
  for (std::size_t k = length; k-- > 1;)
    block[k] = inverse[static_cast<std::size_t>(block[k]) * n + block[k - 1] % n];
  return true;
}
