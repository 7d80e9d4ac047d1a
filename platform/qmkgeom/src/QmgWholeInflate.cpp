#include "QmgWholeInflate.h"

#include <algorithm>
#include <cstdlib>

#include "qmkgeom/QmKGeomMemory.h"

#if QMKGEOM_HAVE_LIBDEFLATE
#include <libdeflate.h>

namespace {
// The first output block: four times the input, at least 64 KB.
constexpr std::size_t kFirstOutputFactor = 4;
constexpr std::size_t kSmallestOutput = std::size_t{1} << 16;
// A deflate stream gives at most 1032 bytes per input byte (a length code
// of 258 bytes in two bits).
constexpr uint64_t kLargestRatio = 1032;
}  // namespace

bool QmgHasWholeInflate() { return true; }

bool QmgInflateWhole(const uint8_t* bytes, std::size_t count, uint64_t maxOutput, uint8_t** out,
                     std::size_t* outBytes, std::size_t* usedBytes) {
  *out = nullptr;
  *outBytes = 0;
  *usedBytes = 0;
  // The header: deflate with the 32 KB window, no dictionary. Streams of
  // smaller windows are left to zlib, which refuses distances beyond them.
  if (bytes == nullptr || count < 6 || bytes[0] != 0x78 || (bytes[1] & 0x20) != 0) return false;
  const uint64_t largest = std::min<uint64_t>(maxOutput, kLargestRatio * count + kSmallestOutput);
  if (largest > SIZE_MAX / 2) return false;
  std::size_t cap = static_cast<std::size_t>(
      std::min<uint64_t>(largest, std::max<uint64_t>(kSmallestOutput, uint64_t{kFirstOutputFactor} * count)));
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  if (d == nullptr) return false;
  bool done = false;
  for (;;) {
    auto* block = static_cast<uint8_t*>(QmKGeomAllocate(cap == 0 ? 1 : cap));
    if (block == nullptr) break;
    std::size_t used = 0, produced = 0;
    const libdeflate_result r = libdeflate_zlib_decompress_ex(d, bytes, count, block, cap, &used, &produced);
    if (r == LIBDEFLATE_SUCCESS && produced <= maxOutput) {
      // The block is cut to the output, which the reader holds while it
      // reads the part (QmKGeomAllocate's blocks are the C heap's).
      if (produced < cap) {
        if (void* smaller = std::realloc(block, produced == 0 ? 1 : produced))
          block = static_cast<uint8_t*>(smaller);
      }
      *out = block;
      *outBytes = produced;
      *usedBytes = used;
      done = true;
      break;
    }
    QmKGeomFree(block);
    if (r != LIBDEFLATE_INSUFFICIENT_SPACE || cap >= largest) break;
    cap = static_cast<std::size_t>(std::min<uint64_t>(largest, uint64_t{cap} * 2));
  }
  libdeflate_free_decompressor(d);
  return done;
}

#else

bool QmgHasWholeInflate() { return false; }

bool QmgInflateWhole(const uint8_t*, std::size_t, uint64_t, uint8_t** out, std::size_t* outBytes,
                     std::size_t* usedBytes) {
  *out = nullptr;
  *outBytes = 0;
  *usedBytes = 0;
  return false;
}

#endif
