#include "serialization/markup/QmMarkupPRCStream.h"

#include "serialization/markup/QmTryNew.h"

#include <new>

#include "markup/QmMarkup.h"
#include "markup/QmMarkupArrow.h"
#include "markup/QmMarkupBalloon.h"
#include "markup/QmMarkupCoordinate.h"
#include "markup/QmMarkupNoa.h"
#include "markup/QmMarkupGraphics.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupLinkedItem.h"
#include "serialization/drawing/QmDrawingEntityStream.h"
#include "markup/QmMarkupPosition.h"
#include "markup/QmMarkupRichText.h"
#include "markup/QmMarkupSymbol.h"
#include "markup/QmMarkupTable.h"
#include "markup/QmMarkupText.h"
#include "serialization/markup/QmDimensionMarkupStream.h"
#include "serialization/markup/QmMarkupLeaderPRCStream.h"
#include "serialization/markup/QmMarkupNativeStream.h"
#include "serialization/markup/QmWeldingMarkupStream.h"
#include "serialization/markup/QmMarkupPartStreams.h"
#include "serialization/markup/QmPRCBaseReference.h"
#include "serialization/prc/QmPRCBaseContent.h"
#include "serialization/prc/QmPRCEntityFactory.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmDeserializationNestedRead.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmSerializationNestedBlock.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/stream/QmStreamWriteFailure.h"
#include "serialization/tessellation/QmTessDataPRCWriter.h"
#include "serialization/tessellation/QmTessellationSerializationHelper.h"
#include "serialization/markup/QmSharedMarkupData.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialmkup2";
constexpr uint32_t kFamily = 500;
constexpr uint32_t kPlainMarkupTypeId = 1000601;


int Fail(QmDeserialization& reader, int line) { return QmStreamFailure(reader, kSource, line); }
uint32_t FailWrite(QmSerialization& writer, int line) { return QmStreamWriteFailure(writer, kSource, line); }

uint32_t WriteCommonContent(QmMarkup& m, QmSerialization& writer) {
  writer.WriteBoolean(m.m_pPosition.Get() != nullptr);
  if (m.m_pPosition.Get() != nullptr && !QmMarkupPartStreams::WritePosition(*m.m_pPosition, writer)) return 0;
  writer.WriteBit(m.m_ucMarkupFlag != 0);
  writer.WriteUnsignedInteger(m.m_usOptionWord);
  writer.WriteUnsignedInteger(m.m_uiOptionValue);
  writer.WriteUnsignedInteger(m.m_usBehaviour);
  writer.WriteDouble(m.m_dMarkupDouble);
  // The extra flag has a field from kernel version 20332; before it a set
  // flag is refused rather than lost.
  if (writer.GetKernelVersion() >= QmMarkupPRCStream::kExtraFlagKernelVersion)
    writer.WriteBit(m.m_ucExtraFlag != 0);
  else if (m.m_ucExtraFlag != 0)
    return FailWrite(writer, __LINE__);
  return 1;
}

int ReadCommonContent(QmMarkup& m, QmDeserialization& reader) {
  bool present = false;
  if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
  if (present && !QmMarkupPartStreams::ReadPosition(reader, m.m_pPosition)) return 0;
  bool flag = false;
  uint32_t word = 0, behaviour = 0;
  if (!reader.ReadBit(&flag) || !reader.ReadUnsignedInteger(&word) || !reader.ReadUnsignedInteger(&m.m_uiOptionValue) ||
      !reader.ReadUnsignedInteger(&behaviour) || !reader.ReadDouble(&m.m_dMarkupDouble))
    return Fail(reader, __LINE__);
  m.m_ucMarkupFlag = flag ? 1 : 0;
  m.m_usOptionWord = static_cast<uint16_t>(word);
  m.m_usBehaviour = static_cast<uint16_t>(behaviour);
  if (reader.GetKernelVersion() >= QmMarkupPRCStream::kExtraFlagKernelVersion) {
    bool extra = false;
    if (!reader.ReadBit(&extra)) return Fail(reader, __LINE__);
    m.m_ucExtraFlag = extra ? 1 : 0;
  }
  return 1;
}

// A counted list of references. An entry without written place fails
// the write (0), unless it may stay out (the user data carries it whole).
template <class List>
uint32_t WriteReferences(const List& list, bool mayStayOut, QmSerialization& writer) {
  uint32_t count = 0;
  for (uint32_t i = 0; i < list.GetCount(); ++i) {
    if (list.GetAt(i) == nullptr) continue;
    if (QmPRCBaseReference::IsWritten(list.GetAt(i), writer))
      ++count;
    else if (!mayStayOut)
      return 0;
  }
  writer.WriteUnsignedInteger(count);
  for (uint32_t i = 0; i < list.GetCount(); ++i)
    if (list.GetAt(i) != nullptr && QmPRCBaseReference::IsWritten(list.GetAt(i), writer) &&
        !QmPRCBaseReference::Write(list.GetAt(i), writer))
      return 0;
  return 1;
}

// The standard part after the type code.
// Annotation items name the markup by its identifier: the object that
// stays (the generic markup or the kind that replaces it) enters the read
// entities.
void EnterRead(QmMarkup& m, QmDeserialization& reader) {
  QmDeserializationHelper* data = reader.GetFileReadData();
  // Inside the user data the entities are those of the block's owner.
  if (data != nullptr && data->GetSubContextOwner() != nullptr) data = data->GetSubContextOwner();
  if (data != nullptr) data->EnterReadEntity(&m);
}

int ReadStandardPart(QmMarkupGraphics& m, QmDeserialization& reader) {
  if (!QmPRCBaseContent::ReadStep(m, reader)) return Fail(reader, __LINE__);
  uint32_t type = 0, subtype = 0;
  if (!reader.ReadUnsignedInteger(&type) || !reader.ReadUnsignedInteger(&subtype)) return Fail(reader, __LINE__);
  QmMarkupPRCStream::ValidateTypeAndSubType(type, subtype);
  m.m_uiPRCType = type;
  m.m_uiPRCSubType = subtype;
  // The linked items and leaders the markup names are read before it (the
  // markups block's lists): a reference past them fails.
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    QmPRCAllBase* target = nullptr;
    if (!QmPRCBaseReference::Read(reader, target)) return 0;
    if (auto* item = dynamic_cast<QmMarkupLinkedItem*>(target)) {
      item->m_pOwner = &m;
      m.m_aLinkedItems.Append(item);
    }
  }
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    QmPRCAllBase* target = nullptr;
    if (!QmPRCBaseReference::Read(reader, target)) return 0;
    if (auto* leader = dynamic_cast<QmMarkupLeader*>(target)) m.m_aLeaders.Append(leader);
  }
  // The drawing, by its number + 1 in the file's tessellation table: the
  // markup receives it when the tessellation section is read.
  uint32_t tessellation = 0;
  if (!reader.ReadUnsignedInteger(&tessellation)) return Fail(reader, __LINE__);
  QmDeserializationHelper* data = reader.GetFileReadData();
  if (tessellation != 0 && data != nullptr &&
      !data->GetTessellationTable().LinkOrRecord(tessellation, &m, data->m_bKeepPRCTessellationForm))
    return Fail(reader, __LINE__);
  if (!reader.SkipSchemaContent(QmMarkupPRCStream::kPRCType)) return Fail(reader, __LINE__);
  return 1;
}

// The kind takes over what the standard part gave the generic markup,
// the drawing it waits for too (fileData: the read data of the file
// structure, whose tessellation table holds the wait).
void TakeOverBaseContent(QmMarkup& kind, QmMarkup& generic, QmDeserializationHelper* fileData) {
  kind.CopyGraphicsAndAttributes(generic);
  kind.m_pTessellation = generic.m_pTessellation;
  if (fileData != nullptr) fileData->GetTessellationTable().ReplaceLastLinkEntity(&generic, &kind);
  kind.m_pPosition = generic.m_pPosition;
  kind.m_aLinkedItems.Swap(generic.m_aLinkedItems);
  for (uint32_t i = 0; i < kind.m_aLinkedItems.GetCount(); ++i)
    if (QmMarkupLinkedItem* item = kind.m_aLinkedItems.GetAt(i)) item->m_pOwner = &kind;
  kind.m_aLeaders.Swap(generic.m_aLeaders);
  kind.m_dMarkupDouble = generic.m_dMarkupDouble;
  kind.m_ucMarkupFlag = generic.m_ucMarkupFlag;
  kind.m_usOptionWord = generic.m_usOptionWord;
  kind.m_uiOptionValue = generic.m_uiOptionValue;
  kind.m_usBehaviour = generic.m_usBehaviour;
  kind.m_ucExtraFlag = generic.m_ucExtraFlag;
}

const bool g_bMarkupEntityRegistered = [] {
  QmPRCEntityFactory::Register(
      QmMarkupPRCStream::kPRCType,
      {kFamily, []() -> QmPRCAllBase* { return new QmMarkupGraphics; },
       // The factory reads into the object it made; a markup of another
       // kind is read through ReadPRCMarkup, which can replace it.
       [](QmPRCAllBase& e, QmDeserialization& r) -> uint32_t {
         auto& generic = static_cast<QmMarkupGraphics&>(e);
         if (!ReadStandardPart(generic, r)) return 0;
         EnterRead(generic, r);
         bool parse = false;
         uint32_t bits = 0;
         if (!QmPRCBaseContent::BeginUserData(generic, r, true, parse, bits)) return 0;
         if (!parse || bits == 0) return 1;
         // Here the object cannot change its kind: only a generic block is
         // taken.
         QmDeserializationNestedRead nested(r);
         uint32_t typeId = 0;
         if (!r.ReadTypeId(&typeId) || typeId != generic.GetType()) return static_cast<uint32_t>(Fail(r, __LINE__));
         return ReadCommonContent(generic, r) && QmMarkupNativeStream::ReadBody(generic, r) ? 1u : 0u;
       },
       [](QmPRCAllBase& e, QmSerialization& w) { return QmMarkupPRCStream::SerializePRC(static_cast<QmMarkup&>(e), w); },
       [](QmPRCAllBase& e, QmSerialization& w) {
         return QmMarkupPRCStream::PrepareSerializationPRC(static_cast<QmMarkup&>(e), w);
       }});
  return true;
}();

}  // namespace

void QmMarkupPRCStream::GetPRCTypeAndSubType(const QmMarkup& markup, uint32_t& type, uint32_t& subtype) {
  markup.GetPRCTypeAndSubType(type, subtype);
}

void QmMarkupPRCStream::ValidateTypeAndSubType(uint32_t& type, uint32_t& subtype) {
  QmMarkup::ValidateMarkupTypeAndSubType(type, subtype, true);
}

uint32_t QmMarkupPRCStream::SerializePRC(QmMarkup& markup, QmSerialization& writer) {
  if (!QmMarkupNativeStream::HasRecord(markup)) return FailWrite(writer, __LINE__);
  writer.WriteUnsignedInteger(kPRCType);
  if (!QmPRCBaseContent::WriteStep(markup, writer)) return FailWrite(writer, __LINE__);
  uint32_t type = 0, subtype = 0;
  GetPRCTypeAndSubType(markup, type, subtype);
  writer.WriteUnsignedInteger(type);
  writer.WriteUnsignedInteger(subtype);
  // The linked items and leaders written before the markup (the markups
  // block's lists), each by reference: one without a written place is
  // refused rather than left out, except a leader the user data carries.
  const bool leadersInUserData = writer.GetKernelVersion() >= QmMarkupNativeStream::kTailKernelVersion;
  // Suppressed linked items leave an empty list.
  const bool suppressed = QmDrawingEntityStream::IsSuppressed(writer);
  if (suppressed) writer.WriteUnsignedInteger(0);
  if ((!suppressed && !WriteReferences(markup.m_aLinkedItems, false, writer)) ||
      !WriteReferences(markup.m_aLeaders, leadersInUserData, writer))
    return FailWrite(writer, __LINE__);
  // The drawing by its number + 1 in the file's tessellation table (0:
  // none, or not registered by the pre-pass).
  QmSerializationHelper* data = writer.GetFileWriteData();
  writer.WriteUnsignedInteger(data != nullptr ? data->GetTessellationTable().GetReference(markup.m_pTessellation.Get()) : 0);
  if (writer.WriteUserData(kQmPRCUserDataKind, &markup)) return 1;
  QmSerializationNestedBlock block(writer);
  writer.WriteTypeId(markup.GetType());
  const uint32_t written = WriteCommonContent(markup, writer) && QmMarkupNativeStream::WriteBody(markup, writer);
  block.End();
  return written;
}

uint32_t QmMarkupPRCStream::PrepareSerializationPRC(QmMarkup& markup, QmSerialization& writer) {
  QmPRCBaseContent::PrepareStep(markup, writer);
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (data == nullptr) return 0;
  data->RegisterEntity(&markup);
  // The drawing joins the file's tessellation table (once however many
  // markups hold it), with the fonts and styles it names.
  if (QmMarkupTessData* tessellation = markup.m_pTessellation.Get()) {
    data->GetTessellationTable().AddTessellation(tessellation, writer);
    QmTessDataPRCWriter::PrepareSerializationPRC(*tessellation, *data);
  }
  // What the markup names by reference is written before it.
  if (!QmDrawingEntityStream::IsSuppressed(writer)) {
    for (uint32_t i = 0; i < markup.m_aLinkedItems.GetCount(); ++i)
      if (QmMarkupLinkedItem* item = markup.m_aLinkedItems.GetAt(i)) QmPRCEntityFactory::Prepare(item, writer);
    for (QmMarkupLinkedItem* item : QmMarkupLeaderPRCStream::PositionLinks(markup)) QmPRCEntityFactory::Prepare(item, writer);
  }
  for (uint32_t i = 0; i < markup.m_aLeaders.GetCount(); ++i)
    if (QmMarkupLeader* leader = markup.m_aLeaders.GetAt(i)) QmMarkupLeaderPRCStream::PrepareSerializationPRC(*leader, writer);
  // The base content of the block is prepared where the block is written;
  // its shared parts enter the tables there, which the file structure's
  // globals write before the markups (QmSharedMarkupData).
  const bool share = QmSharedMarkupData::SharesParts(writer);
  QmSerializationHelper* nested = data->GetNestedWriteData();
  if (nested != nullptr) writer.SetFileWriteData(nested);
  QmMarkupNativeStream::Prepare(markup, writer, share);
  writer.SetFileWriteData(data);
  return 1;
}

int QmMarkupPRCStream::ReadPRCMarkup(QmDeserialization& reader, QmCstPtr<QmMarkup>& out) {
  out = static_cast<QmMarkup*>(nullptr);
  uint32_t code = 0;
  if (!reader.ReadUnsignedInteger(&code)) return Fail(reader, __LINE__);
  if (code == 0) return 1;
  if (code != kPRCType) return reader.SkipUnknownEntity(code) ? 1 : Fail(reader, __LINE__);
  return ReadContent(reader, out);
}

int QmMarkupPRCStream::ReadContent(QmDeserialization& reader, QmCstPtr<QmMarkup>& out) {
  out = static_cast<QmMarkup*>(nullptr);
  QmCstPtr<QmMarkupGraphics> generic(QmTryNew<QmMarkupGraphics>());
  if (generic.Get() == nullptr) return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
  if (!ReadStandardPart(*generic, reader)) return 0;
  bool parse = false;
  uint32_t bits = 0;
  if (!QmPRCBaseContent::BeginUserData(*generic, reader, true, parse, bits)) return 0;
  if (!parse || bits == 0) {
    EnterRead(*generic, reader);
    out = generic.Get();
    return 1;
  }
  QmDeserializationHelper* fileData = reader.GetFileReadData();
  QmDeserializationNestedRead nested(reader);
  uint32_t typeId = 0;
  if (!reader.ReadTypeId(&typeId) || typeId == kPlainMarkupTypeId) return Fail(reader, __LINE__);
  QmCstPtr<QmMarkup> kind;
  if (typeId == generic->GetType()) {
    kind = generic.Get();
  } else {
    kind = QmMarkupNativeStream::CreateKind(typeId);
    if (kind.Get() == nullptr) return Fail(reader, __LINE__);
    TakeOverBaseContent(*kind, *generic, fileData);
  }
  if (!ReadCommonContent(*kind, reader) || !QmMarkupNativeStream::ReadBody(*kind, reader)) return 0;
  EnterRead(*kind, reader);
  out = kind;
  return 1;
}
