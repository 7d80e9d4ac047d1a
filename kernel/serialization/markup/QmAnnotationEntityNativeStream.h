#pragma once
// QmAnnotationEntityNativeStream: annotation entities in the native form of
// streams below version 6300, inside the markups block of the part
// definition, product definition or occurrence that owns them. A record is
// the class's type id and the entity base content (QmNativeBaseContent),
// then:
//   item 1000701             Integer position of its markup among the
//                            block's markups (the write data's current
//                            markup helper; an item without markup, or
//                            whose markup is not in the block, is refused)
//   set 1000702, view set 1000703, tolerance set 1000704
//                            UnsignedInteger number of children and each
//                            child's record (a view set in no view is
//                            written, then the write fails)
//   reference frame 1000711  UnsignedInteger number of rows and each row
//                            (the GD&T row records)
// The form has no place for the linked items of a reference frame, nor for
// a plain tree element: they are refused with stream error 1, not dropped.
// Type id 0 reads as no entity. From 6300 both sides use the PRC form
// (QmAnnotationEntityStream), so that they agree. Sets nest at most
// QmEntityNestingScope::kMaxNesting deep. Writers answer 1, or 0 with
// stream error 1; readers 1, or 0 with the stream error set.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmAnnotationEntity;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmAnnotationEntityNativeStream {
 public:
  static uint32_t Write(QmAnnotationEntity& entity, QmSerialization& writer);
  static int Read(QmDeserialization& reader, QmCstPtr<QmAnnotationEntity>& out);
  // The base pre-pass and the entity's registration; an item's markup's
  // native pre-pass, a set's children's, a frame's rows'.
  static void Prepare(QmAnnotationEntity& entity, QmSerialization& writer);
};
