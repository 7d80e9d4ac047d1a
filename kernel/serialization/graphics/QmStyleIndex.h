#pragma once
// QmStyleIndex: how entities, tessellations, markups and scene parameters
// refer to a line style in a stream. A file stores the style's position in
// its own style table, not the session index: the writer looks the session
// index up in the write data's style map (filled by the pre-pass,
// QmFileGraphicsTables::RegisterStyle), the reader maps the position back
// to the session through the read data's style map.
//
// From version 4029 an UnsignedInteger: position + 1, 0 for none; below, an
// Integer: the position, -1 for none. An index that was not registered is
// written as none; a value that names no known position reads as 65535.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmStyleIndex {
 public:
  static void WriteStyleIndex(QmSerialization& writer, uint16_t sessionStyle);
  // Non-zero on success; an out-of-range value is not a failure (65535).
  static int ReadStyleIndex(QmDeserialization& reader, uint16_t& sessionStyle);

  // Whether the session style has its transparency defined; its
  // transparency in out (false and 255 for an index not below the count).
  static bool GetStyleTransparency(uint16_t sessionStyle, uint8_t& transparency);
  // The session style that carries the transparency: the style itself when
  // it already has exactly that transparency defined, else an equal style
  // (a copy, or a default style of width 0.1 for an index not below the
  // count) with the transparency set and defined, found or added in the
  // session's style table. 65535 without a session.
  static uint16_t FoldTransparencyIntoStyle(uint8_t transparency, uint16_t sessionStyle);
};
