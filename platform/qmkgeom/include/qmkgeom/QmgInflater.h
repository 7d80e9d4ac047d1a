#pragma once
// Whole-buffer zlib decompression with a bound on the output.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"

inline constexpr uint32_t kQmgDefaultInflateOutputLimit = 1u << 30;

class QMKGEOM_API QmgInflater {
 public:
  // Inflates one zlib stream of count bytes; *out receives a block of
  // QmKGeomAllocate (freed with QmKGeomFree) and *outCount its size. 0 on
  // success; otherwise, with *out null: 5 for corrupt or truncated data or
  // an output beyond maxOutput bytes (decompression bombs), 2 when memory
  // runs out. Memory grows with the real output only, never with what the
  // data claims.
  static uint32_t Inflate(const uint8_t* bytes, uint32_t count, uint8_t** out, uint32_t* outCount,
                          uint32_t maxOutput = kQmgDefaultInflateOutputLimit);
};
