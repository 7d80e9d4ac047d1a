#pragma once
// QmDimensionPartStreams: the records of the parts that dimension and GD&T
// markups carry: dimension lines, extension lines and their symbols, dimension
// values with their value and tolerance formats. None of them carries a type
// id except the tolerance formats (from 5357).
//
// Lines, symbols and formats are shared through the dimension format tables
// of the writer's file data (QmDimensionFormatTables): a reference is
// Boolean present, then Integer index in the table's list, or -1 and the
// record inline; the reader takes the entry of the index (an index outside
// the list fails) or reads the record and takes an equal entry when the list
// holds one.
//
// Records (v the stream version, k its kernel version):
//   line symbol     Integer code, UnsignedInteger kind, Double first value,
//                   from 5319 Double second and third value
//   dimension line  style index, Double float, UnsignedInteger word, value,
//                   Double real, UnsignedInteger code, Boolean flag record
//                   (Bit, Bit, Double, Double, UnsignedInteger), Boolean value
//                   record (UnsignedInteger, Double, from 4324 Double: read as
//                   0 below 6055), the three symbols by reference
//   extension line  Double real, Double float, style index, two sub-records
//                   (Bit, Double, Double), Boolean funnel (UnsignedInteger,
//                   Bit, three Doubles)
//   value           Integer code, Bit flag, Double value, the main text (with
//                   its font from 5319), UnsignedInteger word, two Doubles,
//                   two strings, four texts (with font from 4349), the value
//                   format and tolerance format by reference; from 5292
//                   Boolean optional real and Double, from 5354
//                   UnsignedInteger second word, from kernel 15236 Double
//                   trailing real, from kernel 16105 Boolean nested value
//                   and its record (a value holding an optional real or a
//                   nested value the stream has no place for is refused)
//   value format    the name, then its numbers and texts in their order
//   tolerance format from 5357 the type id, name and kind (below 5357 only
//                   a simple format travels, its name and kind first); a
//                   combined format then Boolean and each of its two formats
//                   inline; then the settings
//
// Readers answer 1, or 0 with stream error 1 set. Nested values and formats
// deeper than QmEntityNestingScope::kMaxNesting fail.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "markup/QmMarkupFormatStreamServices.h"

class QmSerialization;
class QmDeserialization;
class QmStringWithFont;
class QmDimLine;
class QmDimExtentionLine;
class QmDimLineSymbol;
class QmDimValue;
class QmDimValueFormat;
class QmToleranceFormat;
class QmMemoryManageableObject;

class QM_KERNEL_API QmDimensionPartStreams {
 public:
  static constexpr uint32_t kSymbolValuesVersion = 5319;
  static constexpr uint32_t kValueRecordSecondVersion = 4324;
  static constexpr uint32_t kValueRecordKeptVersion = 6055;
  static constexpr uint32_t kMainTextFontVersion = 5319;
  static constexpr uint32_t kTextFontVersion = 4349;
  static constexpr uint32_t kOptionalRealVersion = 5292;
  static constexpr uint32_t kSecondWordVersion = 5354;
  static constexpr uint32_t kTrailingRealKernelVersion = 15236;
  static constexpr uint32_t kNestedValueKernelVersion = 16105;
  static constexpr uint32_t kToleranceTypeIdVersion = 5357;

  static uint32_t WriteLineSymbol(const QmDimLineSymbol& symbol, QmSerialization& writer);
  static int ReadLineSymbol(QmDimLineSymbol& symbol, QmDeserialization& reader);
  static uint32_t WriteDimLine(const QmDimLine& line, QmSerialization& writer);
  static int ReadDimLine(QmDimLine& line, QmDeserialization& reader);
  static uint32_t WriteExtensionLine(const QmDimExtentionLine& line, QmSerialization& writer);
  static int ReadExtensionLine(QmDimExtentionLine& line, QmDeserialization& reader);
  static uint32_t WriteValue(const QmDimValue& value, QmSerialization& writer);
  static int ReadValue(QmDimValue& value, QmDeserialization& reader);
  static uint32_t WriteValueFormat(const QmDimValueFormat& format, QmSerialization& writer);
  static int ReadValueFormat(QmDimValueFormat& format, QmDeserialization& reader);
  // The format with its type id from 5357.
  static uint32_t WriteToleranceFormat(const QmToleranceFormat& format, QmSerialization& writer);
  // A format of the class the stream names (a simple one below 5357).
  static int ReadToleranceFormat(QmDeserialization& reader, QmCstPtr<QmToleranceFormat>& out);
  // The content after the type id (the table reads the type id itself).
  static uint32_t WriteToleranceFormatContent(const QmToleranceFormat& format, QmSerialization& writer);
  static int ReadToleranceFormatContent(QmToleranceFormat& format, QmDeserialization& reader);

  // References through the writer's tables (a null part writes Boolean
  // false, a false Boolean leaves the member as it is).
  static uint32_t WriteSharedDimLine(QmDimLine* line, QmSerialization& writer);
  static int ReadSharedDimLine(QmDeserialization& reader, QmCstPtr<QmDimLine>& member);
  static uint32_t WriteSharedExtensionLine(QmDimExtentionLine* line, QmSerialization& writer);
  static int ReadSharedExtensionLine(QmDeserialization& reader, QmCstPtr<QmDimExtentionLine>& member);

  // Pre-passes: the lines' styles are registered; with shareParts the
  // shared parts enter the writer's tables (from the version whose files
  // carry them), without they travel inline.
  static void PrepareDimLine(QmDimLine* line, QmSerialization& writer, bool shareParts);
  static void PrepareExtensionLine(QmDimExtentionLine* line, QmSerialization& writer, bool shareParts);
  static void PrepareValue(QmDimValue* value, QmSerialization& writer, bool shareParts);

  // The content entries of the dimension format tables.
  static uint32_t WriteFormatContent(const QmMemoryManageableObject& object, QmMarkupFormatKind kind,
                                     QmSerialization& writer);
  static int ReadFormatContent(QmMemoryManageableObject& object, QmMarkupFormatKind kind, QmDeserialization& reader);
};
