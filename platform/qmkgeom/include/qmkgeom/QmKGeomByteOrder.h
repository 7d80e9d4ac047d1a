#pragma once
// 32-bit words in the file byte order of PRC (little-endian), used for the
// words of the file header and the file-structure tables.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"

QMKGEOM_API void QmKGeomEncodeUnsigned32(uint32_t value, uint8_t bytes[4]);
QMKGEOM_API uint32_t QmKGeomDecodeUnsigned32(const uint8_t bytes[4]);
