/*
 * Writes and reads markups and their leaders as native records whose layout depends on the stream
 * version and, for the last fields, on the kernel version. Write and ReadNativeMarkup deal with
 * the type id; WriteBody and ReadBody then handle the common base content and pick one handler by
 * the markup's class. Each writer has a reader that must take the same fields in the same order
 * under the same version tests. Prepare has to run before writing, since it puts drawings in the
 * tessellation table and announces shared parts. Several checks fail the write when the target
 * version has no field for a value that is set.
 */
#include "serialization/markup/QmMarkupNativeStream.h"

#include "serialization/markup/QmTryNew.h"

#include <new>
#include <vector>

#include "markup/QmMarkup.h"
#include "markup/QmMarkupArrow.h"
#include "markup/QmMarkupBalloon.h"
#include "markup/QmMarkupCoordinate.h"
#include "markup/QmMarkupDatum.h"
#include "markup/QmMarkupDimension.h"
#include "markup/QmMarkupFastener.h"
#include "markup/QmMarkupGdt.h"
#include "markup/QmMarkupLineWelding.h"
#include "markup/QmMarkupLocator.h"
#include "markup/QmMarkupMeasurementPoint.h"
#include "markup/QmMarkupRoughness.h"
#include "markup/QmMarkupSpotWelding.h"
#include "markup/QmMarkupGraphics.h"
#include "markup/QmMarkupGraphicsWithTexts.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupLeaderChain.h"
#include "markup/QmMarkupLinkedItem.h"
#include "markup/QmMarkupOldLinks.h"
#include "markup/QmOldMarkupLinkedItem.h"
#include "markup/QmMarkupPosition.h"
#include "markup/QmMarkupNoa.h"
#include "markup/QmMarkupRichText.h"
#include "markup/QmMarkupRichTextGraphics.h"
#include "markup/QmMarkupSymbol.h"
#include "markup/QmMarkupTable.h"
#include "markup/QmMarkupText.h"
#include "markup/QmMarkupTextPosition.h"
#include "markup/QmMarkupTextProperties.h"
#include "representation/QmCoordinateSystem.h"
#include "serialization/markup/QmDimensionMarkupStream.h"
#include "serialization/markup/QmMarkupGraphicsKindStreams.h"
#include "serialization/markup/QmMarkupPartStreams.h"
#include "serialization/markup/QmMarkupRecordSupport.h"
#include "serialization/markup/QmWeldingMarkupStream.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/native/QmNativeEntityFactory.h"
#include "serialization/drawing/QmDrawingEntityStream.h"
#include "serialization/native/QmNativeLinkedItems.h"
#include "product/QmProductRelationshipItem.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmEntityNestingScope.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/stream/QmStreamWriteFailure.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/tessellation/QmTessDataPRCWriter.h"
#include "serialization/tessellation/QmTessellationSerializationHelper.h"

namespace {

using qmmarkup::kSource;
// Below 3101 the oldest layout applies: the base content has no linked items, leaders or position,
// and texts carry a position in its legacy form.
constexpr uint32_t kLegacyBlockVersion = 3101;
// From 6300 the block of linked items, leaders and position that follows the base step is gone;
// leaders and position then travel only in the tail that the kernel version controls.
constexpr uint32_t kPRCVersion = 6300;
// From 5343 a Boolean says whether a leader is linked, and the index follows only when it is
// needed. Below it the index is always present.
constexpr uint32_t kNewLinkVersion = 5343;
// From 6131 a markup's linked items are written as entities of their own type; below it the old
// linked items take their place.
constexpr uint32_t kLinkedItemArrayVersion = 6131;
constexpr uint32_t kLeaderIntegerVersion = 6073;
constexpr uint32_t kLeaderStubVersion = 6185;
constexpr uint32_t kTextValueVersion = 3279;
// Below 4028 each text holds its own copy of the text properties; from 4028 they go through the
// shared part calls.
constexpr uint32_t kSharedTextPropertiesVersion = 4028;
// From 5094 the first text value is written a second time, after the second lines, in addition to
// its place at the head of the text.
constexpr uint32_t kTextValueAgainVersion = 5094;
constexpr uint32_t kTextDoubleVersion = 5350;
constexpr uint32_t kSecondTextValueVersion = 6185;
constexpr uint32_t kRichTextDoubleVersion = 6073;
constexpr uint32_t kNoaFontVersion = 6262;
constexpr uint32_t kSecondArrowVersion = 6002;
// Written as the symbol kind of a leader without symbol in the older form, where the kind field is
// not optional.
constexpr uint32_t kDefaultSymbolKind = 14;
// The only type id that ReadBaseContent accepts for an entry of the linked item array.
constexpr uint32_t kLinkedItemTypeId = 1000603;

using qmmarkup::Fail;
using qmmarkup::FailWrite;

// ---- the kinds ---------------------------------------------------------------------------

struct Kind {
  uint32_t typeId;
  // Zero marks a kind that IsMarkupKindWritableInVersion reports as writable in no version.
  uint32_t firstVersion;
  // A null result is taken by ReadNativeMarkup as a lack of memory.
  QmMarkup* (*create)();
};


// Gives each class a plain function with one common signature, so that its address can stand in
// the table below.
template <class T>
QmMarkup* Make() {
  return QmTryNew<T>();
}

// Each QM_MARKUP_KIND line of the included list becomes one row, so the macro has to be defined
// before the include. A kind added to that list gets its factory row, creation and type check from
// here; its own fields still need a branch in WriteBody and ReadBody.
constexpr Kind kKinds[] = {
#define QM_MARKUP_KIND(typeId, Class, firstVersion) {typeId, firstVersion, &Make<Class>},
#include "serialization/markup/QmMarkupKinds.def"
};

// Null means that the type has no native record; callers use this as their test for unknown type
// ids.
const Kind* FindKind(uint32_t typeId) {
  for (const Kind& k : kKinds)
    if (k.typeId == typeId) return &k;
  return nullptr;
}

// ---- drawings ---------------------------------------------------------------------------

// A drawing is named by its number + 1 in the tessellation table of the
// file structure (inside a user-data block, of the block's owner); 0 for
// none or one the pre-passes did not register.
uint32_t DrawingReference(const QmMarkupTessData* drawing, QmSerialization& writer) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  // Inside a user-data block the current data is the block's own, while the drawings are numbered
  // in the table of its owner.
  if (data != nullptr && data->GetSubContextOwner() != nullptr) data = data->GetSubContextOwner();
  return data != nullptr ? data->GetTessellationTable().GetReference(drawing) : 0;
}

// Below 6300 the pre-pass puts a drawing in the file structure's
// tessellation table, which the native globals write from 4181 (from 6300
// the PRC pre-pass does it, in the table of the user-data block's owner).
void PrepareDrawing(QmMarkupTessData* drawing, QmSerialization& writer) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (drawing == nullptr || data == nullptr || writer.GetVersion() >= kPRCVersion) return;
  // Adding the drawing here is what lets DrawingReference find a number other than 0 later; a
  // drawing that skipped this step would be refused by DrawingHasNoPlace.
  data->GetTessellationTable().AddTessellation(drawing, writer);
  QmTessDataPRCWriter::PrepareSerializationPRC(*drawing, *data);
}

// Below 6300 a drawing has a field only in the markup tail of kernel
// version 17320 and later (a native write's kernel version is its stream
// version): a drawing the record cannot name is refused rather than lost.
bool DrawingHasNoPlace(const QmMarkupTessData* drawing, QmSerialization& writer) {
  if (drawing == nullptr || writer.GetVersion() >= kPRCVersion) return false;
  // With stream version 6200 and kernel version 17400, a registered drawing passes. With kernel
  // version 6200 the tail is absent and the same drawing is refused.
  return writer.GetKernelVersion() < QmMarkupNativeStream::kTailKernelVersion || DrawingReference(drawing, writer) == 0;
}

// The entity receives the drawing of a reference when the file structure's
// tessellations are read (at once when they are). 0 on a failure.
int RecordDrawing(uint32_t reference, QmPRCAllBase& entity, QmDeserialization& reader) {
  QmDeserializationHelper* data = reader.GetFileReadData();
  if (data != nullptr && data->GetSubContextOwner() != nullptr) data = data->GetSubContextOwner();
  // No drawing, or no file data to look it up in, counts as success and leaves the entity without
  // one.
  if (reference == 0 || data == nullptr) return 1;
  return data->GetTessellationTable().LinkOrRecord(reference, &entity, data->m_bKeepPRCTessellationForm);
}

// ---- positions held by an owner -------------------------------------------------------------

uint32_t WriteOptionalPosition(const QmMarkupPosition* p, QmSerialization& writer) {
  writer.WriteBoolean(p != nullptr);
  return p == nullptr ? 1 : QmMarkupPartStreams::WritePosition(*p, writer);
}
int ReadOptionalPosition(QmDeserialization& reader, QmCstPtr<QmMarkupPosition>& member) {
  bool present = false;
  if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
  // An absent position leaves the member as it is instead of clearing it, so a position given by
  // an earlier part of the record stays.
  if (!present) return 1;
  return QmMarkupPartStreams::ReadPosition(reader, member);
}

// Null leaders keep their slot as a false Boolean, so the count and the indices stay the same
// after reading. The markup is passed as owner because a leader writes its link as an index into
// the owner's items.
uint32_t WriteLeaders(QmMarkup& markup, QmSerialization& writer) {
  writer.WriteUnsignedInteger(markup.m_aLeaders.GetCount());
  for (uint32_t i = 0; i < markup.m_aLeaders.GetCount(); ++i) {
    QmMarkupLeader* leader = markup.m_aLeaders.GetAt(i);
    writer.WriteBoolean(leader != nullptr);
    if (leader != nullptr && !QmMarkupNativeStream::WriteLeader(*leader, &markup, writer)) return 0;
  }
  return 1;
}

// The leaders read replace those the markup holds (the standard part of a
// PRC markup may have given some); the array grows as they are read.
int ReadLeaders(QmMarkup& markup, QmDeserialization& reader) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  // Gathered in a local array and swapped in at the end: a failure leaves the markup's own leaders
  // in place, and a second list in the same record replaces the first instead of adding to it.
  QmCountedPtrArray<QmMarkupLeader> leaders;
  for (uint32_t i = 0; i < count; ++i) {
    bool present = false;
    if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
    QmCstPtr<QmMarkupLeader> leader;
    // The leader resolves its link by index against this markup, so the markup's linked items have
    // to be read before its leaders.
    if (present && !QmMarkupNativeStream::ReadLeader(reader, &markup, leader)) return 0;
    leaders.Append(leader.Get());
  }
  markup.m_aLeaders.Swap(leaders);
  return 1;
}

// ---- old linked items ------------------------------------------------------------------------

// The old linked items of a stream below 6131, appended as they are read
// (a lying count reserves nothing): old markup linked items as they are;
// below 5343 a relationship item becomes an old markup linked item with
// its data, next item and target (the reader's target list names the new
// item in its place). Anything else fails the read.
int ReadOldLinkedItems(QmMarkup& markup, uint32_t count, QmDeserialization& reader) {
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmLinkedItem> read;
    if (!QmNativeLinkedItems::ReadLinkedItem(reader, read)) return 0;
    // At most one of the two casts succeeds for a given item unless a class derives from both; a
    // null pair falls through to the failure below.
    QmCstPtr<QmOldMarkupLinkedItem> item(dynamic_cast<QmOldMarkupLinkedItem*>(read.Get()));
    auto* relationshipItem = dynamic_cast<QmProductRelationshipItem*>(read.Get());
    // From 5343 a relationship item is no longer converted, so meeting one there fails the read.
    if (item.Get() == nullptr && relationshipItem != nullptr && reader.GetVersion() < kNewLinkVersion)
      item = QmNativeLinkedItems::ConvertToOldMarkupLinkedItem(*relationshipItem, reader);
    if (item.Get() == nullptr) return Fail(reader, __LINE__);
    QmMarkupOldLinks::AddOldLinkedItem(markup, item.Get());
  }
  return 1;
}

// An old linked item whose chain ends on an entity that markups cannot
// reference is dropped once the markup's links are read.
void DropUnreferencableOldLinkedItems(QmMarkup& markup) {
  // Runs from the last index down, so that a removal does not shift items still to be visited.
  // With three items it visits 2, 1 and 0; with none the body does not run.
  for (uint32_t i = QmMarkupOldLinks::GetOldLinkedItemCount(markup); i-- > 0;) {
    QmOldMarkupLinkedItem* item = QmMarkupOldLinks::GetOldLinkedItem(markup, i);
    if (item != nullptr && !IsReferencableEntity(item->GetLastTarget())) QmMarkupOldLinks::RemoveOldLinkedItem(markup, item);
  }
}

// ---- base content ------------------------------------------------------------------------

// The scalars of an older form hold only part of what a markup may hold:
// below its version a field is absent (or, for the option value below 5124,
// replaced by the reader) and the reader leaves the default there. A value
// other than that default has no place and is refused rather than lost;
// the default writes as it always did.
bool ScalarsHaveNoPlace(const QmMarkup& markup, uint32_t v) {
  // This record has no field for the extra flag, so below 6300 any value other than 0 is refused.
  if (v < kPRCVersion && markup.m_ucExtraFlag != 0) return true;
  if (v < QmMarkupNativeStream::kMarkupDoubleVersion && markup.m_dMarkupDouble != 0.0) return true;
  // A dimension's record carries its mode bits of the behaviour.
  const unsigned ownBehaviourBits =
      dynamic_cast<const QmMarkupDimension*>(&markup) != nullptr ? QmDimensionMarkupStream::kModeBehaviourBits : 0u;
  if (v < QmMarkupNativeStream::kBehaviourVersion && (markup.m_usBehaviour & ~ownBehaviourBits) != 0) return true;
  // 0xFFFFFFFF is the value that the reader puts in place of what it read below this version, so
  // it is the only one that survives the trip.
  if (v < QmMarkupNativeStream::kOptionValueKeptVersion && markup.m_uiOptionValue != 0xFFFFFFFFu) return true;
  // From 4071 the first bit of the option word travels alone.
  const unsigned keptBits = v >= QmMarkupNativeStream::kOptionWordVersion ? 0xFFFFu
                            : v >= QmMarkupNativeStream::kFlagVersion    ? 1u
                                                                         : 0u;
  // Example with one kept bit: an option word of 3 leaves 3 & ~1 = 2 and is refused, while 1
  // leaves 0 and passes. With no kept bits even 1 is refused.
  if ((markup.m_usOptionWord & ~keptBits) != 0) return true;
  return v < QmMarkupNativeStream::kFlagVersion && markup.m_ucMarkupFlag != 0;
}

// Writes the part common to the kinds. The version tests here must stay equal to those of
// ReadBaseContent, because the stream holds no mark that would tell the reader which fields are
// present.
uint32_t WriteBaseContent(QmMarkup& markup, QmSerialization& writer) {
  const uint32_t v = writer.GetVersion();
  const uint32_t k = writer.GetKernelVersion();
  // Linked items travel here from 6131 to 6299, from 6300 in the PRC
  // markup's standard part; below 6131 the markup's old linked items take
  // their place (the linked items have no form there).
  // With linked items suppressed the count is 0 and no item travels.
  const bool suppressed = QmDrawingEntityStream::IsSuppressed(writer);
  const bool oldItems = v < kLinkedItemArrayVersion;
  if (!suppressed && oldItems && markup.m_aLinkedItems.GetCount() != 0) return FailWrite(writer, __LINE__);
  // The count has to match the loop below exactly, and with items suppressed it is 0, so the loop
  // writes nothing.
  const uint32_t items = suppressed ? 0
                         : oldItems ? QmMarkupOldLinks::GetOldLinkedItemCount(markup)
                                    : markup.m_aLinkedItems.GetCount();
  if (!QmNativeBaseContent::WriteStep(markup, writer)) return FailWrite(writer, __LINE__);
  if (v < kLegacyBlockVersion) {
    // The oldest form has no place for leaders or a position.
    if (markup.m_aLeaders.GetCount() != 0 || markup.m_pPosition.Get() != nullptr) return FailWrite(writer, __LINE__);
    // This Boolean tells the reader that no placement follows; see the matching test in
    // ReadBaseContent.
    writer.WriteBoolean(false);
  } else if (v < kPRCVersion) {
    writer.WriteUnsignedInteger(items);
    for (uint32_t i = 0; i < items; ++i) {
      if (oldItems) {
        QmOldMarkupLinkedItem* item = QmMarkupOldLinks::GetOldLinkedItem(markup, i);
        // The entries have no presence mark, so a null item cannot be expressed and fails the
        // write instead of being left out of a count already written.
        if (item == nullptr || !QmNativeLinkedItems::Write(*item, writer)) return FailWrite(writer, __LINE__);
        continue;
      }
      QmMarkupLinkedItem* item = markup.m_aLinkedItems.GetAt(i);
      if (item == nullptr || !QmNativeEntityFactory::Write(*item, writer)) return FailWrite(writer, __LINE__);
    }
    // Leaders follow the linked items, since their links are indices that the reader checks
    // against items it already holds.
    if (v >= QmMarkupNativeStream::kLeadersVersion) {
      if (!WriteLeaders(markup, writer) || !WriteOptionalPosition(markup.m_pPosition.Get(), writer)) return 0;
    } else if (markup.m_aLeaders.GetCount() != 0 || markup.m_pPosition.Get() != nullptr) {
      return FailWrite(writer, __LINE__);
    }
  }
  // Both checks come before the scalar fields, and so also before the early returns below, which
  // would otherwise leave a set value out without notice.
  if (DrawingHasNoPlace(markup.m_pTessellation.Get(), writer)) return FailWrite(writer, __LINE__);
  if (ScalarsHaveNoPlace(markup, v)) return FailWrite(writer, __LINE__);
  // From here on each return ends the base content at the first field that the version lacks; the
  // reader leaves at the same thresholds.
  if (v < QmMarkupNativeStream::kFlagVersion) return 1;
  writer.WriteBit(markup.m_ucMarkupFlag != 0);
  // The older form carries only bit 0 of the word. ScalarsHaveNoPlace has already refused a word
  // with other bits set, so nothing is cut off here.
  if (v >= QmMarkupNativeStream::kOptionWordVersion)
    writer.WriteUnsignedInteger(markup.m_usOptionWord);
  else
    writer.WriteBit((markup.m_usOptionWord & 1u) != 0);
  if (v < QmMarkupNativeStream::kOptionValueVersion) return 1;
  writer.WriteUnsignedInteger(markup.m_uiOptionValue);
  if (v < QmMarkupNativeStream::kBehaviourVersion) return 1;
  writer.WriteUnsignedInteger(markup.m_usBehaviour);
  if (v < QmMarkupNativeStream::kMarkupDoubleVersion) return 1;
  writer.WriteDouble(markup.m_dMarkupDouble);
  // The tail depends on the kernel version and not on the stream version. Below 6300 it can
  // therefore repeat a position and leaders already written above, and the reader lets the later
  // ones replace the earlier.
  if (k < QmMarkupNativeStream::kTailKernelVersion) return 1;
  if (!WriteOptionalPosition(markup.m_pPosition.Get(), writer)) return 0;
  writer.WriteUnsignedInteger(DrawingReference(markup.m_pTessellation.Get(), writer));
  return WriteLeaders(markup, writer);
}

int ReadBaseContent(QmMarkup& markup, QmDeserialization& reader) {
  const uint32_t v = reader.GetVersion();
  const uint32_t k = reader.GetKernelVersion();
  if (!QmNativeBaseContent::ReadStep(markup, reader)) return Fail(reader, __LINE__);
  if (v < kLegacyBlockVersion) {
    // The oldest form may place the markup: an Integer, and for -1 a
    // coordinate system's record, which the kernel no longer keeps.
    bool placed = false;
    if (!reader.ReadBoolean(&placed)) return Fail(reader, __LINE__);
    int32_t placement = 0;
    if (placed && !reader.ReadInteger(&placement)) return Fail(reader, __LINE__);
    if (placed && placement == -1) {
      // A temporary takes the record just to move the stream past it, and is released at the end
      // of this block.
      QmCstPtr<QmCoordinateSystem> dropped(QmTryNew<QmCoordinateSystem>());
      if (dropped.Get() == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
      if (!QmNativeEntityFactory::ReadContent(*dropped, reader)) return Fail(reader, __LINE__);
    }
  } else if (v < kPRCVersion) {
    uint32_t items = 0;
    if (!reader.ReadUnsignedInteger(&items)) return Fail(reader, __LINE__);
    // The old items are read by their own function, which uses up the whole count; setting items
    // to 0 then keeps the loop below from reading them again.
    if (v < kLinkedItemArrayVersion) {
      if (!ReadOldLinkedItems(markup, items, reader)) return 0;
      items = 0;
    }
    for (uint32_t i = 0; i < items; ++i) {
      uint32_t typeId = 0;
      // ReadContent starts after the type id, so the id is consumed and checked here.
      if (!reader.ReadTypeId(&typeId) || typeId != kLinkedItemTypeId) return Fail(reader, __LINE__);
      QmCstPtr<QmMarkupLinkedItem> item(QmTryNew<QmMarkupLinkedItem>());
      if (item.Get() == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
      if (!QmNativeEntityFactory::ReadContent(*item, reader)) return Fail(reader, __LINE__);
      // The item points back to the markup that holds it. Items are appended in stream order,
      // which the leaders' indices depend on.
      item->m_pOwner = &markup;
      markup.m_aLinkedItems.Append(item.Get());
    }
    if (v >= QmMarkupNativeStream::kLeadersVersion &&
        (!ReadLeaders(markup, reader) || !ReadOptionalPosition(reader, markup.m_pPosition)))
      return 0;
    // Dropping waits until the leaders are read: their links are indices into the full list, and
    // an earlier removal would shift them.
    if (v < kLinkedItemArrayVersion) DropUnreferencableOldLinkedItems(markup);
  }
  if (v < QmMarkupNativeStream::kFlagVersion) return 1;
  bool flag = false;
  if (!reader.ReadBit(&flag)) return Fail(reader, __LINE__);
  markup.m_ucMarkupFlag = flag ? 1 : 0;
  if (v >= QmMarkupNativeStream::kOptionWordVersion) {
    uint32_t word = 0;
    if (!reader.ReadUnsignedInteger(&word)) return Fail(reader, __LINE__);
    // Only the low 16 bits are kept: 0x10001 would come back as 1.
    markup.m_usOptionWord = static_cast<uint16_t>(word);
  } else {
    bool bit = false;
    if (!reader.ReadBit(&bit)) return Fail(reader, __LINE__);
    // The bit is added to the word, so the other bits keep the value that the markup already had.
    if (bit) markup.m_usOptionWord |= 1u;
  }
  if (v < QmMarkupNativeStream::kOptionValueVersion) return 1;
  if (!reader.ReadUnsignedInteger(&markup.m_uiOptionValue)) return Fail(reader, __LINE__);
  // The stored number had to be read to stay in step, but below this version its content is
  // replaced by the default.
  if (v < QmMarkupNativeStream::kOptionValueKeptVersion) markup.m_uiOptionValue = 0xFFFFFFFFu;
  if (v < QmMarkupNativeStream::kBehaviourVersion) return 1;
  uint32_t behaviour = 0;
  if (!reader.ReadUnsignedInteger(&behaviour)) return Fail(reader, __LINE__);
  markup.m_usBehaviour = static_cast<uint16_t>(behaviour);
  if (v < QmMarkupNativeStream::kMarkupDoubleVersion) return 1;
  if (!reader.ReadDouble(&markup.m_dMarkupDouble)) return Fail(reader, __LINE__);
  if (k < QmMarkupNativeStream::kTailKernelVersion) return 1;
  if (!ReadOptionalPosition(reader, markup.m_pPosition)) return 0;
  uint32_t tessellation = 0;
  // A drawing number that the table refuses fails the whole markup; 0 passes as no drawing.
  if (!reader.ReadUnsignedInteger(&tessellation) || !RecordDrawing(tessellation, markup, reader)) return Fail(reader, __LINE__);
  return ReadLeaders(markup, reader);
}

// ---- kinds' own fields -----------------------------------------------------------------------

uint32_t WriteTextPositionPresent(const QmMarkupTextPosition* p, QmSerialization& writer) {
  writer.WriteBoolean(p != nullptr);
  return p == nullptr ? 1 : QmMarkupPartStreams::WriteTextPosition(*p, writer);
}
// As with the other optional positions, false leaves the member unchanged and succeeds.
int ReadTextPositionPresent(QmDeserialization& reader, QmCstPtr<QmMarkupTextPosition>& member) {
  bool present = false;
  if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
  return present ? QmMarkupPartStreams::ReadTextPosition(reader, member) : 1;
}

// Writes the fields of a text, and is also the first step for coordinates. The oldest form ends
// early, after the properties.
uint32_t WriteText(QmMarkupText& m, QmSerialization& writer) {
  const uint32_t v = writer.GetVersion();
  // The place at the head exists from 3279; from 5094 the same member is written again further
  // down.
  if (v >= kTextValueVersion) writer.WriteUnsignedInteger(m.m_uiFirstTextValue);
  QmMarkupPartStreams::WriteStrings(m.m_aLines, writer);
  if (v < kLegacyBlockVersion) {
    // The oldest form: the font name, the position's nine Doubles, then
    // the five first fields of the properties (defaults without any).
    const QmMarkupTextProperties none;
    // The default object is declared outside the expression, because the pointer is still used on
    // the lines below.
    const QmMarkupTextProperties* t = m.m_pTextProperties.Get() != nullptr ? m.m_pTextProperties.Get() : &none;
    writer.WriteQmString(t->m_sFontName);
    QmMarkupPartStreams::WriteLegacyTextPosition(m.m_pTextPosition.Get(), writer);
    // The font name went out separately before the position, so the reader has to set it on the
    // properties by itself.
    return QmMarkupPartStreams::WriteTextProperties(*t, writer);
  }
  if (!WriteTextPositionPresent(m.m_pTextPosition.Get(), writer)) return 0;
  // The inline form needs a Boolean for presence here, whereas the shared form is called with a
  // null pointer as well and deals with it itself.
  if (v < kSharedTextPropertiesVersion) {
    writer.WriteBoolean(m.m_pTextProperties.Get() != nullptr);
    if (m.m_pTextProperties.Get() != nullptr && !QmMarkupPartStreams::WriteTextProperties(*m.m_pTextProperties, writer))
      return 0;
  } else if (!QmMarkupPartStreams::WriteSharedTextProperties(m.m_pTextProperties.Get(), writer)) {
    return 0;
  }
  if (v < QmMarkupNativeStream::kFlagVersion) return 1;
  QmMarkupPartStreams::WriteStrings(m.m_aSecondLines, writer);
  if (v >= kTextValueAgainVersion) writer.WriteUnsignedInteger(m.m_uiFirstTextValue);
  if (v >= kTextDoubleVersion) writer.WriteDouble(m.m_dTextDouble);
  if (v >= kSecondTextValueVersion) writer.WriteUnsignedInteger(m.m_uiSecondTextValue);
  return 1;
}

// Mirrors WriteText field by field; the version tests have to change in both together.
int ReadText(QmMarkupText& m, QmDeserialization& reader) {
  const uint32_t v = reader.GetVersion();
  if (v >= kTextValueVersion && !reader.ReadUnsignedInteger(&m.m_uiFirstTextValue)) return Fail(reader, __LINE__);
  if (!QmMarkupPartStreams::ReadStrings(m.m_aLines, reader)) return 0;
  if (v < kLegacyBlockVersion) {
    // The oldest form always carries a position and properties.
    QmString font;
    // Kept in a local string, since the font name comes before the position and the properties
    // object is created only afterwards.
    if (!reader.ReadWideString(font)) return Fail(reader, __LINE__);
    if (!QmMarkupPartStreams::ReadLegacyTextPosition(reader, m.m_pTextPosition)) return 0;
    QmCstPtr<QmMarkupTextProperties> t(QmTryNew<QmMarkupTextProperties>());
    if (t.Get() == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
    t->m_sFontName = font;
    if (!QmMarkupPartStreams::ReadTextProperties(*t, reader)) return 0;
    // Called once all fields are set, because it compares by content, and before the text takes
    // the pointer, because it may exchange it for an equal object read earlier.
    QmMarkupPartStreams::ShareEqualTextProperties(reader, t);
    m.m_pTextProperties = t;
    return 1;
  }
  if (!ReadTextPositionPresent(reader, m.m_pTextPosition)) return 0;
  if (v < kSharedTextPropertiesVersion) {
    bool present = false;
    if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
    if (present) {
      QmCstPtr<QmMarkupTextProperties> t(QmTryNew<QmMarkupTextProperties>());
      if (t.Get() == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
      if (!QmMarkupPartStreams::ReadTextProperties(*t, reader)) return 0;
      QmMarkupPartStreams::ShareEqualTextProperties(reader, t);
      m.m_pTextProperties = t;
    }
  } else if (!QmMarkupPartStreams::ReadSharedTextProperties(reader, m.m_pTextProperties)) {
    return 0;
  }
  if (v < QmMarkupNativeStream::kFlagVersion) return 1;
  if (!QmMarkupPartStreams::ReadStrings(m.m_aSecondLines, reader)) return 0;
  // The second copy overwrites the value read at the head, so from 5094 the later one counts.
  if (v >= kTextValueAgainVersion && !reader.ReadUnsignedInteger(&m.m_uiFirstTextValue)) return Fail(reader, __LINE__);
  if (v >= kTextDoubleVersion && !reader.ReadDouble(&m.m_dTextDouble)) return Fail(reader, __LINE__);
  if (v >= kSecondTextValueVersion && !reader.ReadUnsignedInteger(&m.m_uiSecondTextValue)) return Fail(reader, __LINE__);
  return 1;
}

// The text fields come first, then two coordinates, and a bit that says whether the third one
// follows.
uint32_t WriteCoordinate(QmMarkupCoordinate& m, QmSerialization& writer) {
  if (!WriteText(m, writer)) return 0;
  writer.WriteDouble(m.m_adCoordinates[0]);
  writer.WriteDouble(m.m_adCoordinates[1]);
  writer.WriteBit(m.m_ucHasThird != 0);
  if (m.m_ucHasThird != 0) writer.WriteDouble(m.m_adCoordinates[2]);
  return 1;
}

int ReadCoordinate(QmMarkupCoordinate& m, QmDeserialization& reader) {
  if (!ReadText(m, reader)) return 0;
  bool third = false;
  if (!reader.ReadDouble(&m.m_adCoordinates[0]) || !reader.ReadDouble(&m.m_adCoordinates[1]) || !reader.ReadBit(&third))
    return Fail(reader, __LINE__);
  m.m_ucHasThird = third ? 1 : 0;
  // Set to 0 first, so that a coordinate without a third value does not keep one from before.
  m.m_adCoordinates[2] = 0.0;
  if (third && !reader.ReadDouble(&m.m_adCoordinates[2])) return Fail(reader, __LINE__);
  return 1;
}

// Writes the rich text as a byte count and single characters, followed by a position and second
// lines as in a text, but without text properties.
uint32_t WriteRichText(QmMarkupRichText& m, QmSerialization& writer) {
  const uint32_t v = writer.GetVersion();
  writer.WriteUnsignedInteger(m.m_uiRichTextValue);
  writer.WriteInteger(static_cast<int32_t>(m.m_aRichText.size()));
  for (uint8_t byte : m.m_aRichText) writer.WriteCharacter(static_cast<char>(byte));
  if (v < kLegacyBlockVersion) {
    QmMarkupPartStreams::WriteLegacyTextPosition(m.m_pTextPosition.Get(), writer);
    return 1;
  }
  if (!WriteTextPositionPresent(m.m_pTextPosition.Get(), writer)) return 0;
  if (v < QmMarkupNativeStream::kFlagVersion) return 1;
  QmMarkupPartStreams::WriteStrings(m.m_aSecondLines, writer);
  if (v >= kRichTextDoubleVersion) writer.WriteDouble(m.m_dTextDouble);
  // The field added at 6185 is the first text value here, while WriteText puts its second one at
  // that version; the two layouts are not interchangeable.
  if (v >= kSecondTextValueVersion) writer.WriteUnsignedInteger(m.m_uiFirstTextValue);
  return 1;
}

int ReadRichText(QmMarkupRichText& m, QmDeserialization& reader) {
  const uint32_t v = reader.GetVersion();
  int32_t count = 0;
  // The count is stored signed, so a negative one is possible in a stream and fails the read.
  if (!reader.ReadUnsignedInteger(&m.m_uiRichTextValue) || !reader.ReadInteger(&count) || count < 0)
    return Fail(reader, __LINE__);
  // The bytes are appended as they are read: a lying count reserves nothing.
  m.m_aRichText.clear();
  for (int32_t i = 0; i < count; ++i) {
    char byte = 0;
    if (!reader.ReadCharacter(&byte)) return Fail(reader, __LINE__);
    // The cast restores the byte where char is signed: 200 arrives as -56 and becomes 200 again.
    m.m_aRichText.push_back(static_cast<uint8_t>(byte));
  }
  if (v < kLegacyBlockVersion) return QmMarkupPartStreams::ReadLegacyTextPosition(reader, m.m_pTextPosition);
  if (!ReadTextPositionPresent(reader, m.m_pTextPosition)) return 0;
  if (v < QmMarkupNativeStream::kFlagVersion) return 1;
  if (!QmMarkupPartStreams::ReadStrings(m.m_aSecondLines, reader)) return 0;
  if (v >= kRichTextDoubleVersion && !reader.ReadDouble(&m.m_dTextDouble)) return Fail(reader, __LINE__);
  if (v >= kSecondTextValueVersion && !reader.ReadUnsignedInteger(&m.m_uiFirstTextValue)) return Fail(reader, __LINE__);
  return 1;
}

// The entity of a rich text drawn as graphics or of a note: Boolean, then
// its native record.
uint32_t WriteOptionalEntity(QmStep* entity, QmSerialization& writer) {
  writer.WriteBoolean(entity != nullptr);
  return entity == nullptr || QmNativeEntityFactory::Write(*entity, writer) ? 1 : FailWrite(writer, __LINE__);
}

int ReadOptionalEntity(QmDeserialization& reader, QmCstPtr<QmStep>& entity) {
  bool present = false;
  if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
  if (!present) return 1;
  QmCstPtr<QmStep> read;
  // Read into a local pointer and handed over afterwards, so a failed read leaves the caller's
  // entity as it was.
  if (!reader.ReadNewEntity(read)) return Fail(reader, __LINE__);
  entity = read;
  return 1;
}

// The rich text part goes out first; when it fails, the entity is not written and the result is 0.
uint32_t WriteRichTextGraphics(QmMarkupRichTextGraphics& m, QmSerialization& writer) {
  return WriteRichText(m, writer) && WriteOptionalEntity(m.m_pGraphicsEntity.Get(), writer);
}

int ReadRichTextGraphics(QmMarkupRichTextGraphics& m, QmDeserialization& reader) {
  return ReadRichText(m, reader) && ReadOptionalEntity(reader, m.m_pGraphicsEntity);
}

// Rich text, entity, note value and the two texts with font, in that order. The first failing step
// ends the record.
uint32_t WriteNoa(QmMarkupNoa& m, QmSerialization& writer) {
  if (!WriteRichText(m, writer) || !WriteOptionalEntity(m.m_pEntity.Get(), writer)) return 0;
  writer.WriteUnsignedInteger(m.m_usNoteValue);
  return qmmarkup::WriteFontText(m.m_sFirstText, kNoaFontVersion, writer) &&
         qmmarkup::WriteFontText(m.m_sSecondText, kNoaFontVersion, writer);
}

int ReadNoa(QmMarkupNoa& m, QmDeserialization& reader) {
  if (!ReadRichText(m, reader) || !ReadOptionalEntity(reader, m.m_pEntity)) return 0;
  if (!qmmarkup::ReadU16(reader, m.m_usNoteValue)) return Fail(reader, __LINE__);
  // Below 6262 the texts come without their font.
  if (reader.GetVersion() < kNoaFontVersion) {
    // Both start from fresh strings, so a font that the markup held before does not stay attached
    // to the text read now.
    m.m_sFirstText = QmStringWithFont();
    m.m_sSecondText = QmStringWithFont();
  }
  return qmmarkup::ReadFontText(m.m_sFirstText, kNoaFontVersion, reader) &&
         qmmarkup::ReadFontText(m.m_sSecondText, kNoaFontVersion, reader);
}

// Below 6002 an arrow has room for its first symbol only; a second symbol or a set flag fails the
// write there instead of being lost.
uint32_t WriteArrow(QmMarkupArrow& m, QmSerialization& writer) {
  if (!QmMarkupPartStreams::WriteSharedLeaderSymbol(m.m_pFirstSymbol.Get(), writer)) return 0;
  if (writer.GetVersion() < kSecondArrowVersion) {
    if (m.m_pSecondSymbol.Get() != nullptr || m.m_ucFirstFlag != 0 || m.m_ucSecondFlag != 0)
      return FailWrite(writer, __LINE__);
    return 1;
  }
  if (!QmMarkupPartStreams::WriteSharedLeaderSymbol(m.m_pSecondSymbol.Get(), writer)) return 0;
  writer.WriteBit(m.m_ucFirstFlag != 0);
  writer.WriteBit(m.m_ucSecondFlag != 0);
  return 1;
}

int ReadArrow(QmMarkupArrow& m, QmDeserialization& reader) {
  if (!QmMarkupPartStreams::ReadSharedLeaderSymbol(reader, m.m_pFirstSymbol)) return 0;
  // Older records end here, and the second symbol and both flags keep the values they had.
  if (reader.GetVersion() < kSecondArrowVersion) return 1;
  if (!QmMarkupPartStreams::ReadSharedLeaderSymbol(reader, m.m_pSecondSymbol)) return 0;
  bool first = false, second = false;
  if (!reader.ReadBit(&first) || !reader.ReadBit(&second)) return Fail(reader, __LINE__);
  m.m_ucFirstFlag = first ? 1 : 0;
  m.m_ucSecondFlag = second ? 1 : 0;
  return 1;
}

// ---- native factory rows ----------------------------------------------------------------------

const bool g_bMarkupRowsRegistered = [] {
  for (const Kind& k : kKinds)
    QmNativeEntityFactory::Register(
        k.typeId, {[](QmStep& e, QmSerialization& w) { return QmMarkupNativeStream::Write(static_cast<QmMarkup&>(e), w); },
                   [](QmStep& e, QmDeserialization& r) { return QmMarkupNativeStream::ReadBody(static_cast<QmMarkup&>(e), r); },
                   [](QmStep& e, QmSerialization& w) -> uint32_t {
                     QmMarkupNativeStream::Prepare(static_cast<QmMarkup&>(e), w);
                     return 1;
                   }});
  // Lets the factory read a markup whose type is not known in advance.
  QmNativeEntityFactory::SetMarkupReader([](QmDeserialization& r, QmCstPtr<QmStep>& out) {
    QmCstPtr<QmMarkup> markup;
    const int ok = QmMarkupNativeStream::ReadNativeMarkup(r, markup);
    // Assigned on failure as well; ReadNativeMarkup clears its output first and sets it only on
    // success, so a failed read passes on null.
    out = markup.Get();
    return ok;
  });
  return true;
}();

}  // namespace

bool QmMarkupNativeStream::HasRecord(const QmMarkup& markup) { return FindKind(markup.GetType()) != nullptr; }

// A row with first version 4000 would give false for 3999 and true for 4000. A type without row,
// or with first version 0, gives false for each version.
bool QmMarkupNativeStream::IsMarkupKindWritableInVersion(const QmMarkup& markup, uint32_t version) {
  const Kind* k = FindKind(markup.GetType());
  return k != nullptr && k->firstVersion != 0 && version >= k->firstVersion;
}

// Null stands both for an unknown type and for a lack of memory, so ReadNativeMarkup looks the
// type up first to tell the two apart.
QmMarkup* QmMarkupNativeStream::CreateKind(uint32_t typeId) {
  const Kind* k = FindKind(typeId);
  return k != nullptr ? k->create() : nullptr;
}

// Writes the record after its type id, which the caller must have put out. The nesting scope
// covers entities held inside the markup, so markups nested too deeply fail instead of exhausting
// the stack.
uint32_t QmMarkupNativeStream::WriteBody(QmMarkup& markup, QmSerialization& writer) {
  const QmEntityNestingScope nesting(QmEntityNestingScope::Side::Write);
  if (nesting.FailsWrite(writer, kSource, __LINE__)) return 0;
  const uint32_t type = markup.GetType();
  if (FindKind(type) == nullptr) return FailWrite(writer, __LINE__);
  if (!WriteBaseContent(markup, writer)) return 0;
  if (QmDimensionMarkupStream::Handles(markup)) return QmDimensionMarkupStream::WriteContent(markup, writer);
  if (QmWeldingMarkupStream::Handles(markup)) return QmWeldingMarkupStream::WriteContent(markup, writer);
  // The casts run from derived to base class: a coordinate is also a text, and the graphics and
  // note kinds are also rich texts. Testing a base first would write only its fields and leave out
  // those of the derived kind.
  if (auto* c = dynamic_cast<QmMarkupCoordinate*>(&markup)) return WriteCoordinate(*c, writer);
  if (auto* t = dynamic_cast<QmMarkupText*>(&markup)) return WriteText(*t, writer);
  if (auto* g = dynamic_cast<QmMarkupRichTextGraphics*>(&markup)) return WriteRichTextGraphics(*g, writer);
  if (auto* n = dynamic_cast<QmMarkupNoa*>(&markup)) return WriteNoa(*n, writer);
  if (auto* r = dynamic_cast<QmMarkupRichText*>(&markup)) return WriteRichText(*r, writer);
  if (QmMarkupGraphicsKindStreams::Handles(markup)) return QmMarkupGraphicsKindStreams::WriteKind(markup, writer);
  if (auto* a = dynamic_cast<QmMarkupArrow*>(&markup)) return WriteArrow(*a, writer);
  return 1;  // a symbol has no field of its own
}

uint32_t QmMarkupNativeStream::Write(QmMarkup& markup, QmSerialization& writer) {
  if (FindKind(markup.GetType()) == nullptr) return FailWrite(writer, __LINE__);
  // From 6300 linked items travel only in a PRC markup's standard part.
  if (writer.GetVersion() >= kPRCVersion && markup.m_aLinkedItems.GetCount() != 0 &&
      !QmDrawingEntityStream::IsSuppressed(writer))
    return FailWrite(writer, __LINE__);
  // Written after the checks above, so a markup refused by them leaves no stray type id in the
  // stream.
  writer.WriteTypeId(markup.GetType());
  return WriteBody(markup, writer);
}

// Fills a markup that already has its class, since the type id was read before. A failure may
// leave it partly filled.
int QmMarkupNativeStream::ReadBody(QmMarkup& markup, QmDeserialization& reader) {
  const QmEntityNestingScope nesting(QmEntityNestingScope::Side::Read);
  if (nesting.IsTooDeep()) return Fail(reader, __LINE__);
  if (!ReadBaseContent(markup, reader)) return 0;
  // The order of the tests matches WriteBody, so that a class takes the same branch in both
  // directions.
  if (QmDimensionMarkupStream::Handles(markup)) return QmDimensionMarkupStream::ReadContent(markup, reader);
  if (QmWeldingMarkupStream::Handles(markup)) return QmWeldingMarkupStream::ReadContent(markup, reader);
  if (auto* c = dynamic_cast<QmMarkupCoordinate*>(&markup)) return ReadCoordinate(*c, reader);
  if (auto* t = dynamic_cast<QmMarkupText*>(&markup)) return ReadText(*t, reader);
  if (auto* g = dynamic_cast<QmMarkupRichTextGraphics*>(&markup)) return ReadRichTextGraphics(*g, reader);
  if (auto* n = dynamic_cast<QmMarkupNoa*>(&markup)) return ReadNoa(*n, reader);
  if (auto* r = dynamic_cast<QmMarkupRichText*>(&markup)) return ReadRichText(*r, reader);
  if (QmMarkupGraphicsKindStreams::Handles(markup)) return QmMarkupGraphicsKindStreams::ReadKind(markup, reader);
  if (auto* a = dynamic_cast<QmMarkupArrow*>(&markup)) return ReadArrow(*a, reader);
  return 1;
}

int QmMarkupNativeStream::ReadNativeMarkup(QmDeserialization& reader, QmCstPtr<QmMarkup>& out) {
  out = static_cast<QmMarkup*>(nullptr);
  uint32_t typeId = 0;
  if (!reader.ReadTypeId(&typeId)) return Fail(reader, __LINE__);
  // A type id of 0 is a null markup: the read succeeds and out stays null.
  if (typeId == 0) return 1;
  if (FindKind(typeId) == nullptr) return Fail(reader, __LINE__);
  // Held locally until the body is complete, so that a caller never receives a markup read
  // halfway.
  QmCstPtr<QmMarkup> markup(CreateKind(typeId));
  if (markup.Get() == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
  if (!ReadBody(*markup, reader)) return 0;
  out = markup;
  return 1;
}

// Walks what the record will contain and prepares each part by the same version rules as the
// write. With shareParts false, the parts handled here as shared are not announced, and the flag
// is passed on to the leaders and kind streams.
void QmMarkupNativeStream::Prepare(QmMarkup& markup, QmSerialization& writer, bool shareParts) {
  QmNativeBaseContent::PrepareStep(markup, writer);
  PrepareDrawing(markup.m_pTessellation.Get(), writer);
  // Below 6300 the linked items travel in the native record; from 6300 the
  // PRC pre-pass prepares them.
  if (QmDrawingEntityStream::IsSuppressed(writer)) {
    // Suppressed linked items are not written: nothing to prepare.
  } else if (writer.GetVersion() < kLinkedItemArrayVersion) {
    for (uint32_t i = 0; i < QmMarkupOldLinks::GetOldLinkedItemCount(markup); ++i)
      if (QmOldMarkupLinkedItem* item = QmMarkupOldLinks::GetOldLinkedItem(markup, i))
        QmNativeLinkedItems::PrepareItem(*item, writer);
  } else if (writer.GetVersion() < kPRCVersion) {
    for (uint32_t i = 0; i < markup.m_aLinkedItems.GetCount(); ++i)
      if (QmMarkupLinkedItem* item = markup.m_aLinkedItems.GetAt(i)) QmNativeEntityFactory::Prepare(*item, writer);
  }
  // Each entry stands for its whole chain, because PrepareLeader follows the next leaders itself.
  for (uint32_t i = 0; i < markup.m_aLeaders.GetCount(); ++i)
    if (QmMarkupLeader* leader = markup.m_aLeaders.GetAt(i)) PrepareLeader(*leader, writer, shareParts);
  QmDimensionMarkupStream::Prepare(markup, writer, shareParts);
  QmWeldingMarkupStream::Prepare(markup, writer, shareParts);
  QmMarkupGraphicsKindStreams::PrepareKind(markup, writer, shareParts);
  if (auto* g = dynamic_cast<QmMarkupRichTextGraphics*>(&markup); g != nullptr && g->m_pGraphicsEntity.Get() != nullptr)
    QmNativeEntityFactory::Prepare(*g->m_pGraphicsEntity, writer);
  if (auto* n = dynamic_cast<QmMarkupNoa*>(&markup); n != nullptr && n->m_pEntity.Get() != nullptr)
    QmNativeEntityFactory::Prepare(*n->m_pEntity, writer);
  // From here on only shared parts remain: text properties and arrow symbols.
  if (!shareParts) return;
  if (auto* t = dynamic_cast<QmMarkupText*>(&markup))
    QmMarkupPartStreams::PrepareTextProperties(t->m_pTextProperties.Get(), writer);
  if (auto* a = dynamic_cast<QmMarkupArrow*>(&markup)) {
    QmMarkupPartStreams::PrepareLeaderSymbol(a->m_pFirstSymbol.Get(), writer);
    QmMarkupPartStreams::PrepareLeaderSymbol(a->m_pSecondSymbol.Get(), writer);
  }
}

// ---- leaders ----------------------------------------------------------------------------------

uint32_t QmMarkupNativeStream::WriteLeader(QmMarkupLeader& leader, const QmMarkup* owner, QmSerialization& writer) {
  const QmEntityNestingScope nesting(QmEntityNestingScope::Side::Write);
  if (nesting.FailsWrite(writer, kSource, __LINE__)) return 0;
  if (DrawingHasNoPlace(leader.m_pTessellation.Get(), writer)) return FailWrite(writer, __LINE__);
  const uint32_t v = writer.GetVersion();
  // The link travels as the item's position in the owner's linked items
  // (-1 for an item that is not there, which reads back without link).
  int32_t link = -1;
  // The search stops at the first match. With items {A, B}, a leader linked to B gives 1; one
  // linked to an item outside the list keeps -1.
  if (owner != nullptr && leader.m_pLinkedItem != nullptr)
    for (uint32_t i = 0; i < owner->m_aLinkedItems.GetCount() && link < 0; ++i)
      if (owner->m_aLinkedItems.GetAt(i) == leader.m_pLinkedItem) link = static_cast<int32_t>(i);
  // Below 6131 an index names one of the owner's old linked items (the
  // linked items have no form there).
  // Suppressed linked items leave the leader without link.
  bool linked = leader.m_pLinkedItem != nullptr;
  if (QmDrawingEntityStream::IsSuppressed(writer)) {
    linked = false;
    link = -1;
  } else if (v < kLinkedItemArrayVersion) {
    // An index found here belongs to the new linked items, which have no form in this version, so
    // the write fails.
    if (link >= 0) return FailWrite(writer, __LINE__);
    const QmOldMarkupLinkedItem* old = QmMarkupOldLinks::GetLeaderOldLink(leader);
    // Whether a link exists is now decided by the old link alone, replacing the answer taken from
    // the linked item above.
    linked = old != nullptr;
    if (owner != nullptr) link = QmMarkupOldLinks::FindOldLinkedItem(*owner, old);
  }
  if (!QmNativeBaseContent::WriteStep(leader, writer)) return FailWrite(writer, __LINE__);
  // Tells the reader whether the index, if there is one, belongs to an owner's list.
  writer.WriteBoolean(owner != nullptr);
  // For a leader without link, version 5342 writes -1, while 5343 writes false and no index.
  if (v < kNewLinkVersion) {
    writer.WriteInteger(link);
  } else {
    writer.WriteBoolean(linked);
    if (linked && owner != nullptr) writer.WriteInteger(link);
  }
  writer.WriteUnsignedInteger(leader.m_aPositions.GetCount());
  for (uint32_t i = 0; i < leader.m_aPositions.GetCount(); ++i) {
    const QmMarkupPosition* p = leader.m_aPositions.GetAt(i);
    writer.WriteBoolean(p != nullptr);
    if (p != nullptr && !QmMarkupPartStreams::WritePosition(*p, writer)) return 0;
  }
  // The record ends after the positions in this form, so a leader with a symbol, a value or points
  // is refused.
  if (v < kFlagVersion) {
    if (leader.m_pSymbol.Get() != nullptr || leader.m_uiLeaderValue != 0 || leader.m_adPoints.GetCount() != 0)
      return FailWrite(writer, __LINE__);
    return 1;
  }
  QmLeaderSymbol* symbol = leader.m_pSymbol.Get();
  writer.WriteBoolean(symbol != nullptr);
  if (v < kOptionValueVersion) {
    // Only the kind has a field here. A symbol with a size other than 0 or an angle other than 30
    // would lose it, and is refused.
    if (symbol != nullptr && (symbol->m_dSize != 0.0 || symbol->m_dAngle != 30.0)) return FailWrite(writer, __LINE__);
    writer.WriteUnsignedInteger(symbol != nullptr ? static_cast<uint32_t>(symbol->m_iKind) : kDefaultSymbolKind);
  } else if (symbol != nullptr && !QmMarkupPartStreams::WriteSharedLeaderSymbol(symbol, writer)) {
    return 0;
  }
  writer.WriteUnsignedInteger(leader.m_uiLeaderValue);
  writer.WriteUnsignedInteger(leader.m_adPoints.GetCount());
  for (uint32_t i = 0; i < leader.m_adPoints.GetCount(); ++i) writer.WriteDouble(leader.m_adPoints[i]);
  if (v < kOptionValueVersion) {
    if (leader.m_pNextLeader.Get() != nullptr) return FailWrite(writer, __LINE__);
    return 1;
  }
  QmMarkupLeader* next = leader.m_pNextLeader.Get();
  writer.WriteBoolean(next != nullptr);
  if (next != nullptr) {
    // False announces that the next leader follows inline. The reader accepts only this form and
    // fails on an index.
    writer.WriteBoolean(false);
    // The whole record of the next leader sits here, before the remaining fields of this one. The
    // call recurses, so a long or looping chain ends at the nesting limit.
    if (!WriteLeader(*next, owner, writer)) return 0;
  }
  if (v >= kLeaderIntegerVersion) writer.WriteInteger(leader.m_iSymbolKind);
  if (v >= kLeaderStubVersion) {
    writer.WriteBoolean(leader.m_pStub.Get() != nullptr);
    if (leader.m_pStub.Get() != nullptr && !QmMarkupPartStreams::WriteSharedLeaderStub(leader.m_pStub.Get(), writer))
      return 0;
  } else if (leader.m_pStub.Get() != nullptr) {
    return FailWrite(writer, __LINE__);
  }
  if (writer.GetKernelVersion() >= kTailKernelVersion)
    writer.WriteUnsignedInteger(DrawingReference(leader.m_pTessellation.Get(), writer));
  return 1;
}

int QmMarkupNativeStream::ReadLeader(QmDeserialization& reader, const QmMarkup* owner, QmCstPtr<QmMarkupLeader>& out) {
  // Cleared first and set only at the end, so a failed read leaves null.
  out = static_cast<QmMarkupLeader*>(nullptr);
  const QmEntityNestingScope nesting(QmEntityNestingScope::Side::Read);
  if (nesting.IsTooDeep()) return Fail(reader, __LINE__);
  const uint32_t v = reader.GetVersion();
  QmCstPtr<QmMarkupLeader> leader(QmTryNew<QmMarkupLeader>());
  if (leader.Get() == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
  if (!QmNativeBaseContent::ReadStep(*leader, reader)) return Fail(reader, __LINE__);
  bool hasOwner = false;
  if (!reader.ReadBoolean(&hasOwner)) return Fail(reader, __LINE__);
  int32_t index = -1;
  bool linked = false;
  // The older form always carries the index and has no separate Boolean, so having an owner counts
  // as being linked.
  if (v < kNewLinkVersion) {
    if (!reader.ReadInteger(&index)) return Fail(reader, __LINE__);
    linked = hasOwner;
    if (!hasOwner) index = -1;  // read and ignored
  } else {
    if (!reader.ReadBoolean(&linked)) return Fail(reader, __LINE__);
    if (hasOwner && linked && !reader.ReadInteger(&index)) return Fail(reader, __LINE__);
  }
  if (hasOwner && linked) {
    // The record refers to an owner's list, so reading it without an owner cannot resolve the
    // index and fails.
    if (owner == nullptr) return Fail(reader, __LINE__);
    // An index of -1 is a link whose item was not in the owner's list: the leader is read without
    // link.
    if (index != -1) {
      // Below 6131 the index names one of the owner's old linked items,
      // which the leader then names through its linked pointer attribute.
      const bool old = v < kLinkedItemArrayVersion;
      const uint32_t count = old ? QmMarkupOldLinks::GetOldLinkedItemCount(*owner) : owner->m_aLinkedItems.GetCount();
      // The sign is tested before the conversion to unsigned. With two items 0 and 1 pass, while 2
      // and -2 fail.
      if (index < 0 || static_cast<uint32_t>(index) >= count) return Fail(reader, __LINE__);
      if (old)
        QmMarkupOldLinks::SetLeaderOldLink(*leader, QmMarkupOldLinks::GetOldLinkedItem(*owner, static_cast<uint32_t>(index)));
      else
        leader->m_pLinkedItem = owner->m_aLinkedItems.GetAt(static_cast<uint32_t>(index));
    }
  }
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    bool present = false;
    if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
    QmCstPtr<QmMarkupPosition> p;
    if (present && !QmMarkupPartStreams::ReadPosition(reader, p)) return 0;
    // An absent position is appended as null, so the ones after it keep their index.
    leader->m_aPositions.Append(p.Get());
  }
  if (v >= kFlagVersion) {
    bool symbol = false;
    if (!reader.ReadBoolean(&symbol)) return Fail(reader, __LINE__);
    if (v < kOptionValueVersion) {
      // The kind is present whatever the Boolean said, so it has to be read in either case.
      uint32_t kind = 0;
      if (!reader.ReadUnsignedInteger(&kind)) return Fail(reader, __LINE__);
      QmCstPtr<QmLeaderSymbol> s(QmTryNew<QmLeaderSymbol>());
      if (s.Get() == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
      s->m_iKind = static_cast<int32_t>(kind);
      leader->m_pSymbol = s;
    } else if (symbol && !QmMarkupPartStreams::ReadSharedLeaderSymbol(reader, leader->m_pSymbol)) {
      return 0;
    }
    // The variable count is used again, now for the number of doubles that follow.
    if (!reader.ReadUnsignedInteger(&leader->m_uiLeaderValue) || !reader.ReadUnsignedInteger(&count))
      return Fail(reader, __LINE__);
    for (uint32_t i = 0; i < count; ++i) {
      double value = 0.0;
      if (!reader.ReadDouble(&value)) return Fail(reader, __LINE__);
      leader->m_adPoints.Append(value);
    }
    if (v >= kOptionValueVersion) {
      bool next = false;
      if (!reader.ReadBoolean(&next)) return Fail(reader, __LINE__);
      if (next) {
        bool byIndex = false;
        // The file's leader table is not read yet: only inline leaders.
        if (!reader.ReadBoolean(&byIndex) || byIndex) return Fail(reader, __LINE__);
        // Recursion fills the next leader directly, with the same owner, so its index refers to
        // the same list. The nesting check at the top bounds how deep a stream can drive this.
        if (!ReadLeader(reader, owner, leader->m_pNextLeader)) return 0;
      }
      if (v >= kLeaderIntegerVersion && !reader.ReadInteger(&leader->m_iSymbolKind)) return Fail(reader, __LINE__);
      if (v >= kLeaderStubVersion) {
        bool stub = false;
        if (!reader.ReadBoolean(&stub)) return Fail(reader, __LINE__);
        if (stub && !QmMarkupPartStreams::ReadSharedLeaderStub(reader, leader->m_pStub)) return 0;
      }
      // This field depends on the kernel version, as does the tail of the markup, and comes last
      // in the leader's record.
      if (reader.GetKernelVersion() >= kTailKernelVersion) {
        uint32_t tessellation = 0;
        if (!reader.ReadUnsignedInteger(&tessellation) || !RecordDrawing(tessellation, *leader, reader))
          return Fail(reader, __LINE__);
      }
    }
  }
  out = leader;
  return 1;
}

uint32_t QmMarkupNativeStream::PrepareLeader(QmMarkupLeader& leader, QmSerialization& writer, bool shareParts) {
  // The chain of next leaders is walked, not recursed; one that comes
  // back to a leader has no record and fails the write.
  std::vector<QmMarkupLeader*> chain;
  // Collected before anything is prepared, so a looping chain fails without registering part of
  // it.
  if (!QmMarkupLeaderChain::Collect(&leader, chain)) return FailWrite(writer, __LINE__);
  for (QmMarkupLeader* l : chain) {
    QmNativeBaseContent::PrepareStep(*l, writer);
    // Each leader in the chain has its own drawing, and WriteLeader later needs its number.
    PrepareDrawing(l->m_pTessellation.Get(), writer);
    // Symbols and stubs are announced only when parts are shared; the base content and the drawing
    // above are prepared in both cases.
    if (!shareParts) continue;
    QmMarkupPartStreams::PrepareLeaderSymbol(l->m_pSymbol.Get(), writer);
    QmMarkupPartStreams::PrepareLeaderStub(l->m_pStub.Get(), writer);
  }
  return 1;
}
