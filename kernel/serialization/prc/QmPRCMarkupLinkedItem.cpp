// Markup linked items (204) in PRC form; their row of the entity factory
// is registered when the library loads.
//
// The record: the code, the extended entity reference content, the four
// flag bits (markup detached, leader detached, show markup, show leader),
// then the user data: the link's value byte, a has-leader-symbol flag (the
// symbol's position in the leader-symbol table and, for a new symbol, its
// record) and, from kernel version 14140, the reference's value. Leader
// symbols have no record yet: a link is written without one, and a record
// that carries one is refused.
#include "markup/QmMarkupLinkedItem.h"
#include "serialization/prc/QmPRCBaseContent.h"
#include "serialization/prc/QmPRCEntityFactory.h"
#include "serialization/prc/QmPRCReferencesAndFilters.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationNestedRead.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationNestedBlock.h"
#include "serialization/stream/QmStreamFailure.h"

namespace {

constexpr uint32_t kLinkedItemCode = 204;
constexpr uint32_t kValueKernelVersion = 14140;

constexpr char16_t kSource[] = u"serialization/serialize3";

uint32_t Fail(QmDeserialization& reader, int line) {
  return static_cast<uint32_t>(QmStreamFailure(reader, kSource, line));
}

uint32_t WriteLinkedItem(QmPRCAllBase& entity, QmSerialization& writer) {
  auto& item = static_cast<QmMarkupLinkedItem&>(entity);
  writer.WriteUnsignedInteger(kLinkedItemCode);
  QmPRCReferencesAndFilters::WriteExtendedReferenceContent(item, writer);
  for (uint32_t bit = 0; bit < 4; ++bit) writer.WriteBit((item.m_ucFlags >> bit) & 1u);
  if (writer.WriteUserData(kQmPRCUserDataKind, &item)) return 1;
  QmSerializationNestedBlock block(writer);
  writer.WriteCharacter(static_cast<char>(item.m_ucValue));
  writer.WriteBoolean(false);
  if (writer.GetKernelVersion() >= kValueKernelVersion) writer.WriteUnsignedInteger(item.GetFlags());
  block.End();
  return 1;
}

uint32_t ReadLinkedItem(QmPRCAllBase& entity, QmDeserialization& reader) {
  auto& item = static_cast<QmMarkupLinkedItem&>(entity);
  if (!QmPRCReferencesAndFilters::ReadExtendedReferenceContent(item, reader)) return 0;
  uint8_t flags = 0;
  for (uint32_t bit = 0; bit < 4; ++bit) {
    bool on = false;
    if (!reader.ReadBit(&on)) return Fail(reader, __LINE__);
    if (on) flags = static_cast<uint8_t>(flags | (1u << bit));
  }
  item.m_ucFlags = flags;
  if (!reader.SkipSchemaContent(kLinkedItemCode)) return Fail(reader, __LINE__);
  // The kernel fields are read whatever the bit count says.
  bool parse = false;
  uint32_t bits = 0;
  if (!QmPRCBaseContent::BeginUserData(item, reader, true, parse, bits)) return 0;
  if (!parse) return 1;
  QmDeserializationNestedRead nested(reader);
  char value = 0;
  bool hasSymbol = false;
  if (!reader.ReadCharacter(&value) || !reader.ReadBoolean(&hasSymbol))
    return Fail(reader, __LINE__);
  item.m_ucValue = static_cast<uint8_t>(value);
  // A leader symbol's record cannot be read: what follows it would be out
  // of step.
  if (hasSymbol) return Fail(reader, __LINE__);
  if (reader.GetKernelVersion() >= kValueKernelVersion) {
    uint32_t referenceValue = 0;
    if (!reader.ReadUnsignedInteger(&referenceValue)) return Fail(reader, __LINE__);
    item.SetFlags(referenceValue);
  }
  return 1;
}

uint32_t PrepareLinkedItem(QmPRCAllBase& entity, QmSerialization& writer) {
  QmPRCReferencesAndFilters::PrepareReference(static_cast<QmMarkupLinkedItem&>(entity), writer);
  return 0;
}

const bool g_bLinkedItemRegistered = [] {
  QmPRCEntityFactory::Register(kLinkedItemCode, {0, []() -> QmPRCAllBase* { return new QmMarkupLinkedItem; },
                                                 &ReadLinkedItem, &WriteLinkedItem, &PrepareLinkedItem});
  return true;
}();

}  // namespace
