/*
 * Writes, reads and prepares the native records of drawings, their sheets and their views. Each of
 * the three classes hands a write, a read and a prepare function to the entity factory under its
 * type id when the program starts. Nested entities go back through the factory or the reader's
 * entity reading, so a drawing reaches its sheets, and a sheet its views, by recursion. The fields
 * carry no tags or lengths, so a writer and its reader must take the same version and suppression
 * branches in the same order. The prepare functions walk the same content and register the styles
 * it uses.
 */
#include "serialization/drawing/QmDrawingStructureStream.h"

#include <new>

#include "qmkgeom/QmgVector2d.h"
#include "serialization/drawing/QmDrawingEntityStream.h"
#include "serialization/graphics/QmFileGraphicsTables.h"
#include "serialization/graphics/QmStyleIndex.h"
#include "serialization/markup/QmTryNew.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/native/QmNativeEntityFactory.h"
#include "serialization/native/QmNativeProductFilters.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmEntityNestingScope.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/stream/QmStreamWriteFailure.h"
#include "view/QmDrawing.h"
#include "view/QmDrawingBlock.h"
#include "view/QmDrawingSheet.h"
#include "view/QmDrawingSheetFormat.h"
#include "view/QmDrawingView.h"

namespace {

constexpr const char16_t* kSource = u"serialization/wireserial";
// The ids are part of the stored form: changing one makes existing streams unreadable.
constexpr uint32_t kDrawingTypeId = 1000550;
constexpr uint32_t kSheetTypeId = 1000551;
// Has no handlers of its own: the sheet record holds the format inline, and ReadSheet checks this
// id itself.
constexpr uint32_t kFormatTypeId = 1000552;
constexpr uint32_t kViewTypeId = 1000553;

// Called where a primitive read or outside content call fails, so the reported line is that of the
// failing step. Failures of this file's own helpers are passed up as a plain 0 instead of being
// reported a second time.
int Fail(QmDeserialization& reader, int line) { return QmStreamFailure(reader, kSource, line); }
uint32_t FailWrite(QmSerialization& writer, int line) { return QmStreamWriteFailure(writer, kSource, line); }

// Boolean present, then the entity's native record.
uint32_t WritePresent(QmPRCAllBase* entity, QmSerialization& writer) {
  // Null casts to null too, so the test below refuses only a real object that is not a QmStep. It
  // does so before the Boolean is written.
  auto* step = dynamic_cast<QmStep*>(entity);
  if (entity != nullptr && step == nullptr) return FailWrite(writer, __LINE__);
  writer.WriteBoolean(step != nullptr);
  return step == nullptr ? 1 : QmNativeEntityFactory::Write(*step, writer);
}

// Clears the result first, so a return of 1 with a null pointer means an absent entity. Callers
// must test the pointer as well as the result.
int ReadPresent(QmDeserialization& reader, QmCstPtr<QmStep>& out) {
  out = static_cast<QmStep*>(nullptr);
  bool present = false;
  if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
  return present ? reader.ReadNewEntity(out) : 1;
}

// Null entries count and travel as a false Boolean. A list of three with an empty middle is
// written as 3, true and a record, false, true and a record; ReadList turns that into a list of
// two, so positions after a gap shift.
template <class List>
uint32_t WriteList(const List& list, QmSerialization& writer) {
  writer.WriteUnsignedInteger(list.GetCount());
  for (uint32_t i = 0; i < list.GetCount(); ++i)
    if (!WritePresent(list.GetAt(i), writer)) return 0;
  return 1;
}

// The entries read, absent ones skipped, appended when of the list's kind
// (another kind fails: it has no place there).
template <class T>
int ReadList(QmDeserialization& reader, QmCountedPtrArray<T>& list) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  // Nothing is reserved from the count: one larger than the data fails at the first entry that
  // cannot be read. Entries appended before a failure stay in the list.
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmStep> entity;
    if (!ReadPresent(reader, entity)) return 0;
    if (entity.Get() == nullptr) continue;
    auto* typed = dynamic_cast<T*>(entity.Get());
    if (typed == nullptr) return Fail(reader, __LINE__);
    list.Append(typed);
  }
  return 1;
}

// Passes over null entries and entries that are not a QmStep without reporting them; it is
// WritePresent that refuses the latter when the list is written.
template <class List>
void PrepareList(const List& list, QmSerialization& writer) {
  for (uint32_t i = 0; i < list.GetCount(); ++i)
    if (auto* step = dynamic_cast<QmStep*>(list.GetAt(i))) QmNativeEntityFactory::Prepare(*step, writer);
}

// An absent block answers 1 and leaves the caller's pointer as it was, while an entity of another
// class fails the read.
int ReadBlock(QmDeserialization& reader, QmCstPtr<QmDrawingBlock>& block) {
  QmCstPtr<QmStep> entity;
  if (!ReadPresent(reader, entity)) return 0;
  if (entity.Get() == nullptr) return 1;
  auto* typed = dynamic_cast<QmDrawingBlock*>(entity.Get());
  if (typed == nullptr) return Fail(reader, __LINE__);
  block = typed;
  return 1;
}

// The lists of linked content travel unless suppressed: streams from 5340
// on leave them out when the option is set (older streams always carry
// them, so that their readers find them).
bool SuppressedOnWrite(const QmSerialization& writer) { return QmDrawingEntityStream::IsSuppressed(writer); }
// Must give the same answer as the writer's test did. With the option set, a 5339 stream still
// holds the lists and a 5340 stream does not; if the two sides disagreed, the next field would be
// taken for a list count.
bool SuppressedOnRead(const QmDeserialization& reader) { return QmDrawingEntityStream::IsSuppressed(reader); }

// ---- drawing -----------------------------------------------------------------------------

uint32_t WriteDrawing(QmStep& e, QmSerialization& writer) {
  auto& d = static_cast<QmDrawing&>(e);
  // Entities of no sheet have no place in the record: refused, not lost.
  if (d.m_apOtherEntities.GetCount() != 0) return FailWrite(writer, __LINE__);
  // Follows the refusal above, so a refused drawing leaves nothing of its record in the stream.
  writer.WriteTypeId(kDrawingTypeId);
  if (!QmNativeBaseContent::WriteStep(d, writer)) return FailWrite(writer, __LINE__);
  // Suppression drops the count along with the entries, so no empty list marks the place. The
  // active sheet number below is written either way.
  if (!SuppressedOnWrite(writer) && !WriteList(d.m_aSheets, writer)) return 0;
  writer.WriteUnsignedInteger(d.m_uiActiveSheet);
  return 1;
}

// Starts after the type id, which the writer puts first and which has been consumed by the time
// this runs. The same holds for ReadSheet and ReadView.
int ReadDrawing(QmStep& e, QmDeserialization& reader) {
  auto& d = static_cast<QmDrawing&>(e);
  if (!QmNativeBaseContent::ReadStep(d, reader)) return Fail(reader, __LINE__);
  if (!SuppressedOnRead(reader) && !ReadList(reader, d.m_aSheets)) return 0;
  return reader.ReadUnsignedInteger(&d.m_uiActiveSheet) ? 1 : Fail(reader, __LINE__);
}

// Mirrors the suppression test of WriteDrawing, so sheets that will not be written are not
// prepared either.
uint32_t PrepareDrawing(QmStep& e, QmSerialization& writer) {
  auto& d = static_cast<QmDrawing&>(e);
  QmNativeBaseContent::PrepareStep(d, writer);
  if (!SuppressedOnWrite(writer)) PrepareList(d.m_aSheets, writer);
  return 1;
}

// ---- sheet -------------------------------------------------------------------------------

uint32_t WriteSheet(QmStep& e, QmSerialization& writer) {
  auto& sheet = static_cast<QmDrawingSheet&>(e);
  const uint32_t v = writer.GetVersion();
  writer.WriteTypeId(kSheetTypeId);
  if (!QmNativeBaseContent::WriteStep(sheet, writer)) return FailWrite(writer, __LINE__);
  // The order is references, views, block, and ReadSheet repeats it. The chain stops at the first
  // failure, which the helper has dealt with, hence the plain 0.
  if (!SuppressedOnWrite(writer) && (!WriteList(sheet.m_apEntityReferences, writer) ||
                                     !WriteList(sheet.m_apViews, writer) || !WritePresent(sheet.m_pBlock.Get(), writer)))
    return 0;
  const QmDrawingSheetFormat* format = sheet.m_pFormat.Get();
  writer.WriteBoolean(format != nullptr);
  if (format != nullptr) {
    writer.WriteTypeId(kFormatTypeId);
    writer.WriteQmString(format->m_sName);
    QmgVector2d(format->m_dWidth, format->m_dHeight).Serialize(writer);
    writer.WriteQmString(format->m_sStandard);
  }
  QmDrawingEntityStream::WriteVector(sheet.m_adSize, writer);
  QmDrawingEntityStream::WriteVector(sheet.m_adSecondVector, writer);
  // The record has three lengths. Below kSheetValuesVersion it ends here; below kStyleIndexVersion
  // it goes on with scale, flag and the first style as a plain number; from then on both styles go
  // through QmStyleIndex.
  if (v < QmDrawingStructureStream::kSheetValuesVersion) return 1;
  writer.WriteDouble(sheet.m_dScale);
  writer.WriteBit(sheet.m_bFlag);
  if (v < QmDrawingStructureStream::kStyleIndexVersion) {
    writer.WriteUnsignedInteger(sheet.m_usFirstStyle);
    return 1;
  }
  QmStyleIndex::WriteStyleIndex(writer, sheet.m_usFirstStyle);
  QmStyleIndex::WriteStyleIndex(writer, sheet.m_usSecondStyle);
  return 1;
}

int ReadSheet(QmStep& e, QmDeserialization& reader) {
  auto& sheet = static_cast<QmDrawingSheet&>(e);
  const uint32_t v = reader.GetVersion();
  if (!QmNativeBaseContent::ReadStep(sheet, reader)) return Fail(reader, __LINE__);
  if (!SuppressedOnRead(reader) && (!ReadList(reader, sheet.m_apEntityReferences) ||
                                    !ReadList(reader, sheet.m_apViews) || !ReadBlock(reader, sheet.m_pBlock)))
    return 0;
  bool hasFormat = false;
  if (!reader.ReadBoolean(&hasFormat)) return Fail(reader, __LINE__);
  if (hasFormat) {
    uint32_t id = 0;
    QmCstPtr<QmDrawingSheetFormat> format;
    // A failed allocation becomes the stream's out-of-memory error instead of an exception leaving
    // the reader.
    try {
      format = new QmDrawingSheetFormat;
    } catch (const std::bad_alloc&) {
    }
    if (format.Get() == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
    QmgVector2d size;
    // Evaluated left to right, so the operands are the field order of the record: id, name, size,
    // standard. The sheet receives the format only once all of them are read, so a failure here
    // leaves its m_pFormat unchanged.
    if (!reader.ReadTypeId(&id) || id != kFormatTypeId || !reader.ReadWideString(format->m_sName) ||
        !size.Deserialize(reader) || !reader.ReadWideString(format->m_sStandard))
      return Fail(reader, __LINE__);
    format->m_dWidth = size.m_dX;
    format->m_dHeight = size.m_dY;
    sheet.m_pFormat = format;
  }
  if (!QmDrawingEntityStream::ReadVector(reader, sheet.m_adSize) || !QmDrawingEntityStream::ReadVector(reader, sheet.m_adSecondVector)) return 0;
  if (v < QmDrawingStructureStream::kSheetValuesVersion) return 1;
  bool flag = false;
  if (!reader.ReadDouble(&sheet.m_dScale) || !reader.ReadBit(&flag)) return Fail(reader, __LINE__);
  sheet.m_bFlag = flag;
  if (v < QmDrawingStructureStream::kStyleIndexVersion) {
    uint32_t style = 0;
    if (!reader.ReadUnsignedInteger(&style)) return Fail(reader, __LINE__);
    sheet.m_usFirstStyle = static_cast<uint16_t>(style);
    return 1;
  }
  // The second index is read even when the version check below discards it, because the stream has
  // to move past it.
  if (!QmStyleIndex::ReadStyleIndex(reader, sheet.m_usFirstStyle) ||
      !QmStyleIndex::ReadStyleIndex(reader, sheet.m_usSecondStyle))
    return Fail(reader, __LINE__);
  // Those versions wrote a second index that means nothing.
  if (v < QmDrawingStructureStream::kSecondStyleKeptVersion) sheet.m_usSecondStyle = 65535;
  return 1;
}

uint32_t PrepareSheet(QmStep& e, QmSerialization& writer) {
  auto& sheet = static_cast<QmDrawingSheet&>(e);
  QmNativeBaseContent::PrepareStep(sheet, writer);
  if (!SuppressedOnWrite(writer)) {
    PrepareList(sheet.m_apEntityReferences, writer);
    PrepareList(sheet.m_apViews, writer);
    if (sheet.m_pBlock.Get() != nullptr) QmNativeEntityFactory::Prepare(*sheet.m_pBlock, writer);
  }
  // The helper can be null, in which case no style is registered. 65535 stands for no style here
  // and is skipped, the same value ReadSheet stores for a discarded second index.
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (data != nullptr && sheet.m_usFirstStyle != 65535) data->GetGraphicsTables().RegisterStyle(sheet.m_usFirstStyle);
  if (data != nullptr && sheet.m_usSecondStyle != 65535) data->GetGraphicsTables().RegisterStyle(sheet.m_usSecondStyle);
  return 1;
}

// ---- clip frame --------------------------------------------------------------------------

// The domain (four Doubles), the contour, Bit flag A, Bit flag B, Integer
// kind and the style index. Its further reference has no place in the
// record: refused, not lost.
uint32_t WriteClipFrame(const QmDrwClipFrame& frame, QmSerialization& writer) {
  if (frame.m_pFurtherReference.Get() != nullptr) return FailWrite(writer, __LINE__);
  for (double d : frame.m_adDomain) writer.WriteDouble(d);
  if (!QmDrawingEntityStream::WriteCurve(frame.m_pContour.Get(), writer)) return 0;
  // Only zero or non-zero survives: a flag holding 2 is written as a set bit and read back as 1.
  writer.WriteBit(frame.m_ucFlagA != 0);
  writer.WriteBit(frame.m_ucFlagB != 0);
  writer.WriteInteger(frame.m_iKind);
  // Goes through QmStyleIndex at every version, unlike the sheet's first style, which older
  // streams hold as a plain number.
  QmStyleIndex::WriteStyleIndex(writer, frame.m_usStyle);
  return 1;
}

int ReadClipFrame(QmDeserialization& reader, QmDrwClipFrame& frame) {
  for (double& d : frame.m_adDomain)
    if (!reader.ReadDouble(&d)) return Fail(reader, __LINE__);
  if (!QmDrawingEntityStream::ReadCurve(reader, frame.m_pContour)) return 0;
  bool a = false, b = false;
  if (!reader.ReadBit(&a) || !reader.ReadBit(&b) || !reader.ReadInteger(&frame.m_iKind) ||
      !QmStyleIndex::ReadStyleIndex(reader, frame.m_usStyle))
    return Fail(reader, __LINE__);
  frame.m_ucFlagA = a ? 1 : 0;
  frame.m_ucFlagB = b ? 1 : 0;
  return 1;
}

// ---- view --------------------------------------------------------------------------------

uint32_t WriteView(QmStep& e, QmSerialization& writer) {
  auto& view = static_cast<QmDrawingView&>(e);
  writer.WriteTypeId(kViewTypeId);
  if (!QmNativeBaseContent::WriteStep(view, writer)) return FailWrite(writer, __LINE__);
  if (!SuppressedOnWrite(writer) &&
      (!WriteList(view.m_apEntityReferences, writer) || !WriteList(view.m_apSecondaryReferences, writer) ||
       !WritePresent(view.m_pBlock.Get(), writer)))
    return 0;
  // Written outside the suppression test, so the stored reference travels even when the lists and
  // the block are left out.
  if (!WritePresent(view.m_pStoredReference.Get(), writer)) return 0;
  // The filter's native record; one naming entities needs the model
  // file's target table and is refused without it.
  QmFilter* filter = view.m_pFilter.Get();
  writer.WriteBoolean(filter != nullptr);
  if (filter != nullptr && !QmNativeProductFilters::WriteFilter(*filter, writer)) return 0;
  const QmDrwClipFrame* frame = view.m_pClipFrame.Get();
  writer.WriteBoolean(frame != nullptr);
  if (frame != nullptr && !WriteClipFrame(*frame, writer)) return 0;
  QmDrawingEntityStream::WriteVector(view.m_adFirstVector, writer);
  QmDrawingEntityStream::WriteVector(view.m_adSecondVector, writer);
  writer.WriteDouble(view.m_dScale);
  writer.WriteDouble(view.m_dAngle);
  // The unsigned type travels as a signed Integer and ReadView casts it back, so 4294967295 is
  // written as -1 and returns as 4294967295.
  writer.WriteInteger(static_cast<int32_t>(view.m_uiViewType));
  return 1;
}

int ReadView(QmStep& e, QmDeserialization& reader) {
  auto& view = static_cast<QmDrawingView&>(e);
  if (!QmNativeBaseContent::ReadStep(view, reader)) return Fail(reader, __LINE__);
  if (!SuppressedOnRead(reader) &&
      (!ReadList(reader, view.m_apEntityReferences) || !ReadList(reader, view.m_apSecondaryReferences) ||
       !ReadBlock(reader, view.m_pBlock)))
    return 0;
  // Any entity class is accepted here, unlike the block and the lists, which check the kind they
  // receive.
  QmCstPtr<QmStep> stored;
  if (!ReadPresent(reader, stored)) return 0;
  view.m_pStoredReference = stored.Get();
  bool filter = false, frame = false;
  if (!reader.ReadBoolean(&filter)) return Fail(reader, __LINE__);
  if (filter) {
    QmCstPtr<QmFilter> read;
    if (!QmNativeProductFilters::ReadNewFilter(reader, read)) return 0;
    view.m_pFilter = read;
  }
  if (!reader.ReadBoolean(&frame)) return Fail(reader, __LINE__);
  if (frame) {
    QmDrwClipFrame* read = QmTryNew<QmDrwClipFrame>();
    if (read == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
    // The view takes the frame before its content is read, so a failing ReadClipFrame needs no
    // cleanup; the view then keeps a partly filled frame.
    view.m_pClipFrame.Adopt(read);
    if (!ReadClipFrame(reader, *read)) return 0;
  }
  // Read into a local, so the view's type changes only after scale, angle and type have all been
  // read.
  int32_t type = -1;
  if (!QmDrawingEntityStream::ReadVector(reader, view.m_adFirstVector) || !QmDrawingEntityStream::ReadVector(reader, view.m_adSecondVector)) return 0;
  if (!reader.ReadDouble(&view.m_dScale) || !reader.ReadDouble(&view.m_dAngle) || !reader.ReadInteger(&type))
    return Fail(reader, __LINE__);
  view.m_uiViewType = static_cast<uint32_t>(type);
  return 1;
}

uint32_t PrepareView(QmStep& e, QmSerialization& writer) {
  auto& view = static_cast<QmDrawingView&>(e);
  QmNativeBaseContent::PrepareStep(view, writer);
  if (!SuppressedOnWrite(writer)) {
    PrepareList(view.m_apEntityReferences, writer);
    PrepareList(view.m_apSecondaryReferences, writer);
    if (view.m_pBlock.Get() != nullptr) QmNativeEntityFactory::Prepare(*view.m_pBlock, writer);
  }
  // Prepared whether or not linked content is suppressed, as WriteView writes it in both cases.
  if (auto* stored = dynamic_cast<QmStep*>(view.m_pStoredReference.Get())) QmNativeEntityFactory::Prepare(*stored, writer);
  if (QmFilter* filter = view.m_pFilter.Get()) QmNativeProductFilters::PrepareFilter(*filter, writer);
  QmSerializationHelper* data = writer.GetFileWriteData();
  const QmDrwClipFrame* frame = view.m_pClipFrame.Get();
  // The frame's style needs registering here because the frame is written inline and has no
  // prepare function of its own.
  if (data != nullptr && frame != nullptr && frame->m_usStyle != 65535) data->GetGraphicsTables().RegisterStyle(frame->m_usStyle);
  return 1;
}

// Initialising this constant runs the registrations during static initialisation. The handlers are
// local to this file, so the factory reaches them through these entries; a new record class needs
// its own line here.
const bool g_bDrawingStructureRegistered = [] {
  QmNativeEntityFactory::Register(kDrawingTypeId, {&WriteDrawing, &ReadDrawing, &PrepareDrawing});
  QmNativeEntityFactory::Register(kSheetTypeId, {&WriteSheet, &ReadSheet, &PrepareSheet});
  QmNativeEntityFactory::Register(kViewTypeId, {&WriteView, &ReadView, &PrepareView});
  return true;
}();

}  // namespace
