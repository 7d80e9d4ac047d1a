#pragma once
// QmFillPatternStream: the PRC content of the fill patterns, after their
// type code (dotting 723, hatching 724, solid 725, vector picture 726),
// registered as PatternStreamServices().serializePRC / deserializePRC
// when the library loads.
//
// Every kind starts with the PRC base content and the linked pattern
// (UnsignedInteger position + 1, 0 for none), then:
//   dotting   Double pitch, Bit flag, Integer colour index (-1 none)
//   hatching  UnsignedInteger n; per line: start (2 Doubles), offset (2
//             Doubles), Double angle (a float), style index
//   solid     Bit material, UnsignedInteger material or colour index + 1
//             (0 none)
//   picture   Double width, Double height, the markup tessellation (176)
// The writer writes references as the pattern holds them: the globals
// writer gives it a copy whose colours, material and linked pattern are
// written positions; hatch-line styles go through the style index, which
// maps itself. The reader leaves file positions for the globals reader to
// map, except the styles (mapped by the style index) and the picture's own
// references. A picture pattern reads back as kind 9 (its own picture).
#include <cstdint>

#include "base/QmKernelExport.h"

class QmPattern;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmFillPatternStream {
 public:
  // 1; 0 (traced) for a pattern of no known kind or a picture pattern
  // without picture.
  static uint32_t SerializePRC(const QmPattern& pattern, QmSerialization& writer);
  // Non-zero on success; 0 with the stream error set (1, corrupt data)
  // when none was set.
  static int DeserializePRC(QmPattern& pattern, QmDeserialization& reader);
  // Only the part every fill pattern shares (graphics base content, linked
  // pattern, the schema content of the fill pattern base), as for an
  // entity of the base type 722. Non-zero on success.
  static int ReadBaseContent(QmPattern& pattern, QmDeserialization& reader);
};
