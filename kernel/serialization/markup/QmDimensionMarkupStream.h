#pragma once
// QmDimensionMarkupStream: the own fields of the dimension, datum,
// roughness and GD&T markups (QmGdtStreams), written after the base content
// of the native record and of a PRC markup's user data (v the version, k the
// kernel version).
//
// Dimension: the text properties (by reference), the extension line and
// the dimension line (by reference in the dimension format tables),
// UnsignedInteger type, Double real, UnsignedInteger code A, the first and
// second text, UnsignedInteger code D and vector code, the vector (below
// 5349 its second coordinate alone; read with a first coordinate 0), the
// second and the first triple (three UnsignedIntegers each), UnsignedInteger
// word, UnsignedInteger mode (bits 5 and 6 of the behaviour word; below
// 6185 1 travels as 3 and 2 as 4, 3 is refused), UnsignedInteger code C, Boolean
// and the main value, Boolean and the second value, from 4324
// UnsignedInteger code B and value kind. Below 4071 a dimension has no
// record: its write is refused.
// Datum: two strings, Bit flag, from kernel 17194 Integer mode (below one
// Bit, set for mode 1), Bit second flag; from 4071 the text properties; from
// 4343 Integer code, Double first and third real; from 6300 Double second
// real; from kernel 19126 four strings. A datum read with flag 0 below 6279
// gives its leaders a symbol of kind 25 (a leader's own copy).
// Roughness: UnsignedInteger three codes, six texts (with font from 5094);
// from 4071 the text properties; from 4324, below 4343 UnsignedInteger
// fourth code, the seventh text, the vector (three Doubles); from 4343 the
// vector, the fourth code, the seventh text (with font from 4349), Bit flag,
// Boolean values (Integer code, Double factor, nine Doubles), from 5094
// three texts (with font from 5319), from 6014 Bit trailing flag.
//
// Readers answer 1, or 0 with stream error 1 set.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmMarkup;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmDimensionMarkupStream {
 public:
  static constexpr uint32_t kDimensionVersion = 4071;
  static constexpr uint32_t kVectorVersion = 5349;
  static constexpr uint32_t kModeVersion = 6185;
  static constexpr uint32_t kCodeBVersion = 4324;
  static constexpr uint32_t kDatumModeKernelVersion = 17194;
  static constexpr uint32_t kDatumRealsVersion = 4343;
  static constexpr uint32_t kDatumLeaderSymbolVersion = 6279;
  static constexpr uint32_t kDatumSecondRealVersion = 6300;
  static constexpr uint32_t kDatumStringsKernelVersion = 19126;
  static constexpr uint32_t kRoughnessFontVersion = 5094;
  static constexpr uint32_t kRoughnessVectorVersion = 4324;
  static constexpr uint32_t kRoughnessValuesVersion = 4343;
  static constexpr uint32_t kRoughnessSeventhFontVersion = 4349;
  static constexpr uint32_t kRoughnessLastFontVersion = 5319;
  static constexpr uint32_t kRoughnessTrailingVersion = 6014;
  // The behaviour bits of a dimension that its own record carries (its
  // mode), at every version.
  static constexpr uint16_t kModeBehaviourBits = 0x60;

  // Whether the markup is one of these kinds.
  static bool Handles(const QmMarkup& markup);
  // The kind's own fields (the base content written or read before).
  static uint32_t WriteContent(QmMarkup& markup, QmSerialization& writer);
  static int ReadContent(QmMarkup& markup, QmDeserialization& reader);
  // The kind's pre-pass; without shareParts nothing enters the tables.
  static void Prepare(QmMarkup& markup, QmSerialization& writer, bool shareParts);
};
