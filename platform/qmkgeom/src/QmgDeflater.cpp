/*
 * Compresses one memory block with zlib into a newly allocated block that the caller owns and
 * releases with QmKGeomFree.
 */
#include "qmkgeom/QmgDeflater.h"

#include <zlib.h>

#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgStream.h"

uint32_t QmgDeflater::Deflate(const uint8_t* bytes, uint32_t count, uint8_t** out, uint32_t* outCount) {
  if (out == nullptr || outCount == nullptr || (bytes == nullptr && count != 0)) {
    QmKGeomTraceError(kQmgStreamCompression, u"qmkgeom/deflater", __LINE__, 0);
    return kQmgStreamCompression;
  }
  *out = nullptr;
  *outCount = 0;
  uLong bound = compressBound(count);
  // The result size is returned in 32 bits, so a larger worst-case bound is refused before
  // allocating.
  if (bound > 0xFFFFFFFFul) return kQmgStreamCompression;
  auto* block = static_cast<uint8_t*>(QmKGeomAllocate(bound));
  if (block == nullptr) {
    QmKGeomTraceError(kQmgStreamNoMemory, u"qmkgeom/deflater", __LINE__, 0);
    return kQmgStreamNoMemory;
  }
  // On entry size is the capacity of the block; compress2 replaces it with the bytes written.
  // Empty input may come with a null pointer, so kEmpty gives zlib a valid address.
  uLongf size = bound;
  static const Bytef kEmpty = 0;
  int ret = compress2(block, &size, bytes ? bytes : &kEmpty, count, Z_DEFAULT_COMPRESSION);
  if (ret != Z_OK) {
    QmKGeomFree(block);
    QmKGeomTraceError(ret == Z_MEM_ERROR ? kQmgStreamNoMemory : kQmgStreamCompression, u"qmkgeom/deflater",
                      __LINE__, 0);
    return ret == Z_MEM_ERROR ? kQmgStreamNoMemory : kQmgStreamCompression;
  }
  *out = block;
  *outCount = static_cast<uint32_t>(size);
  return 0;
}
