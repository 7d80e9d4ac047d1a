#pragma once
// QmKinematicsStream: assembly constraints (PRC 1501, kinds 1507 to 1510)
// and the groupings that place components by them (placement information
// 1503, constraint sets 1504, flexibilities 1505, connections 1506) in PRC
// streams. A constraint shared by several sets of one file is written
// once; later occurrences are its position + 1 in the write data's
// constraint table (from version 18145). The bodies are registered in
// product/QmMechanismStreamServices.h, which the classes' slots call.
//
// The constraints' and flexibilities' linked items are written as a count
// and each item's extended entity reference content (no code); read back,
// each becomes a new linked item whose entity and occurrence are resolved
// once the file structure is read. Null slots are not written, nor
// counted; the same holds for null constraints and sub-sets of a set.
// A constraint kind (1507 to 1510) has no form in streams below version
// 18145 or kernel version 20283, whose readers read plain constraints:
// the writer refuses it there (the writer's error set). A read that fails
// leaves no linked item of the failed entity linked to its target.
//
// Sub-sets nest at most kQmMaxConstraintSetNesting levels below the set
// read or written: a deeper record is refused by the reader (stream error
// 1) and by the writer (the writer's error set), so that a file with such
// a set is never written as readable and never read on until the stack
// runs out.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmPRCAllBase;
class QmSerialization;
class QmDeserialization;

inline constexpr uint32_t kQmMaxConstraintSetNesting = 256;

class QM_KERNEL_API QmKinematicsStream {
 public:
  // Code (where the entity's type writes one) and content.
  static uint32_t SerializePRC(QmPRCAllBase& entity, QmSerialization& writer);
  // Content, after the code.
  static uint32_t DeserializePRC(QmPRCAllBase& entity, QmDeserialization& reader);
  static uint32_t PrepareSerializationPRC(QmPRCAllBase& entity, QmSerialization& writer);
};
