#pragma once
// QmPRCBaseReference: the record by which one PRC entity names another
// of the same file structure (type 205):
//   from 7046 UnsignedInteger 205 (older streams start with the next
//   field), UnsignedInteger the target's PRC type, Bit same
//   file structure (always 1 here), UnsignedInteger the target's PRC
//   unique identifier
// The writer names only entities registered in the current write data (or
// the data whose user data it writes); another target is refused with
// stream error 1. The reader resolves the record against the entities read
// so far: a target of another file structure, or one not read (yet), fails
// with stream error 1.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmPRCAllBase;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmPRCBaseReference {
 public:
  static constexpr uint32_t kPRCType = 205;
  static constexpr uint32_t kCodeVersion = 7046;
  static uint32_t Write(QmPRCAllBase* target, QmSerialization& writer);
  // Whether Write can name the target (registered in the current file
  // structure of the write).
  static bool IsWritten(QmPRCAllBase* target, QmSerialization& writer);
  static int Read(QmDeserialization& reader, QmPRCAllBase*& target);
};
