#pragma once
// QmWeldingMarkupStream: the own fields of the fastener, line welding, spot
// welding, locator and measurement-point markups, written after the base
// content (v the version). A text with font travels with its font from 4349,
// below it as its text alone (read back with the font it had); a text list
// is UnsignedInteger count and the texts; a point three Doubles; the text
// properties a reference in the file's table.
//
// Fastener: eight Doubles, three strings, Integer, the name, the first and
// the second text list, three points, the text properties.
// Line welding: UnsignedInteger value; the word (below 5048 only its bits
// 8 to 10, one Bit each, else Integer); UnsignedInteger two counts, three
// texts, UnsignedInteger two values, three texts, the note, two text lists,
// the text properties; from 5054 UnsignedInteger two group counts and eight
// texts with font; from 5325 four style indexes (Boolean, then the index).
// Spot welding: UnsignedInteger three values, Bit flag, Double, three
// strings, a text list, three points, the text properties.
// Locator: UnsignedInteger five values, Integer, Character, two texts, a
// text list, four points, the text properties; from 4343 Integer and Double.
// Measurement point: UnsignedInteger value, the string, a text list, four
// points, the text properties.
//
// What an older stream cannot carry (word bits other than 8 to 10 below
// 5048, extra texts or group counts below 5054, styles below 5325, the
// locator's last fields below 4343) fails the write with stream error 1.
// Readers answer 1, or 0 with stream error 1 set; a text list is appended as
// read, so a lying count allocates nothing ahead.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmMarkup;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmWeldingMarkupStream {
 public:
  static constexpr uint32_t kTextFontVersion = 4349;
  static constexpr uint32_t kWordVersion = 5048;
  static constexpr uint32_t kExtraTextsVersion = 5054;
  static constexpr uint32_t kStylesVersion = 5325;
  static constexpr uint32_t kLocatorTailVersion = 4343;

  static bool Handles(const QmMarkup& markup);
  static uint32_t WriteContent(QmMarkup& markup, QmSerialization& writer);
  static int ReadContent(QmMarkup& markup, QmDeserialization& reader);
  static void Prepare(QmMarkup& markup, QmSerialization& writer, bool shareParts);
};
