#pragma once
// QmMarkupPartStreams: the records of the small parts that markups and
// leaders carry inside their native content: positions (2d, 3d and
// reference kinds), text positions, text properties, leader symbols and
// leader stubs, and the shared-part reference through which a record
// names a text property, leader symbol or stub of the file's tables.
//
// Position record: from kernel version 7318 the kind's type id (0: no
// position), below it one bit (0 for a 2d position, 1 otherwise); then
//   2d         two Doubles, Boolean plane present; with a plane, below
//              4028 its placement, below 6300 its older surface record,
//              from 6300 its PRC record (a plane of the geometry library
//              when read), then from 4071 a Double
//   3d         three Doubles
//   reference  Bit linked item named, and its reference (205 from 7046;
//              the item must be written before: else, or for an entity
//              given by pointer, the write is refused with stream error 1;
//              a target of another kind reads as none), from kernel
//              version 8227 two Doubles
// Text position: Bit 1, then its origin, direction and normal (three
// Doubles each).
// Text properties: Double size, Bit, Character, Character, Bit; from
// 4071 the style index, UnsignedInteger, three Doubles, Integer; from 4191
// two UnsignedIntegers; from 6208 the font name as a shared string
// (Boolean empty; else Integer index in the file's font names, -1 and the
// name itself).
// Leader symbol: UnsignedInteger kind, two Doubles. Leader stub: the
// integers (count, Integers), then the doubles (count, Doubles).
//
// Shared-part reference: Boolean present; Integer index in the list of
// the current write data's tables, or -1 followed by the record. The
// reader takes the entry of the index (an index outside the list fails),
// or reads the record and takes an equal entry of the list when one
// exists.
//
// Readers answer 1, or 0 with stream error 1 set.
#include <cstdint>
#include <vector>

#include "base/QmString.h"

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmSerialization;
class QmDeserialization;
class QmMarkupPosition;
class QmMarkupTextPosition;
class QmMarkupTextProperties;
class QmLeaderSymbol;
class QmMarkupLeaderStub;

class QM_KERNEL_API QmMarkupPartStreams {
 public:
  static constexpr uint32_t kPositionTypeIdKernelVersion = 7318;
  static constexpr uint32_t kReferenceValuesKernelVersion = 8227;
  static constexpr uint32_t kTextPropertiesLongVersion = 4071;
  static constexpr uint32_t kTextPropertiesCountsVersion = 4191;
  static constexpr uint32_t kSharedFontNameVersion = 6208;
  static constexpr uint32_t kRatioFixKernelVersion = 7172;

  // Positions: the record (with its kind head) and the reader that makes
  // the kind the stream names (out null for type id 0).
  static uint32_t WritePosition(const QmMarkupPosition& position, QmSerialization& writer);
  static int ReadPosition(QmDeserialization& reader, QmCstPtr<QmMarkupPosition>& out);

  static uint32_t WriteTextPosition(const QmMarkupTextPosition& position, QmSerialization& writer);
  static int ReadTextPosition(QmDeserialization& reader, QmCstPtr<QmMarkupTextPosition>& out);

  // The oldest streams' text position: nine Doubles, its direction,
  // normal and origin in that order (a position that is not a 3d one, or
  // none, goes as the default one). The reader makes a new 3d position.
  static void WriteLegacyTextPosition(const QmMarkupTextPosition* position, QmSerialization& writer);
  static int ReadLegacyTextPosition(QmDeserialization& reader, QmCstPtr<QmMarkupTextPosition>& out);

  static uint32_t WriteTextProperties(const QmMarkupTextProperties& properties, QmSerialization& writer);
  static int ReadTextProperties(QmMarkupTextProperties& properties, QmDeserialization& reader);
  static uint32_t WriteLeaderSymbol(const QmLeaderSymbol& symbol, QmSerialization& writer);
  static int ReadLeaderSymbol(QmLeaderSymbol& symbol, QmDeserialization& reader);
  static uint32_t WriteLeaderStub(const QmMarkupLeaderStub& stub, QmSerialization& writer);
  static int ReadLeaderStub(QmMarkupLeaderStub& stub, QmDeserialization& reader);

  // Text properties read inline give way to an equal entry of the
  // reader's text-properties list when it has one.
  static void ShareEqualTextProperties(QmDeserialization& reader, QmCstPtr<QmMarkupTextProperties>& member);

  // Pre-passes: the part enters the list of the writer's current write
  // data (text properties also register their style and font name).
  static void PrepareTextProperties(QmMarkupTextProperties* properties, QmSerialization& writer);
  static void PrepareLeaderSymbol(QmLeaderSymbol* symbol, QmSerialization& writer);
  static void PrepareLeaderStub(QmMarkupLeaderStub* stub, QmSerialization& writer);

  // Shared-part references (the Boolean included; a null part writes
  // Boolean false, and a false Boolean leaves the member as it is).
  static uint32_t WriteSharedTextProperties(QmMarkupTextProperties* properties, QmSerialization& writer);
  static int ReadSharedTextProperties(QmDeserialization& reader, QmCstPtr<QmMarkupTextProperties>& member);
  static uint32_t WriteSharedLeaderSymbol(QmLeaderSymbol* symbol, QmSerialization& writer);
  static int ReadSharedLeaderSymbol(QmDeserialization& reader, QmCstPtr<QmLeaderSymbol>& member);
  static uint32_t WriteSharedLeaderStub(QmMarkupLeaderStub* stub, QmSerialization& writer);
  static int ReadSharedLeaderStub(QmDeserialization& reader, QmCstPtr<QmMarkupLeaderStub>& member);

  // A list of wide strings: UnsignedInteger count, then each string. The
  // reader appends as it reads, so a lying count allocates nothing ahead.
  static void WriteStrings(const std::vector<QmString>& strings, QmSerialization& writer);
  static int ReadStrings(std::vector<QmString>& strings, QmDeserialization& reader);
};
