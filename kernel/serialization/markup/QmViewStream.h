#pragma once
// QmViewStream: views in PRC form (type 501, streams from version 6300):
//   UnsignedInteger 501, the entity base content, the annotations as a
//   counted list of references (QmPRCBaseReference: the annotation
//   entities are written before the views, in the markups block of the
//   view's owner), the plane (a plane on the identity placement when the
//   view has none), from 7046 Boolean scene display parameters present
//   and their record (741), from 7309 Bit flag A, from 8016 Bit flag B,
//   Bit no plane, the linked items (count, references to the items of the
//   owner's markups block) and the display filters (count, records 320;
//   reading passes over another kind through the schema); the user data:
//   kept, else a block with UnsignedInteger the tail value and Bits flags
//   C and D.
// Reading, a linked item named among the annotations (streams below 8016
// listed them there) becomes a copy among the view's linked items.
// Scene parameters below 7046, linked items or filters below 8016, a
// linked item or annotation that was not written: the write is refused
// with stream error 1.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmView;
class QmSerialization;
class QmDeserialization;
class QmgSchema;

class QM_KERNEL_API QmViewStream {
 public:
  static constexpr uint32_t kPRCType = 501;
  static uint32_t SerializePRC(QmView& view, QmSerialization& writer);
  static uint32_t PrepareSerializationPRC(QmView& view, QmSerialization& writer);
  static int DeserializePRC(QmView& view, QmDeserialization& reader);
  // The description of the fields added at 7309 and 8016, for readers
  // that pass over them: while the schema requires less than 7095 a short
  // one (the two bits and two empty counts; nothing when the type is
  // described already), else the long one (linked-item references and
  // filters; refilled when its record asks for it). The pre-pass raises
  // the required version to 7095 for a view with linked items or filters
  // and then describes the type.
  static void SerializeSchema(QmgSchema* schema);
};
