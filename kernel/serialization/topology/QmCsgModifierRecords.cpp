// The native records of the CSG primitives that modify or refer to other
// geometry, each the type id, the primitive content (QmCsgNativeRecords),
// then its own fields (entity and list fields as in QmCsgEntityFields):
//   1000127 draft: elements (list of draft elements)
//   1000119 offset: Double first and second offset, skin (any item)
//   1000128 from-until: from and until surface (items), from and until
//           operand (operand records, CSG selects)
//   1000137 close: closing element (item)
//   1000136 projection: direction, base surface (item), reference plane
//           (surface record)
//           Below 3279 these two start with the operand content instead
//           of the primitive content (no item field).
//   1000118 B-rep primitive: the B-rep model (owned alone; a shared model
//           read is copied)
//   1000126 mirror: Bit flag, mirror plane (surface record)
//   1000124 imported solid: from 6131 Boolean has-reference and Integer
//           the occurrence's position in the file structure's tree
//           records (a position outside the occurrences read refers to
//           nothing); below 6131 Boolean has-legacy-index and Integer
//           (dropped), Boolean has-relationship and the product
//           relationship's record (type id 1000046), which the solid keeps
//           as its linked pointer attribute (written as two false flags).
//           Imported solids are written and read only with a model file
//           as the root.
#include "core/QmCstPtr.h"
#include "core/QmHandOut.h"
#include "core/QmStep.h"
#include "qmkgeom/QmgCountedObject.h"
#include "representation/QmBrepModel.h"
#include "representation/QmBrepPrimitive.h"
#include "representation/QmClosePrimitive.h"
#include "representation/QmCsgSelect.h"
#include "representation/QmDraft.h"
#include "representation/QmDraftElement.h"
#include "representation/QmFromUntil.h"
#include "representation/QmImportedSolid.h"
#include "representation/QmLinkedPointerAttribute.h"
#include "representation/QmMirrorTransformationPrimitive.h"
#include "representation/QmOffsetPrimitive.h"
#include "representation/QmPlane.h"
#include "representation/QmProjectionPrimitive.h"
#include "product/QmProductOccurrence.h"
#include "product/QmProductRelationship.h"
#include "serialization/topology/QmCsgEntityFields.h"
#include "serialization/topology/QmCsgNativeRecords.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/native/QmNativeEntityFactory.h"
#include "serialization/prc/QmPRCTreeRecords.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmStreamFailure.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialcsg";
constexpr uint32_t kDraftElementKind = 1000147;
constexpr uint32_t kProductOccurrenceKind = 1000901;
constexpr uint32_t kProductRelationshipTypeId = 1000046;
constexpr uint32_t kPrimitiveContentVersion = 3279;
constexpr uint32_t kOccurrenceIndexVersion = 6131;

using Fields = QmCsgEntityFields;
using Reader = QmCsgEntityFields::Reader;

int Corrupt(QmDeserialization& reader, int line) { return QmStreamFailure(reader, kSource, line); }

int ReadItemField(QmDeserialization& reader, QmCstPtr<QmRepresentationItem>& member) {
  return Fields::ReadMember(reader, Reader::kNewEntity, Fields::kRepresentationItemKind, member);
}

int ReadPlaneField(QmDeserialization& reader, QmCstPtr<QmPlane>& member) {
  return Fields::ReadMember(reader, Reader::kSurface, Fields::kPlaneKind, member);
}

int ReadSelectField(QmDeserialization& reader, QmCstPtr<QmCsgSelect>& member) {
  return Fields::ReadMember(reader, Reader::kOperand, Fields::kCsgSelectKind, member);
}

// ---- draft

uint32_t WriteDraft(QmStep& entity, QmSerialization& writer) {
  auto& d = static_cast<QmDraft&>(entity);
  writer.WriteTypeId(d.GetType());
  if (!QmCsgNativeRecords::WritePrimitiveContent(d, writer)) return 0;
  return Fields::WriteList(d.m_apElements, writer);
}

int ReadDraft(QmStep& entity, QmDeserialization& reader) {
  auto& d = static_cast<QmDraft&>(entity);
  if (!QmCsgNativeRecords::ReadPrimitiveContent(d, reader)) return 0;
  return Fields::ReadList(d.m_apElements, reader, Reader::kElement, kDraftElementKind);
}

uint32_t PrepareDraft(QmStep& entity, QmSerialization& writer) {
  auto& d = static_cast<QmDraft&>(entity);
  if (!QmCsgNativeRecords::PreparePrimitive(d, writer)) return 0;
  return Fields::PrepareList(d.m_apElements, writer);
}

// ---- offset, close, projection

uint32_t WriteOffset(QmStep& entity, QmSerialization& writer) {
  auto& o = static_cast<QmOffsetPrimitive&>(entity);
  writer.WriteTypeId(o.GetType());
  if (!QmCsgNativeRecords::WritePrimitiveContent(o, writer)) return 0;
  writer.WriteDouble(o.m_adValues[0]);
  writer.WriteDouble(o.m_adValues[1]);
  return Fields::WriteField(o.m_pSkin.Get(), writer);
}

int ReadOffset(QmStep& entity, QmDeserialization& reader) {
  auto& o = static_cast<QmOffsetPrimitive&>(entity);
  if (!QmCsgNativeRecords::ReadPrimitiveContent(o, reader)) return 0;
  if (!reader.ReadDouble(&o.m_adValues[0]) || !reader.ReadDouble(&o.m_adValues[1])) return Corrupt(reader, __LINE__);
  return ReadItemField(reader, o.m_pSkin);
}

uint32_t PrepareOffset(QmStep& entity, QmSerialization& writer) {
  auto& o = static_cast<QmOffsetPrimitive&>(entity);
  if (!QmCsgNativeRecords::PreparePrimitive(o, writer)) return 0;
  return Fields::PrepareField(o.m_pSkin.Get(), writer);
}

// Close and projection primitives of streams below 3279 carry the operand
// content only.
uint32_t WriteBaseBelow3279(QmCsgPrimitive& p, QmSerialization& writer) {
  if (writer.GetVersion() < kPrimitiveContentVersion) return QmCsgNativeRecords::WriteOperandContent(p, writer);
  return QmCsgNativeRecords::WritePrimitiveContent(p, writer);
}

int ReadBaseBelow3279(QmCsgPrimitive& p, QmDeserialization& reader) {
  if (reader.GetVersion() < kPrimitiveContentVersion) return QmCsgNativeRecords::ReadOperandContent(p, reader);
  return QmCsgNativeRecords::ReadPrimitiveContent(p, reader);
}

uint32_t WriteClose(QmStep& entity, QmSerialization& writer) {
  auto& c = static_cast<QmClosePrimitive&>(entity);
  writer.WriteTypeId(c.GetType());
  if (!WriteBaseBelow3279(c, writer)) return 0;
  return Fields::WriteField(c.m_pElement.Get(), writer);
}

int ReadClose(QmStep& entity, QmDeserialization& reader) {
  auto& c = static_cast<QmClosePrimitive&>(entity);
  if (!ReadBaseBelow3279(c, reader)) return 0;
  return ReadItemField(reader, c.m_pElement);
}

uint32_t PrepareClose(QmStep& entity, QmSerialization& writer) {
  auto& c = static_cast<QmClosePrimitive&>(entity);
  if (!QmCsgNativeRecords::PreparePrimitive(c, writer)) return 0;
  return Fields::PrepareField(c.m_pElement.Get(), writer);
}

uint32_t WriteProjection(QmStep& entity, QmSerialization& writer) {
  auto& p = static_cast<QmProjectionPrimitive&>(entity);
  writer.WriteTypeId(p.GetType());
  if (!WriteBaseBelow3279(p, writer)) return 0;
  p.m_oVector.Serialize(writer);
  if (!Fields::WriteField(p.m_pBaseSurface.Get(), writer)) return 0;
  return Fields::WriteField(p.m_pReferencePlane.Get(), writer);
}

int ReadProjection(QmStep& entity, QmDeserialization& reader) {
  auto& p = static_cast<QmProjectionPrimitive&>(entity);
  if (!ReadBaseBelow3279(p, reader)) return 0;
  if (!p.m_oVector.Deserialize(reader)) return Corrupt(reader, __LINE__);
  if (!ReadItemField(reader, p.m_pBaseSurface)) return 0;
  return ReadPlaneField(reader, p.m_pReferencePlane);
}

uint32_t PrepareProjection(QmStep& entity, QmSerialization& writer) {
  auto& p = static_cast<QmProjectionPrimitive&>(entity);
  if (!QmCsgNativeRecords::PreparePrimitive(p, writer)) return 0;
  if (!Fields::PrepareField(p.m_pBaseSurface.Get(), writer)) return 0;
  return Fields::PrepareField(p.m_pReferencePlane.Get(), writer);
}

// ---- from-until

uint32_t WriteFromUntil(QmStep& entity, QmSerialization& writer) {
  auto& f = static_cast<QmFromUntil&>(entity);
  writer.WriteTypeId(f.GetType());
  if (!QmCsgNativeRecords::WritePrimitiveContent(f, writer)) return 0;
  for (QmStep* child : {static_cast<QmStep*>(f.m_pSurfaceFrom.Get()), static_cast<QmStep*>(f.m_pSurfaceUntil.Get()),
                        static_cast<QmStep*>(f.m_pFirstOperand.Get()), static_cast<QmStep*>(f.m_pSecondOperand.Get())})
    if (!Fields::WriteField(child, writer)) return 0;
  return 1;
}

int ReadFromUntil(QmStep& entity, QmDeserialization& reader) {
  auto& f = static_cast<QmFromUntil&>(entity);
  if (!QmCsgNativeRecords::ReadPrimitiveContent(f, reader)) return 0;
  if (!ReadItemField(reader, f.m_pSurfaceFrom) || !ReadItemField(reader, f.m_pSurfaceUntil)) return 0;
  if (!ReadSelectField(reader, f.m_pFirstOperand)) return 0;
  return ReadSelectField(reader, f.m_pSecondOperand);
}

uint32_t PrepareFromUntil(QmStep& entity, QmSerialization& writer) {
  auto& f = static_cast<QmFromUntil&>(entity);
  if (!QmCsgNativeRecords::PreparePrimitive(f, writer)) return 0;
  for (QmStep* child : {static_cast<QmStep*>(f.m_pSurfaceFrom.Get()), static_cast<QmStep*>(f.m_pSurfaceUntil.Get()),
                        static_cast<QmStep*>(f.m_pFirstOperand.Get()), static_cast<QmStep*>(f.m_pSecondOperand.Get())})
    if (!Fields::PrepareField(child, writer)) return 0;
  return 1;
}

// ---- B-rep primitive

uint32_t WriteBrepPrimitive(QmStep& entity, QmSerialization& writer) {
  auto& b = static_cast<QmBrepPrimitive&>(entity);
  writer.WriteTypeId(b.GetType());
  if (!QmCsgNativeRecords::WritePrimitiveContent(b, writer)) return 0;
  return Fields::WriteField(b.m_pBrepModel.Get(), writer);
}

int ReadBrepPrimitive(QmStep& entity, QmDeserialization& reader) {
  auto& b = static_cast<QmBrepPrimitive&>(entity);
  if (!QmCsgNativeRecords::ReadPrimitiveContent(b, reader)) return 0;
  QmCstPtr<QmStep> read;
  if (!Fields::ReadField(reader, Reader::kNewEntity, Fields::kBrepModelKind, read)) return 0;
  if (read.Get() == nullptr) return 1;
  // The primitive owns its model alone: one that only this reader holds
  // is handed over, one that somebody else holds too is copied.
  auto* model = static_cast<QmBrepModel*>(read.Get());
  if (model->GetReferenceCount() == 1) QmHandOut(read);
  b.m_pBrepModel.Set(model, [](const QmBrepModel& m) { return CopyBrepModel(m); });
  return 1;
}

uint32_t PrepareBrepPrimitive(QmStep& entity, QmSerialization& writer) {
  auto& b = static_cast<QmBrepPrimitive&>(entity);
  if (!QmCsgNativeRecords::PreparePrimitive(b, writer)) return 0;
  return Fields::PrepareField(b.m_pBrepModel.Get(), writer);
}

// ---- mirror

uint32_t WriteMirror(QmStep& entity, QmSerialization& writer) {
  auto& m = static_cast<QmMirrorTransformationPrimitive&>(entity);
  writer.WriteTypeId(m.GetType());
  if (!QmCsgNativeRecords::WritePrimitiveContent(m, writer)) return 0;
  writer.WriteBit(m.m_ucFlag != 0);
  return Fields::WriteField(m.m_pMirrorPlane.Get(), writer);
}

int ReadMirror(QmStep& entity, QmDeserialization& reader) {
  auto& m = static_cast<QmMirrorTransformationPrimitive&>(entity);
  if (!QmCsgNativeRecords::ReadPrimitiveContent(m, reader)) return 0;
  bool flag = false;
  if (!reader.ReadBit(&flag)) return Corrupt(reader, __LINE__);
  m.m_ucFlag = flag ? 1 : 0;
  return ReadPlaneField(reader, m.m_pMirrorPlane);
}

uint32_t PrepareMirror(QmStep& entity, QmSerialization& writer) {
  auto& m = static_cast<QmMirrorTransformationPrimitive&>(entity);
  if (!QmCsgNativeRecords::PreparePrimitive(m, writer)) return 0;
  return Fields::PrepareField(m.m_pMirrorPlane.Get(), writer);
}

// ---- imported solid

// The tree records of the file structure being written or read (a
// user-data sub-context belongs to its file structure's data).
QmPRCTreeRecords* WriterTreeRecords(QmSerialization& writer) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (data == nullptr) return nullptr;
  if (data->GetSubContextOwner() != nullptr) data = data->GetSubContextOwner();
  return &data->GetTreeRecords();
}

QmPRCTreeRecords* ReaderTreeRecords(QmDeserialization& reader) {
  QmDeserializationHelper* data = reader.GetFileReadData();
  if (data == nullptr) return nullptr;
  if (data->GetSubContextOwner() != nullptr) data = data->GetSubContextOwner();
  return &data->GetTreeRecords();
}

uint32_t WriteImportedSolid(QmStep& entity, QmSerialization& writer) {
  auto& s = static_cast<QmImportedSolid&>(entity);
  writer.WriteTypeId(s.GetType());
  if (writer.GetModelFile() == nullptr) {
    if (QmgOutputStream* stream = writer.GetStream()) stream->SetErrorOnce(kQmgStreamCorrupt);
    QmKGeomTraceError(kQmgStreamCorrupt, kSource, __LINE__, 0);
    return 0;
  }
  if (!QmCsgNativeRecords::WritePrimitiveContent(s, writer)) return 0;
  if (writer.GetVersion() < kOccurrenceIndexVersion) {
    // The legacy layout, which the reader of such a stream expects: no
    // index and no relationship (occurrences are not referred to there).
    writer.WriteBoolean(0);
    writer.WriteBoolean(0);
    return 1;
  }
  int32_t position = -1;
  QmStep* object = s.m_pObject.Get();
  if (object != nullptr && object->IsKindOf(kProductOccurrenceKind))
    if (const QmPRCTreeRecords* records = WriterTreeRecords(writer))
      position = records->FindOccurrence(static_cast<const QmProductOccurrence*>(object));
  writer.WriteBoolean(position >= 0);
  if (position >= 0) writer.WriteInteger(position);
  return 1;
}

// Below 6131: a dropped index and the legacy product relationship, which
// the solid keeps as its linked pointer attribute.
int ReadLegacyReference(QmImportedSolid& s, QmDeserialization& reader) {
  bool hasIndex = false;
  if (!reader.ReadBoolean(&hasIndex)) return Corrupt(reader, __LINE__);
  int32_t dropped = 0;
  if (hasIndex && !reader.ReadInteger(&dropped)) return Corrupt(reader, __LINE__);
  bool hasRelationship = false;
  if (!reader.ReadBoolean(&hasRelationship)) return Corrupt(reader, __LINE__);
  if (!hasRelationship) return 1;
  uint32_t id = 0;
  if (!reader.ReadTypeId(&id) || id != kProductRelationshipTypeId) return Corrupt(reader, __LINE__);
  QmCstPtr<QmProductRelationship> relationship(new QmProductRelationship);
  if (!QmNativeEntityFactory::ReadContent(*relationship, reader)) return Corrupt(reader, __LINE__);
  QmCstPtr<QmgCountedObject> linked(relationship.Get());
  SetLinkedPointerAttribute(s, linked);
  return 1;
}

int ReadImportedSolid(QmStep& entity, QmDeserialization& reader) {
  auto& s = static_cast<QmImportedSolid&>(entity);
  if (reader.GetModelFile() == nullptr) return Corrupt(reader, __LINE__);
  if (!QmCsgNativeRecords::ReadPrimitiveContent(s, reader)) return 0;
  if (reader.GetVersion() < kOccurrenceIndexVersion) return ReadLegacyReference(s, reader);
  bool hasReference = false;
  if (!reader.ReadBoolean(&hasReference)) return Corrupt(reader, __LINE__);
  if (!hasReference) return 1;
  int32_t position = 0;
  if (!reader.ReadInteger(&position)) return Corrupt(reader, __LINE__);
  // A position outside the occurrences read so far refers to nothing.
  const QmPRCTreeRecords* records = ReaderTreeRecords(reader);
  if (records != nullptr && position >= 0 && static_cast<size_t>(position) < records->m_aOccurrences.size())
    s.m_pObject = records->m_aOccurrences[static_cast<size_t>(position)].Get();
  return 1;
}

const bool g_bCsgModifierRecordsRegistered = [] {
  QmNativeEntityFactory::Register(1000127, {&WriteDraft, &ReadDraft, &PrepareDraft});
  QmNativeEntityFactory::Register(1000119, {&WriteOffset, &ReadOffset, &PrepareOffset});
  QmNativeEntityFactory::Register(1000137, {&WriteClose, &ReadClose, &PrepareClose});
  QmNativeEntityFactory::Register(1000136, {&WriteProjection, &ReadProjection, &PrepareProjection});
  QmNativeEntityFactory::Register(1000128, {&WriteFromUntil, &ReadFromUntil, &PrepareFromUntil});
  QmNativeEntityFactory::Register(1000118, {&WriteBrepPrimitive, &ReadBrepPrimitive, &PrepareBrepPrimitive});
  QmNativeEntityFactory::Register(1000126, {&WriteMirror, &ReadMirror, &PrepareMirror});
  QmNativeEntityFactory::Register(1000124, {&WriteImportedSolid, &ReadImportedSolid, &QmCsgNativeRecords::PreparePrimitive});
  return true;
}();

}  // namespace
