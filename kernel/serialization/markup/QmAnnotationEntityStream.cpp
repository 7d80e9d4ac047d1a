/*
 * Writes, reads and prepares annotation items, sets and reference frames in the PRC form. A record
 * is a type code, the base content, references or child records, and closing user data that holds
 * what the PRC fields have no room for: the class of a set and the rows of a frame. The readers
 * start after the type code, so whoever calls them must have consumed it: Read does so for nested
 * entities, while the rows registered with QmPRCEntityFactory offer the same readers by type code.
 * Each reader must follow its writer's field order exactly.
 */
#include "serialization/markup/QmAnnotationEntityStream.h"

#include "serialization/markup/QmTryNew.h"

#include "markup/QmMarkup.h"
#include "markup/QmMarkupLinkedItem.h"
#include "markup/QmRow.h"
#include "serialization/markup/QmGdtStreams.h"
#include "serialization/markup/QmMarkupPRCStream.h"
#include "serialization/markup/QmPRCBaseReference.h"
#include "serialization/prc/QmPRCBaseContent.h"
#include "serialization/prc/QmPRCEntityFactory.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmDeserializationNestedRead.h"
#include "serialization/stream/QmEntityNestingScope.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmSerializationNestedBlock.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/stream/QmStreamWriteFailure.h"
#include "view/QmAnnotationItem.h"
#include "view/QmAnnotationSet.h"
#include "view/QmAnnotationTolSet.h"
#include "view/QmAnnotationViewSet.h"
#include "view/QmReferenceFrame.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialview";
constexpr uint32_t kFamily = 500;
// These ids go into a set's user data, not into the type code: all set classes share kSetType, and
// the id alone tells them apart.
constexpr uint32_t kSetTypeId = 1000702;
constexpr uint32_t kViewSetTypeId = 1000703;
constexpr uint32_t kTolSetTypeId = 1000704;

int Fail(QmDeserialization& reader, int line) { return QmStreamFailure(reader, kSource, line); }


// Called right after the base content and before children or references are read, so a set is
// entered ahead of the entities inside it. Without read data it does nothing.
void EnterRead(QmPRCAllBase& entity, QmDeserialization& reader) {
  if (QmDeserializationHelper* data = reader.GetFileReadData()) data->EnterReadEntity(&entity);
}

int ReadItem(QmAnnotationItem& item, QmDeserialization& reader) {
  if (!QmPRCBaseContent::ReadStep(item, reader)) return Fail(reader, __LINE__);
  EnterRead(item, reader);
  QmPRCAllBase* target = nullptr;
  if (!QmPRCBaseReference::Read(reader, target)) return 0;
  // A target of another kind is no error: the reference is consumed, the item's markup stays as it
  // was and the read goes on, so an item can come back without a markup.
  if (target->IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkup>())) item.m_pMarkup = static_cast<QmMarkup*>(target);
  // Schema content lies between the entity's own fields and its user data, so it has to be passed
  // before the user data is read.
  if (!reader.SkipSchemaContent(QmAnnotationEntityStream::kItemType)) return Fail(reader, __LINE__);
  return reader.ReadUserData(kQmPRCUserDataKind, &item) != 0 ? 1 : Fail(reader, __LINE__);
}

// The set and the type id its user data names (kSetTypeId without one).
int ReadSet(QmAnnotationSet& set, QmDeserialization& reader, uint32_t& typeId) {
  // Set before anything can fail or return early, so a set whose user data is absent, empty or not
  // to be parsed counts as a plain set.
  typeId = kSetTypeId;
  if (!QmPRCBaseContent::ReadStep(set, reader)) return Fail(reader, __LINE__);
  EnterRead(set, reader);
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  // Children are appended as they are read: a lying count reserves nothing.
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmAnnotationEntity> child;
    if (!QmAnnotationEntityStream::Read(reader, child)) return 0;
    // Null means that the child was code 0 or an unknown entity that was skipped, so the set may
    // end up with fewer entries than the count.
    if (child.Get() != nullptr) set.m_apEntries.Append(child.Get());
  }
  if (!reader.SkipSchemaContent(QmAnnotationEntityStream::kSetType)) return Fail(reader, __LINE__);
  bool parse = false;
  uint32_t bits = 0;
  if (!QmPRCBaseContent::BeginUserData(set, reader, true, parse, bits)) return 0;
  if (!parse || bits == 0) return 1;
  // Counterpart of the QmSerializationNestedBlock in WriteSet: the type id lies in a nested block
  // and must be read through one.
  QmDeserializationNestedRead nested(reader);
  return reader.ReadTypeId(&typeId) ? 1 : Fail(reader, __LINE__);
}

// A reference frame: the linked items by reference (those the file
// writes), then the user data with the rows in the GD&T row records
// (count, then each row with its header); their datums name the frame's
// linked items by index. Rows are appended as they are read: a lying count reserves nothing.
int ReadReferenceFrame(QmReferenceFrame& frame, QmDeserialization& reader) {
  // The linked items are complete before the first row is read. That order is needed because
  // ReadRowOf receives the list to resolve the datums' indexes.
  if (!QmPRCBaseContent::ReadStep(frame, reader)) return Fail(reader, __LINE__);
  EnterRead(frame, reader);
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    QmPRCAllBase* target = nullptr;
    if (!QmPRCBaseReference::Read(reader, target)) return 0;
    if (auto* item = dynamic_cast<QmMarkupLinkedItem*>(target)) frame.m_aLinkedItems.Append(item);
  }
  if (!reader.SkipSchemaContent(QmAnnotationEntityStream::kReferenceFrameType)) return Fail(reader, __LINE__);
  bool parse = false;
  uint32_t bits = 0;
  if (!QmPRCBaseContent::BeginUserData(frame, reader, true, parse, bits)) return 0;
  // Without user data to parse the frame is still valid: it keeps its linked items and has no
  // rows.
  if (!parse || bits == 0) return 1;
  QmDeserializationNestedRead nested(reader);
  uint32_t rows = 0;
  if (!reader.ReadUnsignedInteger(&rows)) return Fail(reader, __LINE__);
  for (uint32_t i = 0; i < rows; ++i) {
    QmCstPtr<QmRow> row;
    if (!QmGdtStreams::ReadRowOf(reader, frame.m_aLinkedItems, row)) return 0;
    frame.m_aRows.Append(row.Get());
  }
  return 1;
}

uint32_t WriteReferenceFrame(QmReferenceFrame& frame, QmSerialization& writer) {
  // Checked before the type code is written, so a frame with a null row leaves nothing in the
  // stream, and the row loop below can dereference freely.
  for (uint32_t i = 0; i < frame.m_aRows.GetCount(); ++i)
    if (frame.m_aRows.GetAt(i) == nullptr) return QmStreamWriteFailure(writer, kSource, __LINE__);
  writer.WriteUnsignedInteger(QmAnnotationEntityStream::kReferenceFrameType, "PRC_TYPE_MKP_AnnotationReference");
  QmPRCBaseContent::WriteStep(frame, writer);
  // The items the file holds, in the order the reader lists them: the
  // rows' datums name them by their place here.
  QmCountedPtrArray<QmMarkupLinkedItem> written;
  // Example: a frame links A, B and C, and the file holds only A and C. The list becomes A, C, and
  // the reader builds the same one, so C has index 1 on both sides, although it has index 2 in
  // m_aLinkedItems.
  for (uint32_t i = 0; i < frame.m_aLinkedItems.GetCount(); ++i)
    if (QmPRCBaseReference::IsWritten(frame.m_aLinkedItems.GetAt(i), writer)) written.Append(frame.m_aLinkedItems.GetAt(i));
  writer.WriteUnsignedInteger(written.GetCount());
  for (uint32_t i = 0; i < written.GetCount(); ++i)
    if (!QmPRCBaseReference::Write(written.GetAt(i), writer)) return 0;
  // A nonzero answer ends the record here; the block with the rows is written only when
  // WriteUserData answers 0.
  if (writer.WriteUserData(kQmPRCUserDataKind, &frame)) return 1;
  QmSerializationNestedBlock block(writer);
  writer.WriteUnsignedInteger(frame.m_aRows.GetCount());
  // The rows get the filtered list, not m_aLinkedItems, as their indexes must fit the references
  // written above.
  for (uint32_t i = 0; i < frame.m_aRows.GetCount(); ++i)
    if (!QmGdtStreams::WriteRowOf(*frame.m_aRows.GetAt(i), written, writer)) return 0;
  block.End();
  return 1;
}

// Stores a reference to the markup, not its content, which is why Prepare passes the markup to its
// own pre-pass. An item has nothing of its own for the user data, but a block is written even when
// none is stored, because ReadItem expects one.
uint32_t WriteItem(QmAnnotationItem& item, QmSerialization& writer) {
  writer.WriteUnsignedInteger(QmAnnotationEntityStream::kItemType, "PRC_TYPE_MKP_AnnotationItem");
  QmPRCBaseContent::WriteStep(item, writer);
  if (!QmPRCBaseReference::Write(item.m_pMarkup.Get(), writer)) return 0;
  writer.WriteStoredUserDataOrEmptyBlock(&item);
  return 1;
}

// Writes the same type code for every set class. A view set, for example, goes out as kSetType
// with 1000703 in its user data, from which Read makes a view set again.
uint32_t WriteSet(QmAnnotationSet& set, QmSerialization& writer) {
  writer.WriteUnsignedInteger(QmAnnotationEntityStream::kSetType, "PRC_TYPE_MKP_AnnotationSet");
  QmPRCBaseContent::WriteStep(set, writer);
  writer.WriteUnsignedInteger(set.m_apEntries.GetCount());
  for (uint32_t i = 0; i < set.m_apEntries.GetCount(); ++i) {
    QmAnnotationEntity* child = set.m_apEntries.GetAt(i);
    // The count is already in the stream, so a null child fails the write; leaving it out would
    // shift everything the reader takes after it.
    if (child == nullptr) return QmStreamWriteFailure(writer, kSource, __LINE__);
    if (!QmAnnotationEntityStream::Write(*child, writer)) return 0;
  }
  if (writer.WriteUserData(kQmPRCUserDataKind, &set)) return 1;
  QmSerializationNestedBlock block(writer);
  // Read accepts only the three set ids declared above, so a new set class needs its id there and
  // a case in Read as well.
  writer.WriteTypeId(set.GetType());
  block.End();
  return 1;
}

template <class T>
QmPRCAllBase* Create() {
  return new T;
}

// The lambda is called at once, so the three rows are registered during static initialisation; the
// constant exists only to give that call a place.
const bool g_bAnnotationRowsRegistered = [] {
  // Shared by all three rows. The static cast holds because every class created for these rows
  // derives from QmAnnotationEntity, and Write then finds the actual class itself.
  auto write = [](QmPRCAllBase& e, QmSerialization& w) {
    return QmAnnotationEntityStream::Write(static_cast<QmAnnotationEntity&>(e), w);
  };
  auto prepare = [](QmPRCAllBase& e, QmSerialization& w) {
    return QmAnnotationEntityStream::Prepare(static_cast<QmAnnotationEntity&>(e), w);
  };
  QmPRCEntityFactory::Register(QmAnnotationEntityStream::kItemType,
                               {kFamily, &Create<QmAnnotationItem>,
                                [](QmPRCAllBase& e, QmDeserialization& r) -> uint32_t {
                                  return ReadItem(static_cast<QmAnnotationItem&>(e), r) != 0 ? 1u : 0u;
                                },
                                write, prepare});
  QmPRCEntityFactory::Register(QmAnnotationEntityStream::kReferenceFrameType,
                               {kFamily, &Create<QmReferenceFrame>,
                                [](QmPRCAllBase& e, QmDeserialization& r) -> uint32_t {
                                  return ReadReferenceFrame(static_cast<QmReferenceFrame&>(e), r) != 0 ? 1u : 0u;
                                },
                                write, prepare});
  QmPRCEntityFactory::Register(QmAnnotationEntityStream::kSetType,
                               {kFamily, &Create<QmAnnotationSet>,
                                [](QmPRCAllBase& e, QmDeserialization& r) -> uint32_t {
                                  uint32_t typeId = 0;
                                  // Receives the id that ReadSet reports. The factory's entity
                                  // already exists as a QmAnnotationSet, so the id is not used
                                  // here; the exchange for another set class takes place in
                                  // QmAnnotationEntityStream::Read.
                                  return ReadSet(static_cast<QmAnnotationSet&>(e), r, typeId) != 0 ? 1u : 0u;
                                },
                                write, prepare});
  return true;
}();

}  // namespace

uint32_t QmAnnotationEntityStream::Write(QmAnnotationEntity& entity, QmSerialization& writer) {
  const QmEntityNestingScope nesting(QmEntityNestingScope::Side::Write);
  if (nesting.FailsWrite(writer, kSource, __LINE__)) return 0;
  if (auto* item = dynamic_cast<QmAnnotationItem*>(&entity)) return WriteItem(*item, writer);
  // Matches view and tolerance sets too, since both derive from QmAnnotationSet.
  if (auto* set = dynamic_cast<QmAnnotationSet*>(&entity)) return WriteSet(*set, writer);
  // A plain tree element has no PRC form: refused rather than dropped.
  if (auto* frame = dynamic_cast<QmReferenceFrame*>(&entity)) return WriteReferenceFrame(*frame, writer);
  return QmStreamWriteFailure(writer, kSource, __LINE__);
}

// Visits what Write will later store or refer to: an item's markup, a set's children, a frame's
// linked items and rows. Null pointers are passed over here, while Write refuses null children and
// rows.
uint32_t QmAnnotationEntityStream::Prepare(QmAnnotationEntity& entity, QmSerialization& writer) {
  const QmEntityNestingScope nesting(QmEntityNestingScope::Side::Prepare);
  if (nesting.FailsWrite(writer, kSource, __LINE__)) return 0;
  QmPRCBaseContent::PrepareStep(entity, writer);
  // Views name the annotation entities they show.
  if (QmSerializationHelper* data = writer.GetFileWriteData()) data->RegisterEntity(&entity);
  if (auto* item = dynamic_cast<QmAnnotationItem*>(&entity)) {
    if (QmMarkup* markup = item->m_pMarkup.Get()) QmMarkupPRCStream::PrepareSerializationPRC(*markup, writer);
  } else if (auto* set = dynamic_cast<QmAnnotationSet*>(&entity)) {
    for (uint32_t i = 0; i < set->m_apEntries.GetCount(); ++i)
      if (QmAnnotationEntity* child = set->m_apEntries.GetAt(i)) Prepare(*child, writer);
  } else if (auto* element = dynamic_cast<QmAnnotationTreeElement*>(&entity)) {
    // Its linked items travel in the markups block.
    for (uint32_t i = 0; i < element->m_aLinkedItems.GetCount(); ++i)
      if (QmMarkupLinkedItem* item = element->m_aLinkedItems.GetAt(i)) QmPRCEntityFactory::Prepare(item, writer);
    // A frame is a tree element, so it shares this branch: its linked items are prepared first,
    // then its rows.
    if (auto* frame = dynamic_cast<QmReferenceFrame*>(element))
      for (uint32_t i = 0; i < frame->m_aRows.GetCount(); ++i)
        if (const QmRow* row = frame->m_aRows.GetAt(i)) QmGdtStreams::PrepareRow(*row, writer);
  }
  return 1;
}

// Answers 1 with a null out for code 0 and for an unknown entity it could skip, so callers must
// test out as well as the result. On failure out is null too, as it is assigned only once an
// entity is complete.
int QmAnnotationEntityStream::Read(QmDeserialization& reader, QmCstPtr<QmAnnotationEntity>& out) {
  out = static_cast<QmAnnotationEntity*>(nullptr);
  const QmEntityNestingScope nesting(QmEntityNestingScope::Side::Read);
  if (nesting.IsTooDeep()) return Fail(reader, __LINE__);
  uint32_t code = 0;
  if (!reader.ReadUnsignedInteger(&code)) return Fail(reader, __LINE__);
  if (code == 0) return 1;
  if (code == kItemType) {
    QmCstPtr<QmAnnotationItem> item(QmTryNew<QmAnnotationItem>());
    if (item.Get() == nullptr) return Fail(reader, __LINE__);
    if (!ReadItem(*item, reader)) return 0;
    out = item.Get();
    return 1;
  }
  if (code == kReferenceFrameType) {
    QmCstPtr<QmReferenceFrame> frame(QmTryNew<QmReferenceFrame>());
    if (frame.Get() == nullptr) return Fail(reader, __LINE__);
    if (!ReadReferenceFrame(*frame, reader)) return 0;
    out = frame.Get();
    return 1;
  }
  // An unknown code need not end the read: if its content can be skipped, the stream stands at the
  // next record and a set simply lacks that child.
  if (code != kSetType) return reader.SkipUnknownEntity(code) ? 1 : Fail(reader, __LINE__);
  // The class of a set is known only at the end of its record, after the children. The record is
  // therefore read into a plain set, which is returned as it is for 1000702 and exchanged for
  // another object otherwise.
  QmCstPtr<QmAnnotationSet> set(QmTryNew<QmAnnotationSet>());
  if (set.Get() == nullptr) return Fail(reader, __LINE__);
  uint32_t typeId = kSetTypeId;
  if (!ReadSet(*set, reader, typeId)) return 0;
  if (typeId == kSetTypeId) {
    out = set.Get();
    return 1;
  }
  QmCstPtr<QmAnnotationSet> kind;
  if (typeId == kViewSetTypeId)
    kind = QmTryNew<QmAnnotationViewSet>();
  else if (typeId == kTolSetTypeId)
    kind = QmTryNew<QmAnnotationTolSet>();
  else
    return Fail(reader, __LINE__);
  // An id other than the three set ids has already failed above, so null here means that the
  // allocation failed.
  if (kind.Get() == nullptr) return Fail(reader, __LINE__);
  // Moves the children without copying them. With two children read, kind goes from none to two
  // and set from two to none. The base content is not part of the swap, hence the separate copy of
  // graphics and attributes.
  kind->m_apEntries.Swap(set->m_apEntries);
  kind->CopyGraphicsAndAttributes(*set);
  // ReadSet entered the temporary set in the read data, but the caller receives kind. Registering
  // kind together with set tells the read data about the exchange; without it, the read data would
  // know only the temporary object.
  if (QmDeserializationHelper* data = reader.GetFileReadData()) data->RegisterReadEntity(kind.Get(), set.Get());
  out = kind.Get();
  return 1;
}
