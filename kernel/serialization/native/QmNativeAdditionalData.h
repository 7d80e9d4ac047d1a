#pragma once
// QmNativeAdditionalData: the native records of the additional-data items
// attached to entities, dispatched on the item's class:
//   1001002 QmArrayOfModellerAttributes   1000042 QmPointerAttribute
//   1001003 QmPHasAttribute               12071 to 12074 the sibling
//   library's base-types items (12070 is refused with error 2).
// The reader (QmDeserialization::ReadAdditionalData) reads the type id and
// makes the item: modeller attributes kind 11000 with both flags, base
// types 12073 kind 0 with both flags, the variants and pointer attributes
// kind 0 with the first flag only (not written again); the item's base
// part may set kind and flags anew.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmgAdditionalData;
class QmSerialization;

class QM_KERNEL_API QmNativeAdditionalData {
 public:
  // The item is written with its owner and has a native record.
  static bool IsWritten(const QmgAdditionalData* item);
  // The item's record (type id, then content). 1 when written, 0 when the
  // item has no native record or its writer failed.
  static uint32_t Write(const QmgAdditionalData& item, QmSerialization& writer);
};
