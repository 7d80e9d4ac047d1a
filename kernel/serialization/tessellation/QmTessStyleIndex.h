#pragma once
// The style index of the tessellation records: the position of a session
// style in the file's style table. From version 4029 an UnsignedInteger,
// the position + 1 (0: none); below it an Integer, the position (-1:
// none). A style without a position in the current file write data's table
// (65535, or not registered) is written as none; a value read that names
// no position of the file read data's style map reads as 65535.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmTessStyleIndex {
 public:
  static void Write(QmSerialization& writer, uint16_t style);
  // Non-zero on success.
  static int Read(QmDeserialization& reader, uint16_t& style);
  // The position of a style in the current file write data's style table;
  // -1 when it has none.
  static int32_t WrittenPosition(QmSerialization& writer, uint16_t style);
  // The style a position read names through the file read data's style
  // map; 65535 when it names none (negative positions included).
  static uint16_t MappedStyle(QmDeserialization& reader, int64_t position);
};
