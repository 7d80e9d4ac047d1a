#pragma once
// QmAnnotationEntityStream: annotation items (PRC type 504) and annotation
// sets (505, also the view and tolerance sets) in PRC form:
//   item  UnsignedInteger 504, the entity base content, a reference to its
//         markup (QmPRCBaseReference: the markup is written before the
//         item, in the markups block of its owner), the user data (kept,
//         else an empty block)
//   set   UnsignedInteger 505, the entity base content, UnsignedInteger
//         number of children and each child, the user data (kept, else a
//         block with the set's type id, which tells the view and tolerance
//         sets from plain ones)
// An entity of another class (a tree element, a reference frame) has no
// record yet: its write is refused with stream error 1, and a record of
// type 506 read is passed over through the file's schema. Sets nest: a set
// deeper than QmEntityNestingScope::kMaxNesting is refused.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmAnnotationEntity;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmAnnotationEntityStream {
 public:
  static constexpr uint32_t kItemType = 504;
  static constexpr uint32_t kSetType = 505;
  static constexpr uint32_t kReferenceFrameType = 506;
  static constexpr uint32_t kReferenceType = 506;

  static uint32_t Write(QmAnnotationEntity& entity, QmSerialization& writer);
  static uint32_t Prepare(QmAnnotationEntity& entity, QmSerialization& writer);
  // A type code, then the entity (out null for code 0 and passed-over codes).
  static int Read(QmDeserialization& reader, QmCstPtr<QmAnnotationEntity>& out);
};
