#pragma once
// QmNativeProductInformation: the native record of a product information,
// carried by the model file (its embedded generic information), product
// definitions and product occurrences. The owner hands its three context
// words (its load state: flags, load level, second level); the second and
// third travel in the record and come back into the owner's state.
//
// Below version 4113 the record is the old one (six settings, the key-64
// value, the texts, from 3316 the defined keys and a second value, from
// 4071 the third name); reading makes a generic information of it. From
// 4113: bit generic, the format index of another class, the second
// context word, below kernel version 7085 the texts, path, time and size,
// the third name, from 5326 to 7042 the flags, from 6055 the third
// context word, and the kernel's later blocks (unique strings, entries,
// second name, the two factors); a generic information adds its six
// settings, the key-64 value, the defined keys, below 4168 a spare word
// and, from 4253 below kernel version 7092, the bit of flag 2 of its
// owner.
//
// The record itself is written and read by the information's own slots
// (QmProductInformation::Serialize and Deserialize); this chooses the
// class to make when reading: a generic information for the old record
// and for a record marked generic, otherwise the class of the format index
// (CreateProductInformationForFormat), which reads its own part after the
// base record. An index without a class of its own makes a generic
// information that keeps the index and holds the base record.
// Per-occurrence entries are not carried: a record that holds any fails to
// read with stream error 1, and writing one fails.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmProductInformation;
class QmSerialization;
class QmDeserialization;
struct QmProductLoadState;

class QM_KERNEL_API QmNativeProductInformation {
 public:
  static constexpr uint32_t kOwnFormVersion = 4113;

  // The record of information (null: a fresh generic information). 1; 0
  // with the stream error set.
  static uint32_t Write(const QmProductInformation* information, const QmProductLoadState& state,
                        QmSerialization& writer);
  // A new information read into out (count 0 held by out's caller through
  // the owner's exclusive pointer); 1, or 0 with the stream error set (1
  // corrupt, 2 no memory).
  static int Read(QmDeserialization& reader, QmProductInformation*& out, QmProductLoadState& state);
};
