/*
 * Inflates one zlib stream held in memory into a single block that grows as output appears, up to
 * a limit given by the caller. On success the caller owns the block, which comes from
 * QmKGeomAllocate. On failure the outputs stay null and zero, provided their own pointers were
 * given.
 */
#include "qmkgeom/QmgInflater.h"

#include <zlib.h>

#include <cstring>

#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgStream.h"

uint32_t QmgInflater::Inflate(const uint8_t* bytes, uint32_t count, uint8_t** out, uint32_t* outCount,
                              uint32_t maxOutput) {
  if (out == nullptr || outCount == nullptr) return kQmgStreamDecompression;
  *out = nullptr;
  *outCount = 0;
  if (bytes == nullptr || count == 0) {
    QmKGeomTraceError(kQmgStreamDecompression, u"qmkgeom/inflater", __LINE__, 0);
    return kQmgStreamDecompression;
  }
  z_stream z;
  std::memset(&z, 0, sizeof(z));
  if (inflateInit(&z) != Z_OK) return kQmgStreamNoMemory;
  z.next_in = const_cast<Bytef*>(bytes);
  z.avail_in = count;
  // Grow with the real output only: start near four times the input.
  std::size_t cap = static_cast<std::size_t>(count) * 4;
  // Small inputs start at 256 bytes and the limit caps the result: 10 input bytes give 256, and
  // 1000 give 4000, or 3000 under a limit of 3000.
  if (cap < 256) cap = 256;
  if (cap > maxOutput) cap = maxOutput == 0 ? 1 : maxOutput;
  auto* block = static_cast<uint8_t*>(QmKGeomAllocate(cap));
  std::size_t size = 0;
  uint32_t status = 0;
  while (block != nullptr) {
    if (size == cap) {
      if (cap >= maxOutput) {
        // More output than allowed: check whether the stream really goes on.
        uint8_t probe;
        // A stream that fills the block exactly may not have reported its end yet. One spare byte
        // tells: end of stream with the byte unused means the output fits.
        z.next_out = &probe;
        z.avail_out = 1;
        int r = inflate(&z, Z_NO_FLUSH);
        if (r == Z_STREAM_END && z.avail_out == 1) break;
        status = kQmgStreamDecompression;
        break;
      }
      std::size_t grown = cap * 2 > maxOutput ? maxOutput : cap * 2;
      auto* bigger = static_cast<uint8_t*>(QmKGeomAllocate(grown));
      if (bigger == nullptr) {
        status = kQmgStreamNoMemory;
        break;
      }
      std::memcpy(bigger, block, size);
      QmKGeomFree(block);
      block = bigger;
      cap = grown;
    }
    z.next_out = block + size;
    z.avail_out = static_cast<uInt>(cap - size);
    int ret = inflate(&z, Z_NO_FLUSH);
    size = cap - z.avail_out;
    if (ret == Z_STREAM_END) break;
    if (ret == Z_MEM_ERROR) {
      status = kQmgStreamNoMemory;
      break;
    }
    if (ret != Z_OK && ret != Z_BUF_ERROR) {
      status = kQmgStreamDecompression;
      break;
    }
    // zlib returns Z_BUF_ERROR when it can make no progress; with no input left, the stream
    // stopped before its end.
    if (ret == Z_BUF_ERROR && z.avail_in == 0) {  // truncated
      status = kQmgStreamDecompression;
      break;
    }
  }
  if (block == nullptr && status == 0) status = kQmgStreamNoMemory;
  inflateEnd(&z);
  if (status != 0) {
    QmKGeomFree(block);
    QmKGeomTraceError(status, u"qmkgeom/inflater", __LINE__, 0);
    return status;
  }
  *out = block;
  *outCount = static_cast<uint32_t>(size);
  return 0;
}
