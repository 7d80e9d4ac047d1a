#pragma once
// The byte scrambler of the message files (and, with keys of its own, of
// the PRC stream's wide-string coding). A key is a permutation K of n byte
// values, 1 <= n <= 256. Each byte of a block is chained to the previous
// scrambled byte:
//   c[0] = p[0];  c[k] = K[(p[k] + c[k-1]) mod n]
// and undone from the last byte down to the second through the inverse
// table. Both run in place.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"

inline constexpr uint32_t kMaxScramblerKeySize = 256;

// Forward table, n x n bytes: entry (row i, column j) = K[(i + j) mod n].
// Empty when n is 0 or above 256, or key is null.
QM_KERNEL_API std::vector<uint8_t> BuildScrambleTable(const uint8_t* key, uint32_t n);
// Inverse table, n x n bytes: entry (row K[(i + j) mod n], column i) = j.
QM_KERNEL_API std::vector<uint8_t> BuildDescrambleTable(const uint8_t* key, uint32_t n);

// Scrambles length bytes of block in place with a forward table of size n.
// False (block unchanged) when the table does not have n x n entries or a
// byte is not below n (such data cannot be coded with that key).
QM_KERNEL_API bool ScrambleBlock(uint8_t* block, std::size_t length,
                                 const std::vector<uint8_t>& forward, uint32_t n);
// Descrambles in place with an inverse table of size n; the same checks.
QM_KERNEL_API bool DescrambleBlock(uint8_t* block, std::size_t length,
                                   const std::vector<uint8_t>& inverse, uint32_t n);
