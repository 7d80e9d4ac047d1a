/*
 * Stores a 32-bit value least significant byte first, by shifts that ignore the host's byte order:
 * 0x01020304 becomes 04 03 02 01 and back.
 */
#include "qmkgeom/QmKGeomByteOrder.h"

void QmKGeomEncodeUnsigned32(uint32_t value, uint8_t bytes[4]) {
  bytes[0] = static_cast<uint8_t>(value);
  bytes[1] = static_cast<uint8_t>(value >> 8);
  bytes[2] = static_cast<uint8_t>(value >> 16);
  bytes[3] = static_cast<uint8_t>(value >> 24);
}

uint32_t QmKGeomDecodeUnsigned32(const uint8_t bytes[4]) {
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}
