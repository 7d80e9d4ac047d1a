#include "serialization/native/QmEntitySnapshotChildren.h"

#include <cstddef>

#include "core/QmCstPtr.h"
#include "core/QmPRCAllBase.h"
#include "core/QmTypeIdentity.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductOccurrence.h"
#include "product/QmProductRelationship.h"
#include "representation/QmRepresentationItem.h"
#include "serialization/native/QmEntitySnapshot.h"

#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgObjectWithAdditionalData.h"

namespace id = qm::ident;

namespace {

// The entries and bytes of a cache being built.
struct Cache {
  uint32_t version = 0;
  std::vector<int32_t> entries;
  std::vector<uint8_t> bytes;

  void AddItem(const QmStep* entity) {
    if (entity == nullptr || !entity->IsKindOf(id::TypeOf<id::QmRepresentationItem>())) return;
    std::vector<int32_t> pairs;
    QmEntitySnapshot::SerializeRepresentationItem(static_cast<const QmRepresentationItem&>(*entity), version, 0,
                                                  bytes, &pairs);
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) AddEntry(pairs[i], pairs[i + 1]);
  }
  void AddEntry(int32_t depth, int32_t size) {
    if (version >= QmEntitySnapshot::kChildrenVersion) entries.push_back(depth);
    entries.push_back(size);
  }
  void AttachTo(QmgObjectWithAdditionalData& owner) {
    auto* item = new QmgAdditionalDataBaseTypes(QmEntitySnapshotChildren::kKind, 1, 1);
    for (int32_t value : entries) item->m_aiIntegers.Append(value);
    for (uint8_t value : bytes) item->m_acCharacters.Append(static_cast<char>(value));
    owner.AddAdditionalData(item);
  }
};

}  // namespace

uint32_t QmEntitySnapshotChildren::RemoveAdditionalDataKind11001(QmPRCAllBase* entity) {
  if (entity == nullptr) return 0;
  while (entity->RemoveAdditionalData(kKind) == 0) {
  }
  return 0;
}

uint32_t QmEntitySnapshotChildren::AttachProductDefinitionChildren(QmProductDefinition& definition,
                                                                   uint32_t version) {
  RemoveAdditionalDataKind11001(&definition);
  Cache cache;
  cache.version = version;
  const auto& items = definition.m_aRepresentationItems;
  for (uint32_t i = 0; i < items.GetCount(); ++i) cache.AddItem(items.GetAt(i));
  const auto& relationships = definition.m_aRelationships;
  for (uint32_t i = 0; i < relationships.GetCount(); ++i) {
    const QmStep* entity = relationships.GetAt(i);
    if (entity == nullptr || !entity->IsKindOf(id::TypeOf<id::QmProductRelationship>())) continue;
    const uint32_t size = QmEntitySnapshot::SerializeRelationship(static_cast<const QmProductRelationship&>(*entity),
                                                                  version, cache.bytes);
    cache.AddEntry(0, static_cast<int32_t>(size));
  }
  cache.AttachTo(definition);
  return 0;
}

uint32_t QmEntitySnapshotChildren::AttachOccurrenceChildren(QmProductOccurrence& occurrence, uint32_t version) {
  RemoveAdditionalDataKind11001(&occurrence);
  Cache cache;
  cache.version = version;
  if (QmCstPtr<QmPartDefinition>* part = occurrence.FindPartDefinition(); part != nullptr && part->Get() != nullptr) {
    const auto& items = (*part)->m_aRepresentationItems;
    for (uint32_t i = 0; i < items.GetCount(); ++i) cache.AddItem(items.GetAt(i));
  }
  QmCountedPtrArray<QmProductOccurrence> sons;
  occurrence.CollectSons(sons);
  for (uint32_t i = 0; i < sons.GetCount(); ++i) {
    QmProductOccurrence* son = sons.GetAt(i);
    if (son == nullptr) continue;
    const uint32_t size = QmEntitySnapshot::SerializeOccurrence(*son, version, false, cache.bytes);
    cache.AddEntry(0, static_cast<int32_t>(size));
  }
  cache.AttachTo(occurrence);
  return 0;
}

uint32_t QmEntitySnapshotChildren::GetChildrenSnapshots(const QmPRCAllBase* entity, uint32_t version,
                                                        std::vector<int32_t>& depths,
                                                        std::vector<std::vector<uint8_t>>& snapshots) {
  depths.clear();
  snapshots.clear();
  if (entity == nullptr) return 0xFFFFFFFFu;
  QmgCountedPtr<QmgAdditionalData> found = entity->FindAdditionalData(kKind);
  const auto* cache = dynamic_cast<const QmgAdditionalDataBaseTypes*>(found.Get());
  if (cache == nullptr) return 0xFFFFFFFFu;
  const bool paired = version >= QmEntitySnapshot::kChildrenVersion;
  const uint32_t count = cache->m_aiIntegers.Count();
  if (paired && count % 2 != 0) return 0xFFFFFFFFu;
  const std::size_t total = cache->m_acCharacters.Count();
  const auto* bytes = reinterpret_cast<const uint8_t*>(cache->m_acCharacters.Data());
  std::size_t offset = 0;
  for (uint32_t i = 0; i < count; i += paired ? 2 : 1) {
    const int32_t depth = paired ? cache->m_aiIntegers[i] : 0;
    const int32_t size = cache->m_aiIntegers[paired ? i + 1 : i];
    if (size < 0 || static_cast<std::size_t>(size) > total - offset) {
      depths.clear();
      snapshots.clear();
      return 0xFFFFFFFFu;
    }
    depths.push_back(depth);
    snapshots.emplace_back(bytes + offset, bytes + offset + size);
    offset += static_cast<std::size_t>(size);
  }
  return 0;
}
