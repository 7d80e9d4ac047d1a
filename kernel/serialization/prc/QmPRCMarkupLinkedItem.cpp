// Markup linked items (204) in PRC form; their row of the entity factory
// is registered when the library loads.
//
// The record: the code, the extended entity reference content, the four
// flag bits (markup detached, leader detached, show markup, show leader),
// then the user data: the link's value byte, its leader symbol as a shared
// part (a has-symbol flag, the symbol's position in the leader-symbol table
// of the user-data block's write data, and for -1 the symbol's record) and,
// from kernel version 14140, the reference's value.
#include "markup/QmMarkupLinkedItem.h"
#include "serialization/markup/QmMarkupPartStreams.h"
#include "serialization/markup/QmSharedMarkupData.h"
#include "serialization/prc/QmPRCBaseContent.h"
#include "serialization/prc/QmPRCEntityFactory.h"
#include "serialization/prc/QmPRCReferencesAndFilters.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationNestedRead.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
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
  const uint32_t symbol = QmMarkupPartStreams::WriteSharedLeaderSymbol(item.m_pLeaderSymbol.Get(), writer);
  if (writer.GetKernelVersion() >= kValueKernelVersion) writer.WriteUnsignedInteger(item.GetFlags());
  block.End();
  return symbol;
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
  if (!reader.ReadCharacter(&value)) return Fail(reader, __LINE__);
  item.m_ucValue = static_cast<uint8_t>(value);
  if (!QmMarkupPartStreams::ReadSharedLeaderSymbol(reader, item.m_pLeaderSymbol)) return 0;
  if (reader.GetKernelVersion() >= kValueKernelVersion) {
    uint32_t referenceValue = 0;
    if (!reader.ReadUnsignedInteger(&referenceValue)) return Fail(reader, __LINE__);
    item.SetFlags(referenceValue);
  }
  return 1;
}

// The symbol joins the leader-symbol table of the write data the user data
// is written with, where the file structure shares markup parts; elsewhere
// it travels in the link's record.
uint32_t PrepareLinkedItem(QmPRCAllBase& entity, QmSerialization& writer) {
  auto& item = static_cast<QmMarkupLinkedItem&>(entity);
  QmPRCReferencesAndFilters::PrepareReference(item, writer);
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (item.m_pLeaderSymbol.Get() == nullptr || data == nullptr || !QmSharedMarkupData::SharesParts(writer)) return 0;
  writer.SetFileWriteData(data->GetNestedWriteData());
  QmMarkupPartStreams::PrepareLeaderSymbol(item.m_pLeaderSymbol.Get(), writer);
  writer.SetFileWriteData(data);
  return 0;
}

const bool g_bLinkedItemRegistered = [] {
  QmPRCEntityFactory::Register(kLinkedItemCode, {0, []() -> QmPRCAllBase* { return new QmMarkupLinkedItem; },
                                                 &ReadLinkedItem, &WriteLinkedItem, &PrepareLinkedItem});
  return true;
}();

}  // namespace
