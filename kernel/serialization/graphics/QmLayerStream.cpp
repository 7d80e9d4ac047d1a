/*
 * Writes and reads a layer's content and enters these bodies, with the pre-pass, in the entity
 * factory under the layer's type code. Nothing in the record names a field, so writer and reader
 * must walk the fields in the same order. Members are written through the factory, code included;
 * the reader takes a member's code itself and decides by it whether to build the member or pass
 * over it. A failed read returns at once and leaves in the layer what was stored up to then.
 */
#include "serialization/graphics/QmLayerStream.h"

#include <string>

#include "graphic/QmLayer.h"
#include "product/QmStepEntityReference.h"
#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/prc/QmPRCBaseContent.h"
#include "serialization/prc/QmPRCEntityFactory.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmStreamFailure.h"

namespace {

constexpr const char16_t* kSource = u"serialization/seriallayer";
constexpr uint32_t kFamily = 300;
constexpr uint32_t kEntityReference = 203;

int Fail(QmDeserialization& reader, int line) { return QmStreamFailure(reader, kSource, line); }

const bool g_bLayerRegistered = [] {
  // The casts in this row are unchecked, so its slots must be handed a QmLayer.
  QmPRCEntityFactory::Register(
      QmLayerStream::kPRCType,
      {kFamily, []() -> QmPRCAllBase* { return new QmLayer; },
       [](QmPRCAllBase& e, QmDeserialization& r) -> uint32_t {
         return QmLayerStream::DeserializePRC(static_cast<QmLayer&>(e), r) != 0 ? 1u : 0u;
       },
       [](QmPRCAllBase& e, QmSerialization& w) { return QmLayerStream::SerializePRC(static_cast<QmLayer&>(e), w); },
       [](QmPRCAllBase& e, QmSerialization& w) {
         return QmLayerStream::PrepareSerializationPRC(static_cast<QmLayer&>(e), w);
       }});
  return true;
}();

}  // namespace

uint32_t QmLayerStream::SerializePRC(QmLayer& layer, QmSerialization& writer) {
  writer.WriteUnsignedInteger(kPRCType);
  // The type code is already in the stream here, so a result of 0 does not mean that nothing was
  // written.
  if (!QmPRCBaseContent::WriteStep(layer, writer)) {
    QmKGeomTraceError(0xFFFFFFFFu, kSource, __LINE__, 0);
    return 0;
  }
  const uint32_t count = layer.GetMemberCount();
  writer.WriteUnsignedInteger(count);
  for (uint32_t i = 0; i < count; ++i) {
    QmStepEntityReference* member = layer.GetMember(i);
    // The bit keeps count and positions in step: members A, null, B give the count 3 and the bits
    // 1, 0, 1.
    writer.WriteBit(member != nullptr);
    if (member != nullptr) QmPRCEntityFactory::Write(member, writer);
  }
  writer.WriteInteger(layer.m_iIntegerProperty);
  writer.WriteString(layer.m_sTextProperty.c_str());
  writer.WriteUnsignedInteger(layer.m_uiLayerNumber);
  return 1;
}

int QmLayerStream::DeserializePRC(QmLayer& layer, QmDeserialization& reader) {
  if (!QmPRCBaseContent::ReadStep(layer, reader)) return Fail(reader, __LINE__);
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  // Members are appended as they are read: a count past the stream
  // reserves nothing ahead.
  for (uint32_t i = 0; i < count; ++i) {
    bool present = false;
    if (!reader.ReadBit(&present)) return Fail(reader, __LINE__);
    if (!present) {
      layer.m_apMembers.Append(static_cast<QmStepEntityReference*>(nullptr));
      continue;
    }
    uint32_t code = 0;
    if (!reader.ReadUnsignedInteger(&code)) return Fail(reader, __LINE__);
    if (code != kEntityReference) {
      // Code 0 has no content to pass over. Neither case appends an entry, so later members move
      // up: codes 203, 0, 203 give at most two entries.
      if (code != 0 && !reader.SkipUnknownEntity(code)) return Fail(reader, __LINE__);
      continue;
    }
    QmCstPtr<QmPRCAllBase> entity;
    if (!QmPRCEntityFactory::Read(reader, code, 0, entity)) return Fail(reader, __LINE__);
    // The kind test has to come before the static cast; an entity of another kind is dropped
    // although its content was consumed.
    if (entity.Get() != nullptr && entity->IsKindOf(qm::ident::TypeOf<qm::ident::QmStepEntityReference>()))
      layer.AddMember(QmCstPtr<QmStepEntityReference>(static_cast<QmStepEntityReference*>(entity.Get())));
  }
  int32_t integer = 0;
  char* text = nullptr;
  uint32_t number = 0;
  if (!reader.ReadInteger(&integer)) return Fail(reader, __LINE__);
  if (!reader.ReadString(&text)) return Fail(reader, __LINE__);
  if (text != nullptr && text[0] != '\0') layer.m_sTextProperty = text;
  QmKGeomFree(text);
  if (!reader.ReadUnsignedInteger(&number)) return Fail(reader, __LINE__);
  // Stored after the last read, so a failure in the tail leaves these two as they were, while
  // members and text may have changed.
  layer.m_iIntegerProperty = integer;
  layer.m_uiLayerNumber = number;
  return 1;
}

// Returns 0 in every case, so the result is no sign of failure.
uint32_t QmLayerStream::PrepareSerializationPRC(QmLayer& layer, QmSerialization& writer) {
  QmPRCBaseContent::PrepareStep(layer, writer);
  for (uint32_t i = 0; i < layer.GetMemberCount(); ++i)
    if (QmStepEntityReference* member = layer.GetMember(i)) QmPRCEntityFactory::Prepare(member, writer);
  return 0;
}
