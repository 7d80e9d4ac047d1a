#pragma once
// QmNativeAttributeItems: the native records of the additional-data items
// of the object model, the same at every version. Each record is the type
// id, the item's base part (kind, clone flag, written flag), then:
//   1001002 modeller attributes: UnsignedInteger n, n attribute records
//   1001003 owning attribute:    Boolean false (read and not used)
//   1000042 pointer attribute:   Boolean the target is a representation
//                                item, then its native record
// Attribute record (no type id): below 5084 the title as a wide string,
// from 5084 a Bit is-key and the key (Integer) or the title; Integer
// type (below 6300 the codes 1, 2, 3, 5 for integer, real, time, string
// and 4 for none; from 6300 the type itself); the value: Integer,
// Double, time (from 6300 UnsignedInteger seconds; below it two Integers,
// days and ticks), string (Boolean has-text, Integer length, characters).
// An attribute that holds other than exactly one value is written
// without value.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmModellerAttribute;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmNativeAttributeItems {
 public:
  static constexpr uint32_t kKeyTitleVersion = 5084;
  static constexpr uint32_t kPlainTypeVersion = 6300;

  static uint32_t WriteAttribute(const QmModellerAttribute& attribute, QmSerialization& writer);
  // The record's key flag and title replace the attribute's; its value is
  // appended to the attribute's values (none for a record without value).
  static int ReadAttributeInto(QmModellerAttribute& attribute, QmDeserialization& reader);
  // Seconds of an old (days, ticks) time: 0 below day 3, else
  // ((days - 3) * 14400 + ticks) * 6.
  static uint32_t ConvertOldTimeValue(int32_t days, int32_t ticks);
};
