#pragma once
// QmLayerStream: a layer (QmLayer, PRC type 322) in PRC form, as the
// product occurrence that lists it writes it:
//   UnsignedInteger 322
//   QmStep base content
//   UnsignedInteger n, then n times a Bit (the member is present) and,
//                   for a present member, its entity reference with its
//                   code (203)
//   Integer         the integer property
//   String          the text property
//   UnsignedInteger the layer number
// A null member is written as a 0 bit and comes back as a null entry. A
// member whose code is not 203 is passed over through the schema and
// leaves no entry. An absent or empty text leaves the layer's text as it
// was. The factory row of 322 is registered when the library loads.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmLayer;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmLayerStream {
 public:
  static constexpr uint32_t kPRCType = 322;

  // Code and content; 1 written, 0 when the base content cannot be.
  static uint32_t SerializePRC(QmLayer& layer, QmSerialization& writer);
  // The content after the code; 1, or 0 (traced, stream error 1).
  static int DeserializePRC(QmLayer& layer, QmDeserialization& reader);
  // The step pre-pass, then each member's.
  static uint32_t PrepareSerializationPRC(QmLayer& layer, QmSerialization& writer);
};
