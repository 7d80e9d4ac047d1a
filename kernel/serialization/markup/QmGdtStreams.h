#pragma once
// QmGdtStreams: the records of GD&T markups and their parts: the markup's
// content, its tolerances (feature control frames with their rows, nested
// frames and indicators; tolerance sizes with their values), the rows of a
// frame (drawing rows with their datums and tolerance value, drafting rows
// with their texts, nested drawing row and indicators), drawing datums and
// tolerance values.
//
// GD&T content (after the base content; v the version, k the kernel
// version): four strings, UnsignedInteger tolerance count, each tolerance
// (below 4028 Boolean present first) with its type id (1000631 frame,
// 1000658 size); from 4071 the text properties by reference; from 4191 two
// Doubles.
// Frame: UnsignedInteger row count and the rows; from kernel 11268 Boolean
// nested frame and the frame with its type id; from kernel 19128 when a
// nested frame is present, and from 20268 always, UnsignedInteger count and
// the indicators (type id 1000643, UnsignedInteger, UnsignedInteger, Bit,
// Boolean datum and its record, from 20268 the text with font and the
// linked items as Integer indexes in the markup's list, -1 for none).
// Row: Bit drawing row, Bit drafting row, UnsignedInteger kind, then
//   drawing row  the text; below kernel 19218 the tolerance value's
//                trailing codes and flags; below 11268 up to three datums
//                as Boolean, UnsignedInteger code, string label (a false
//                Boolean ends them); from 11268 three Booleans each with a
//                datum record, Boolean tolerance value and its record
//   drafting row the texts (count, strings); from 11268 Boolean nested
//                drawing row with its header; from 20268 the indicators
//                (count; type id 1000644, UnsignedInteger code, the texts
//                with font)
// Datum: UnsignedInteger code, the label, Boolean nested datum and its
// record, Boolean inside a markup, Boolean linked, Integer index of the link
// in the markup's linked items (-1 for an item the markup does not hold).
// Tolerance value: the tolerance (string, Double, Bit); from kernel 19218
// the trailing codes and flags; Boolean per unit (Double, Boolean and
// Double, Boolean and a value), Boolean projected zone (a value, Boolean and
// Double), two Booleans each with a value; from 19218 Boolean nested
// tolerance value and its record.
// Tolerance size: below kernel 19078 a placeholder dimension record,
// UnsignedInteger count, each value (type id 1000659, the dimension value,
// UnsignedInteger, Double, Boolean inner value and its record, the text with
// font, UnsignedInteger).
//
// Linked items are resolved against the GD&T markup being written or read
// (kept per thread for the time of its tolerances). What an older stream
// cannot carry (a nested frame below 11268, indicators below 19128, ...)
// fails the write with stream error 1. Readers answer 1, or 0 with stream
// error 1 set; nested frames, rows, datums and values deeper than
// QmEntityNestingScope::kMaxNesting fail.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"

class QmSerialization;
class QmDeserialization;
class QmMarkupGdt;
class QmMarkupLinkedItem;
class QmRow;
class QmTolerance;

class QM_KERNEL_API QmGdtStreams {
 public:
  static constexpr uint32_t kPresentFlagsVersion = 4028;
  static constexpr uint32_t kTextPropertiesVersion = 4071;
  static constexpr uint32_t kRealsVersion = 4191;
  static constexpr uint32_t kNestedKernelVersion = 11268;
  static constexpr uint32_t kPlaceholderKernelVersion = 19078;
  static constexpr uint32_t kIndicatorsKernelVersion = 19128;
  static constexpr uint32_t kTrailingKernelVersion = 19218;
  static constexpr uint32_t kIndicatorTextKernelVersion = 20268;

  // The GD&T markup's own fields (after the base content).
  static uint32_t WriteContent(QmMarkupGdt& markup, QmSerialization& writer);
  static int ReadContent(QmMarkupGdt& markup, QmDeserialization& reader);
  static void Prepare(QmMarkupGdt& markup, QmSerialization& writer, bool shareParts);

  // A tolerance with its type id; the reader makes the kind it names.
  static uint32_t WriteTolerance(const QmTolerance& tolerance, QmSerialization& writer);
  static int ReadTolerance(QmDeserialization& reader, QmCstPtr<QmTolerance>& out);

  // A row with its header; the reader makes the kind the header names.
  // Its datums and indicators name the linked items of the markup being
  // written or read; a row outside any links no item.
  static uint32_t WriteRow(const QmRow& row, QmSerialization& writer);
  static int ReadRow(QmDeserialization& reader, QmCstPtr<QmRow>& out);
  // The same for the rows of a reference frame, whose datums and
  // indicators name the frame's linked items.
  static uint32_t WriteRowOf(const QmRow& row, const QmCountedPtrArray<QmMarkupLinkedItem>& links,
                             QmSerialization& writer);
  static int ReadRowOf(QmDeserialization& reader, const QmCountedPtrArray<QmMarkupLinkedItem>& links,
                       QmCstPtr<QmRow>& out);
  static void PrepareRow(const QmRow& row, QmSerialization& writer);
};
