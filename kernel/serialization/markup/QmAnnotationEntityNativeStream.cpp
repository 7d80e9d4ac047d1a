/*
 * Writes, reads and pre-registers annotation entities as records tagged with a type id, and hands
 * streams of version 6300 and above to QmAnnotationEntityStream. Write chooses a record writer by
 * the entity's dynamic class, Read a record reader by the type id. Sets go back through these two
 * entry points for every child, so the nesting scope sees each level of the tree. An item stores
 * only a position in the current markup helper, so that helper must hold the same markups in the
 * same order on both sides. An error is recorded where it is found and travels up as a plain 0.
 */
#include "serialization/markup/QmAnnotationEntityNativeStream.h"

#include "markup/QmMarkup.h"
#include "markup/QmRow.h"
#include "serialization/markup/QmAnnotationEntityStream.h"
#include "serialization/markup/QmGdtStreams.h"
#include "serialization/markup/QmMarkupNativeStream.h"
#include "serialization/markup/QmProductMarkupSerializationHelper.h"
#include "serialization/markup/QmTryNew.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmEntityNestingScope.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/stream/QmStreamWriteFailure.h"
#include "view/QmAnnotationItem.h"
#include "view/QmAnnotationSet.h"
#include "view/QmAnnotationTolSet.h"
#include "view/QmAnnotationViewSet.h"
#include "view/QmReferenceFrame.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialview";
// The first version that takes the PRC form: 6299 still uses the records below, 6300 does not.
// Write and Read must test the same bound, or one would produce a form the other cannot parse.
constexpr uint32_t kPRCVersion = 6300;
// These ids are stored in streams, so changing one makes existing data unreadable. WriteSet writes
// GetType() instead of naming a constant, so the GetType() of each set class has to agree with the
// cases in Read.
constexpr uint32_t kItemTypeId = 1000701;
constexpr uint32_t kSetTypeId = 1000702;
constexpr uint32_t kViewSetTypeId = 1000703;
constexpr uint32_t kTolSetTypeId = 1000704;
constexpr uint32_t kFrameTypeId = 1000711;

int Fail(QmDeserialization& reader, int line, uint32_t code = kQmgStreamCorrupt) {
  return QmStreamFailure(reader, kSource, line, code);
}
uint32_t FailWrite(QmSerialization& writer, int line) { return QmStreamWriteFailure(writer, kSource, line); }

// Null when there is no write data or no markup helper is current; WriteItem turns that into
// position -1 and refuses the item.
QmProductMarkupSerializationHelper* WriteHelper(const QmSerialization& writer) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  return data != nullptr ? data->GetCurrentMarkupHelper() : nullptr;
}

QmProductMarkupSerializationHelper* ReadHelper(const QmDeserialization& reader) {
  QmDeserializationHelper* data = reader.GetFileReadData();
  return data != nullptr ? data->GetCurrentMarkupHelper() : nullptr;
}

uint32_t WriteItem(QmAnnotationItem& item, QmSerialization& writer) {
  // An item without markup, or outside the block, could not be read back.
  QmProductMarkupSerializationHelper* helper = WriteHelper(writer);
  const int32_t position = helper != nullptr ? helper->FindMarkupIndex(item.m_pMarkup.Get()) : -1;
  // Tested before the type id goes out, so an item refused here leaves no bytes of its own in the
  // stream.
  if (item.m_pMarkup.Get() == nullptr || position < 0) return FailWrite(writer, __LINE__);
  writer.WriteTypeId(kItemTypeId);
  if (!QmNativeBaseContent::WriteStep(item, writer)) return FailWrite(writer, __LINE__);
  writer.WriteInteger(position);
  return 1;
}

uint32_t WriteSet(QmAnnotationSet& set, QmSerialization& writer) {
  writer.WriteTypeId(set.GetType());
  if (!QmNativeBaseContent::WriteStep(set, writer)) return FailWrite(writer, __LINE__);
  writer.WriteUnsignedInteger(set.m_apEntries.GetCount());
  for (uint32_t i = 0; i < set.m_apEntries.GetCount(); ++i) {
    QmAnnotationEntity* child = set.m_apEntries.GetAt(i);
    // The count already written includes this slot. Skipping a null child would make the reader
    // take the bytes after the set for its last child.
    if (child == nullptr) return FailWrite(writer, __LINE__);
    // The nested Write has already recorded the failure, so only the 0 is passed on.
    if (!QmAnnotationEntityNativeStream::Write(*child, writer)) return 0;
  }
  // A view set belongs to a view: one in none is written, but refused.
  auto* viewSet = dynamic_cast<QmAnnotationViewSet*>(&set);
  if (viewSet != nullptr && viewSet->GetView() == nullptr) return FailWrite(writer, __LINE__);
  return 1;
}

uint32_t WriteFrame(QmReferenceFrame& frame, QmSerialization& writer) {
  // The form carries no linked items: refused rather than lost.
  if (frame.m_aLinkedItems.GetCount() != 0) return FailWrite(writer, __LINE__);
  // All rows are checked before the first byte is written, which lets the loop below dereference
  // them without a test.
  for (uint32_t i = 0; i < frame.m_aRows.GetCount(); ++i)
    if (frame.m_aRows.GetAt(i) == nullptr) return FailWrite(writer, __LINE__);
  writer.WriteTypeId(kFrameTypeId);
  if (!QmNativeBaseContent::WriteStep(frame, writer)) return FailWrite(writer, __LINE__);
  writer.WriteUnsignedInteger(frame.m_aRows.GetCount());
  // The linked item list is empty here because of the test at the top; ReadFrame likewise passes a
  // list that it does not fill from the stream.
  for (uint32_t i = 0; i < frame.m_aRows.GetCount(); ++i)
    if (!QmGdtStreams::WriteRowOf(*frame.m_aRows.GetAt(i), frame.m_aLinkedItems, writer)) return 0;
  return 1;
}

// The helper is fetched before anything is consumed, since a position means nothing without the
// block's markups. A position for which the helper has no markup fails the read, so an item read
// successfully always has its markup.
int ReadItem(QmAnnotationItem& item, QmDeserialization& reader) {
  QmProductMarkupSerializationHelper* helper = ReadHelper(reader);
  if (helper == nullptr) return Fail(reader, __LINE__);
  if (!QmNativeBaseContent::ReadStep(item, reader)) return Fail(reader, __LINE__);
  int32_t position = -1;
  if (!reader.ReadInteger(&position)) return Fail(reader, __LINE__);
  item.m_pMarkup = helper->GetMarkup(position);
  return item.m_pMarkup.Get() != nullptr ? 1 : Fail(reader, __LINE__);
}

// Children are appended as they are read: a lying count reserves nothing.
int ReadSet(QmAnnotationSet& set, QmDeserialization& reader) {
  if (!QmNativeBaseContent::ReadStep(set, reader)) return Fail(reader, __LINE__);
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmAnnotationEntity> child;
    if (!QmAnnotationEntityNativeStream::Read(reader, child)) return 0;
    // Type id 0 succeeds with no entity, and such a child is counted but not stored: a count of 3
    // with an item, a 0 and an item gives two entries.
    if (child.Get() != nullptr) set.m_apEntries.Append(child.Get());
  }
  return 1;
}

int ReadFrame(QmReferenceFrame& frame, QmDeserialization& reader) {
  if (!QmNativeBaseContent::ReadStep(frame, reader)) return Fail(reader, __LINE__);
  uint32_t rows = 0;
  if (!reader.ReadUnsignedInteger(&rows)) return Fail(reader, __LINE__);
  for (uint32_t i = 0; i < rows; ++i) {
    QmCstPtr<QmRow> row;
    if (!QmGdtStreams::ReadRowOf(reader, frame.m_aLinkedItems, row)) return 0;
    frame.m_aRows.Append(row.Get());
  }
  return 1;
}

// Makes an entity of class T and fills it with the given reader. The local pointer holds it until
// the reader succeeds, so after a failure out is still the null that Read put there and no
// half-read entity reaches the caller.
template <class T>
int ReadNew(QmDeserialization& reader, QmCstPtr<QmAnnotationEntity>& out, int (*read)(T&, QmDeserialization&)) {
  QmCstPtr<T> entity(QmTryNew<T>());
  if (entity.Get() == nullptr) return Fail(reader, __LINE__, kQmgStreamNoMemory);
  if (!read(*entity, reader)) return 0;
  out = entity.Get();
  return 1;
}

// A pointer to ReadSet does not convert to a function pointer taking a derived set class. This
// wrapper supplies the exact signature ReadNew expects for each class.
template <class T>
int ReadSetOf(T& set, QmDeserialization& reader) {
  return ReadSet(set, reader);
}

}  // namespace

uint32_t QmAnnotationEntityNativeStream::Write(QmAnnotationEntity& entity, QmSerialization& writer) {
  // Delegated before the nesting scope is opened, because the PRC writer opens its own; otherwise
  // each level would open two.
  if (writer.GetVersion() >= kPRCVersion) return QmAnnotationEntityStream::Write(entity, writer);
  const QmEntityNestingScope nesting(QmEntityNestingScope::Side::Write);
  if (nesting.FailsWrite(writer, kSource, __LINE__)) return 0;
  if (auto* item = dynamic_cast<QmAnnotationItem*>(&entity)) return WriteItem(*item, writer);
  // Also catches view and tolerance sets, which derive from QmAnnotationSet; their type id keeps
  // them apart.
  if (auto* set = dynamic_cast<QmAnnotationSet*>(&entity)) return WriteSet(*set, writer);
  if (auto* frame = dynamic_cast<QmReferenceFrame*>(&entity)) return WriteFrame(*frame, writer);
  // A plain tree element has no record a reader would make again.
  return FailWrite(writer, __LINE__);
}

int QmAnnotationEntityNativeStream::Read(QmDeserialization& reader, QmCstPtr<QmAnnotationEntity>& out) {
  // Cleared first, so a result of 1 with a null out means that no entity was stored, and a failure
  // never leaves the caller's former entity in place.
  out = static_cast<QmAnnotationEntity*>(nullptr);
  if (reader.GetVersion() >= kPRCVersion) return QmAnnotationEntityStream::Read(reader, out);
  const QmEntityNestingScope nesting(QmEntityNestingScope::Side::Read);
  // Stops before the type id is read, so a corrupt stream of sets within sets cannot recurse
  // without limit.
  if (nesting.IsTooDeep()) return Fail(reader, __LINE__);
  uint32_t id = 0;
  if (!reader.ReadTypeId(&id)) return Fail(reader, __LINE__);
  switch (id) {
    case 0:
      return 1;
    case kItemTypeId:
      return ReadNew<QmAnnotationItem>(reader, out, &ReadItem);
    case kSetTypeId:
      return ReadNew<QmAnnotationSet>(reader, out, &ReadSetOf<QmAnnotationSet>);
    case kViewSetTypeId:
      return ReadNew<QmAnnotationViewSet>(reader, out, &ReadSetOf<QmAnnotationViewSet>);
    case kTolSetTypeId:
      return ReadNew<QmAnnotationTolSet>(reader, out, &ReadSetOf<QmAnnotationTolSet>);
    case kFrameTypeId:
      return ReadNew<QmReferenceFrame>(reader, out, &ReadFrame);
    default:
      // No other annotation entity has a native record.
      return Fail(reader, __LINE__);
  }
}

// Walks the tree as Write does, but registers instead of writing. Null children, rows and markups
// are passed over, and a tree that is too deep just ends the walk: this method returns no result,
// and Write applies its own nesting test and reports the failure.
void QmAnnotationEntityNativeStream::Prepare(QmAnnotationEntity& entity, QmSerialization& writer) {
  const QmEntityNestingScope nesting(QmEntityNestingScope::Side::Prepare);
  if (nesting.IsTooDeep()) return;
  QmNativeBaseContent::PrepareStep(entity, writer);
  if (QmSerializationHelper* data = writer.GetFileWriteData()) data->RegisterEntity(&entity);
  if (auto* item = dynamic_cast<QmAnnotationItem*>(&entity)) {
    if (QmMarkup* markup = item->m_pMarkup.Get()) QmMarkupNativeStream::Prepare(*markup, writer);
  } else if (auto* set = dynamic_cast<QmAnnotationSet*>(&entity)) {
    for (uint32_t i = 0; i < set->m_apEntries.GetCount(); ++i)
      if (QmAnnotationEntity* child = set->m_apEntries.GetAt(i)) Prepare(*child, writer);
  } else if (auto* frame = dynamic_cast<QmReferenceFrame*>(&entity)) {
    for (uint32_t i = 0; i < frame->m_aRows.GetCount(); ++i)
      if (const QmRow* row = frame->m_aRows.GetAt(i)) QmGdtStreams::PrepareRow(*row, writer);
  }
}
