#pragma once
// QmMarkupNativeStream: the native record of markups and their leaders,
// the whole record of streams below version 6300 and, from 6300, the
// content of a PRC markup's user data.
//
// A record is the kind's type id (QmMarkupKinds.def), the base content of
// every markup, then the kind's own fields. Base content (v the stream
// version, k its kernel version):
//   the entity base content (QmNativeBaseContent::WriteStep)
//   below 3101 Boolean placed (written false; read: when set an Integer,
//     and for -1 a coordinate system's record, read and dropped); 3101 to 6299 UnsignedInteger linked items
//     and, from 6131, each item's native record (their older form below
//     6131 is neither written nor read: a markup annotating entities is
//     refused there; from 6300 a native record refuses linked items, which
//     travel in the PRC markup's standard part), from 3139 the leaders
//     (count, then Boolean present and the leader) and the position
//     (Boolean, record)
//   from 4071 Bit markup flag, then from 5350 UnsignedInteger option
//     word, else one Bit for its bit 0
//   from 4191 UnsignedInteger option value (read below 5124 as
//     0xFFFFFFFF), from 5349 UnsignedInteger behaviour word, from 5357
//     Double markup double
//   from kernel version 17320 the position again, UnsignedInteger
//     tessellation index + 1 (0), the leaders again
// Leader record (no type id): the entity base content; the owner and
// linked-item flags (from 5343 two Booleans and, with both set, the
// Integer position of the link in the owner's linked items, -1 for a link
// outside them; below an owner flag and Integer -1); the positions (count, Boolean present, record); from
// 4071 the symbol (below 4191 its kind alone) and UnsignedInteger leader
// value with the leader doubles; from 4191 the next leader (Boolean, then
// Boolean false and its record inline); from 6073 Integer leader integer;
// from 6185 the stub; from kernel version 17320 the tessellation index.
// Next leaders nest: a chain deeper than QmEntityNestingScope::kMaxNesting
// is refused.
//
// Texts and rich texts below 3101: after the lines (a rich text after its
// bytes) the oldest placement: a text the font name of its properties,
// the position's nine Doubles (QmMarkupPartStreams::
// WriteLegacyTextPosition) and the properties' five first fields (the
// defaults without properties); a rich text the nine Doubles alone. Read
// back, a text always has a 3d position and properties (an equal entry of
// the file's text properties when there is one).
//
// Readers answer 1, or 0 with the stream error set.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmMarkup;
class QmMarkupLeader;
class QmStep;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmMarkupNativeStream {
 public:
  static constexpr uint32_t kLeadersVersion = 3139;
  static constexpr uint32_t kFlagVersion = 4071;
  static constexpr uint32_t kOptionValueVersion = 4191;
  static constexpr uint32_t kOptionValueKeptVersion = 5124;
  static constexpr uint32_t kBehaviourVersion = 5349;
  static constexpr uint32_t kOptionWordVersion = 5350;
  static constexpr uint32_t kMarkupDoubleVersion = 5357;
  static constexpr uint32_t kTailKernelVersion = 17320;

  // Whether the markup's kind has a record.
  static bool HasRecord(const QmMarkup& markup);
  // Whether product definitions of the version carry markups of the
  // markup's kind.
  static bool IsMarkupKindWritableInVersion(const QmMarkup& markup, uint32_t version);
  // A new empty markup of the kind, null for an id without a record.
  static QmMarkup* CreateKind(uint32_t typeId);

  // The type id and the content. 1, or 0 with the stream error set (a
  // kind without a record, or content the version cannot carry).
  static uint32_t Write(QmMarkup& markup, QmSerialization& writer);
  // The content alone (the body inside a PRC markup's user data).
  static uint32_t WriteBody(QmMarkup& markup, QmSerialization& writer);
  // The content of a markup whose type id was read.
  static int ReadBody(QmMarkup& markup, QmDeserialization& reader);
  // A type id then the content; type id 0 is no markup (out null).
  static int ReadNativeMarkup(QmDeserialization& reader, QmCstPtr<QmMarkup>& out);
  // The native pre-pass: the base content's and, with shareParts, the
  // shared parts enter the writer's tables (without, they travel inline).
  // A chain of next leaders that comes back to one of its leaders fails
  // the writer (stream error 1).
  static void Prepare(QmMarkup& markup, QmSerialization& writer, bool shareParts = true);

  // Leaders, owned by owner (null for a leader outside a markup).
  static uint32_t WriteLeader(QmMarkupLeader& leader, const QmMarkup* owner, QmSerialization& writer);
  static int ReadLeader(QmDeserialization& reader, const QmMarkup* owner, QmCstPtr<QmMarkupLeader>& out);
  // The pre-pass of the leader and its chain of next leaders: 1, or 0
  // with the writer failed for a chain that comes back to a leader.
  static uint32_t PrepareLeader(QmMarkupLeader& leader, QmSerialization& writer, bool shareParts = true);
};
