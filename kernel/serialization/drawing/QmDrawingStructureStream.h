#pragma once
// QmDrawingStructureStream: the native records of drawings, sheets, sheet
// formats and drawing views, which travel only in the kernel's native
// form (also inside PRC streams). After the type id and the entity base
// content (QmNativeBaseContent::WriteStep), v the stream version:
//   drawing 1000550  the sheets as an entity list (UnsignedInteger count,
//                    per entry Boolean present and its record),
//                    UnsignedInteger active sheet
//   sheet 1000551    the entity references and the views as entity lists,
//                    Boolean own block present and its record, Boolean
//                    format present and its record (type id 1000552, its
//                    name, Double width, Double height, its standard),
//                    size and second vector (two Doubles each); from 5341
//                    Double scale, Bit flag and the style indexes (below
//                    6004 the first alone, as an UnsignedInteger)
//   view 1000553     the entity references and the secondary references
//                    as entity lists, Boolean own block present and its
//                    record, Boolean stored entity present and its record,
//                    Boolean filter present and its native record
//                    (QmNativeProductFilters; one naming entities is
//                    refused outside a model file record), Boolean clip
//                    frame present and the frame (its domain as four
//                    Doubles, its contour as a drawing curve, Bit flag A,
//                    Bit flag B, Integer kind, its style index; a frame
//                    with a further reference is refused), the two vectors,
//                    Double scale, Double angle, Integer view type
// With the linked-item suppression option (QmPRCWriteOptions, set alike on
// both sides) streams from 5340 on leave out a drawing's sheets, and the
// two entity lists and the own block of sheets and views (older streams
// always carry them).
// Reading passes the entries through the native entity factory; entities
// nest at most QmEntityNestingScope::kMaxNesting deep. Writers answer 1,
// or 0 with stream error 1; readers 1, or 0 with the stream error set.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmDrawingStructureStream {
 public:
  static constexpr uint32_t kSheetValuesVersion = 5341;
  static constexpr uint32_t kStyleIndexVersion = 6004;
  static constexpr uint32_t kSecondStyleKeptVersion = 6009;
};
