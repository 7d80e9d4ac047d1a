#pragma once
// Whole-buffer zlib compression (RFC 1950 stream, default level).
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"

class QMKGEOM_API QmgDeflater {
 public:
  // Compresses count bytes; *out receives a block of QmKGeomAllocate (the
  // caller frees it with QmKGeomFree) and *outCount its size. 0 on success,
  // else a stream error code (2 out of memory, 4 compression failure), with
  // *out null.
  static uint32_t Deflate(const uint8_t* bytes, uint32_t count, uint8_t** out, uint32_t* outCount);
};
