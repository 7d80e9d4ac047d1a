#pragma once
// QmMarkupGraphicsKindStreams: the native content, after the markup base
// content, of the balloon, table, graphics and graphics-with-texts kinds
// (v the stream version; every gate includes its version):
//   balloon    UnsignedInteger balloon value; the upper text (below 4349
//              its text alone); the lower text (below 5270 its text
//              alone); from 4191 the shared text properties and Double
//              balloon double; from 4324 the balloon texts (count, then
//              each string)
//   table      the title with its font
//   graphics   Boolean graphics entity present and its native record;
//              from 6300 Integer PRC type and subtype; below 6300 the
//              older encoding: Bit dimension, Integer dimension kind, from
//              5343 Integer legacy kind (LegacyKindOf / TypeOfLegacyKind)
//   graphics with texts: the graphics content, UnsignedInteger count,
//              then per text the text (below 4349 its text alone) and its
//              point (two Doubles)
// Writers answer 1 or 0 with stream error 1; readers 1 or 0 with the
// stream error set. A graphics-with-texts markup whose point count is not
// its text count is refused on write, and below 6300 a graphics markup
// whose type and subtype the older encoding does not give back (below
// 5343, where only the dimension bit tells the kind, any type but 0 and
// the dimensions).
#include <cstdint>

#include "base/QmKernelExport.h"

class QmMarkup;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmMarkupGraphicsKindStreams {
 public:
  static constexpr uint32_t kFontTextVersion = 4349;
  static constexpr uint32_t kLowerFontTextVersion = 5270;
  static constexpr uint32_t kBalloonTextsVersion = 4324;
  static constexpr uint32_t kLegacyKindVersion = 5343;

  // Whether the markup is of one of these kinds.
  static bool Handles(const QmMarkup& markup);
  // The kind's own fields (the base content written or read already).
  static uint32_t WriteKind(QmMarkup& markup, QmSerialization& writer);
  static int ReadKind(QmMarkup& markup, QmDeserialization& reader);
  // The kind's share of the native pre-pass; with shareParts the text
  // properties enter the writer's tables.
  static void PrepareKind(QmMarkup& markup, QmSerialization& writer, bool shareParts);

  // The older encoding of a markup's PRC type and subtype.
  static void LegacyKindOf(uint32_t type, uint32_t subtype, int32_t& legacyKind, int32_t& dimensionKind);
  static void TypeOfLegacyKind(int32_t legacyKind, int32_t dimensionKind, uint32_t& type, uint32_t& subtype);
};
