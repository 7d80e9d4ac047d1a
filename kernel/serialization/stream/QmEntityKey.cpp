#include "serialization/stream/QmEntityKey.h"

#include "core/QmGraphics.h"
#include "core/QmPRCAllBase.h"
#include "core/QmStep.h"
#include "product/QmProductDefinition.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/native/QmExternalFileTable.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmStreamFailure.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialize2";
constexpr uint32_t kReferenceOnTopoItem = 1000077;

bool KeyMatches(const QmPRCAllBase* entity, uint32_t version, const std::vector<uint8_t>& key) {
  if (dynamic_cast<const QmStep*>(entity) == nullptr) return false;
  std::vector<uint8_t> own;
  SerializeEntityToBytes(entity, version, own);
  return own == key;
}

}  // namespace

uint32_t SerializeEntityToBytes(const QmPRCAllBase* entity, uint32_t version, std::vector<uint8_t>& bytes) {
  if (entity == nullptr || entity->IsKindOf(kReferenceOnTopoItem)) return 0;
  std::vector<uint8_t> own;
  {
    QmgMemoryOutputStream stream(own);
    QmSerialization writer(&stream);
    writer.SetVersion(version);
    writer.WriteTypeId(entity->GetType());
    const auto* step = dynamic_cast<const QmStep*>(entity);
    const QmGraphics* graphics = step != nullptr ? step->GetGraphics() : nullptr;
    const uint32_t persistent = graphics != nullptr ? graphics->m_uiCADPersistentIdentifier : 0;
    writer.WriteUnsignedInteger(persistent);
    if (persistent == 0) writer.WriteUnsignedInteger(graphics != nullptr ? graphics->m_uiCADIdentifier : 0);
    writer.Flush();
  }
  bytes.insert(bytes.end(), own.begin(), own.end());
  return 0;
}

QmPRCAllBase* FindProductDefinitionEntityByKey(const QmProductDefinition* definition, uint32_t version,
                                               const std::vector<uint8_t>& key) {
  if (definition == nullptr) return nullptr;
  const QmCountedPtrArray<QmStep>& items = definition->m_aRepresentationItems;
  for (uint32_t i = 0; i < items.GetCount(); ++i)
    if (KeyMatches(items.GetAt(i), version, key)) return items.GetAt(i);
  return nullptr;
}

int ReadEntityReferenceByKey(QmDeserialization& reader, int32_t entry, uint32_t index, QmPRCAllBase*& out) {
  out = nullptr;
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return QmStreamFailure(reader, kSource, __LINE__);
  // The count comes from the stream: the bytes are taken as they are read.
  std::vector<uint8_t> key;
  for (uint32_t i = 0; i < count; ++i) {
    char c = 0;
    if (!reader.ReadCharacter(&c)) return QmStreamFailure(reader, kSource, __LINE__);
    key.push_back(static_cast<uint8_t>(c));
  }
  QmDeserializationHelper* data = reader.GetFileReadData();
  if (data == nullptr || entry < 0) return 1;
  QmExternalFileTable& files = data->GetExternalFileTable();
  if (static_cast<uint32_t>(entry) >= files.GetEntryCount()) return 1;
  const uint32_t version = reader.GetVersion();
  if (QmDeserializationHelper* fileData = files.GetReadHelper(static_cast<uint32_t>(entry))) {
    QmPRCAllBase* candidate = fileData->GetLinkReadTables().GetTarget(index);
    if (KeyMatches(candidate, version, key)) {
      out = candidate;
      return 1;
    }
  }
  const auto* definition = dynamic_cast<const QmProductDefinition*>(files.GetEntry(static_cast<uint32_t>(entry)).m_pEntity.Get());
  out = FindProductDefinitionEntityByKey(definition, version, key);
  return 1;
}
