#pragma once
// QmProductTessellationRecord: the native record of the product
// tessellation of a part or product definition, without type id: the
// request (the plain QmGraphicParametersRecord), the two flag bytes (Bit
// each), the two settings (Integer each) and, in streams below 6300, the
// number of tessellations (UnsignedInteger) and for each its number in the
// file structure's tessellation table + 1 (UnsignedInteger; 0 for none).
// From 6300 the list is not part of the record. The tessellation form of
// the job is not carried: a job read asks for the stored form.
//
// The PRC record of a part definition has no field for it: from kernel
// version kPartUserDataKernelVersion the kernel's user data of the part
// ends with a Boolean "present" and the record (without the list); a
// part holding one is not written for an older kernel version.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmProductTessellation;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmProductTessellationRecord {
 public:
  static constexpr uint32_t kListEndVersion = 6300;
  static constexpr uint32_t kPartUserDataKernelVersion = 23311;

  // Returns 1.
  static uint32_t Serialize(const QmProductTessellation& tessellation, QmSerialization& writer);
  // Reads into a job made by the caller (its former tessellations are
  // released). A number that names no stored tessellation of the table
  // read so far leaves its entry empty. Non-zero on success; a failure
  // sets the stream error.
  static int Deserialize(QmProductTessellation& tessellation, QmDeserialization& reader);
  // When the writer writes tessellations along with the exact geometry,
  // registers the stored tessellations of the list (and their styles).
  static void PrepareSerialization(QmProductTessellation& tessellation, QmSerialization& writer);
};
