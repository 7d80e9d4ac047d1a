#pragma once
// QmNativeMarkupsBlock: the markups block of a part definition, product
// definition or occurrence record in streams below version 6300 (v the
// version):
//   UnsignedInteger number of markups (the helper's: the markups the
//     entity's annotation items designate); below 4353 a block without
//     markups ends there
//   per markup UnsignedInteger its position, then its native markup record
//   UnsignedInteger number of annotation entities and each one's native
//     record (QmAnnotationEntityNativeStream; items name their markups by
//     position), written and read while the helper is the current markup
//     helper of the file data
// Refused with stream error 1: annotation entities in a block that cannot
// carry them (below 4353 without markups), a markup whose linked items
// name another markup (the block has no order that would let the reader
// find it), a write or read without file data. Reading fails on a position
// not below the count or met twice; the markups are put in their places
// once all are read, so a lying count allocates nothing.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmProductMarkupSerializationHelper;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmNativeMarkupsBlock {
 public:
  static constexpr uint32_t kAnnotationCountVersion = 4353;

  static uint32_t Write(QmProductMarkupSerializationHelper& helper, QmSerialization& writer);
  // The annotation entities read join the helper's entity.
  static int Read(QmProductMarkupSerializationHelper& helper, QmDeserialization& reader);
  // The annotation entities' native pre-pass (their markups' with them).
  static void Prepare(QmProductMarkupSerializationHelper& helper, QmSerialization& writer);
};
