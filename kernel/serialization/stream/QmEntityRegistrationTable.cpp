/*
 * Keeps one record per PRC type code and fills it along two separate paths. Writing calls
 * RegisterForWrite, which hands out or keeps an identifier, stores a new one back in the entity
 * and notes the entity in a pointer map and an insertion list; WriteDigestEntries later sorts a
 * copy of that list. Reading calls RegisterForRead, which files the entity under the identifier it
 * already carries, and FindById and ReplaceEntity then search that index. An entity is looked up
 * under its current PRC type, so that type must not change once it is registered.
 */
#include "serialization/stream/QmEntityRegistrationTable.h"

#include <algorithm>

#include "base/QmString.h"
#include "core/QmGraphics.h"
#include "core/QmPRCBase.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "model/QmFileStructure.h"
#include "serialization/stream/QmSerialization.h"

namespace {

bool IsStep(const QmPRCAllBase* e) { return e->IsKindOf(qm::ident::TypeOf<qm::ident::QmStep>()); }
bool IsPRCBase(const QmPRCAllBase* e) { return e->IsKindOf(qm::ident::TypeOf<qm::ident::QmPRCBase>()); }

bool ByIdentifier(const QmEntityTypeRecord::Pair& a, const QmEntityTypeRecord::Pair& b) { return a.second < b.second; }

// The first pair whose identifier is not below id.
std::vector<QmEntityTypeRecord::Pair>::const_iterator LowerBound(const std::vector<QmEntityTypeRecord::Pair>& pairs,
                                                                 uint32_t id) {
  // Binary search, so the pairs must be in ascending identifier order. The result is end() when
  // all of them are below id, and the callers test for that before they read the pair.
  return std::lower_bound(pairs.begin(), pairs.end(), id,
                          [](const QmEntityTypeRecord::Pair& p, uint32_t v) { return p.second < v; });
}

}  // namespace

uint32_t GetPRCUniqueId(const QmPRCAllBase* entity, uint32_t defaultId) {
  if (entity == nullptr) return defaultId;
  if (IsStep(entity)) {
    const QmGraphics* g = static_cast<const QmStep*>(entity)->GetGraphics();
    return g != nullptr ? g->m_uiPRCUniqueIdentifier : defaultId;
  }
  if (IsPRCBase(entity)) return static_cast<const QmPRCBase*>(entity)->m_uiPRCUniqueIdentifier;
  return defaultId;
}

void SetPRCUniqueId(QmPRCAllBase* entity, uint32_t id) {
  if (entity == nullptr) return;
  if (IsStep(entity)) {
    static_cast<QmStep*>(entity)->GetOrCreateGraphics()->m_uiPRCUniqueIdentifier = id;
  } else if (IsPRCBase(entity)) {
    static_cast<QmPRCBase*>(entity)->m_uiPRCUniqueIdentifier = id;
  }
}

bool IsReferencablePRCType(uint32_t t) {
  // Any other type gets 0xFFFFFFFF from RegisterForWrite, which then leaves the entity itself
  // untouched.
  return t == 203 || t == 204 || (t >= 232 && t <= 240) || t == 310 || t == 311 || t == 320 ||
         (t >= 501 && t <= 506) || t == 701 || t == 702 || t == 711 || t == 712 || t == 721 ||
         (t >= 723 && t <= 726) || (t >= 731 && t <= 734) || t == 741 || t == 742;
}

QmEntityTypeRecord* QmEntityRegistrationTable::FindRecord(uint32_t type) {
  for (QmEntityTypeRecord& r : m_aRecords)
    if (r.m_uiType == type) return &r;
  return nullptr;
}

const QmEntityTypeRecord* QmEntityRegistrationTable::FindRecord(uint32_t type) const {
  for (const QmEntityTypeRecord& r : m_aRecords)
    if (r.m_uiType == type) return &r;
  return nullptr;
}

QmEntityTypeRecord& QmEntityRegistrationTable::FindOrCreateRecord(uint32_t type) {
  if (QmEntityTypeRecord* r = FindRecord(type)) return *r;
  // Looks for the place from the back, which is quick when types arrive in ascending order. With
  // 203 and 310 held and 232 new, at goes from 2 to 1 and the record lands between them.
  std::size_t at = m_aRecords.size();
  while (at > 0 && m_aRecords[at - 1].m_uiType >= type) --at;
  QmEntityTypeRecord record;
  record.m_uiType = type;
  // The insertion can move the other records, so a pointer or reference to a record obtained
  // earlier must not be used after it.
  return *m_aRecords.insert(m_aRecords.begin() + static_cast<std::ptrdiff_t>(at), std::move(record));
}

uint32_t QmEntityRegistrationTable::RegisterForWrite(QmPRCAllBase* entity, bool reuse, QmFileStructure* fileStructure) {
  if (entity == nullptr) return 0xFFFFFFFFu;
  const uint32_t type = entity->GetPRCType();
  QmEntityTypeRecord& record = FindOrCreateRecord(type);
  auto found = record.m_oEntityMap.find(entity);
  // A second registration returns the first identifier whatever reuse says, and the counter does
  // not move.
  if (found != record.m_oEntityMap.end()) return found->second;
  uint32_t id = 0xFFFFFFFFu;
  if (IsReferencablePRCType(type)) {
    id = GetPRCUniqueId(entity, 0);
    const uint32_t next = fileStructure != nullptr ? fileStructure->m_uiValue : 1;
    // With the counter at 5 and reuse set, an entity that holds 3 keeps it; one that holds 7 or 0
    // gets 5, and the counter goes to 6.
    if (id == 0 || !reuse || id >= next) {
      id = next;
      SetPRCUniqueId(entity, id);
      if (fileStructure != nullptr) fileStructure->m_uiValue = id + 1;
    }
  }
  // Types that take no identifier are entered too, with 0xFFFFFFFF, so that IsRegistered finds
  // them and they reach the digest.
  record.m_oEntityMap.emplace(entity, id);
  record.m_aEntityOrder.emplace_back(entity, id);
  return id;
}

int32_t QmEntityRegistrationTable::IsRegistered(const QmPRCAllBase* entity) const {
  if (entity == nullptr) return -1;
  const QmEntityTypeRecord* record = FindRecord(entity->GetPRCType());
  return record != nullptr && record->m_oEntityMap.count(entity) != 0 ? 0 : -1;
}

void QmEntityRegistrationTable::WriteDigestEntries(QmSerialization& writer) {
  uint32_t counter = 0;
  for (QmEntityTypeRecord& record : m_aRecords) {
    if (counter >= kDigestEntries) return;
    writer.WriteUnsignedInteger(record.m_uiType);
    const std::size_t n = record.m_aEntityOrder.size();
    // The insertion list only grows, so on a table used for writing equal sizes mean that the
    // sorted copy is still current. On a table filled by reading the list is empty and the pairs
    // stay as they are.
    if (n != 0 && record.m_aPairs.size() != n) {
      record.m_aPairs = record.m_aEntityOrder;
      // Entities of a type without identifiers all hold 0xFFFFFFFF; the stable sort keeps these in
      // insertion order, so the digest does not depend on how ties are broken.
      std::stable_sort(record.m_aPairs.begin(), record.m_aPairs.end(), ByIdentifier);
      record.m_bHasPairs = true;
    }
    for (const QmEntityTypeRecord::Pair& pair : record.m_aPairs) {
      writer.WriteWideString(pair.first->GetName());
      writer.WriteUnsignedInteger(pair.second);
      // Entities count, type codes do not: with 60 entities of one type and 70 of the next, 60 and
      // then 40 are written, and the function ends inside the second record.
      if (++counter >= kDigestEntries) return;
    }
  }
}

int32_t QmEntityRegistrationTable::RegisterForRead(QmPRCAllBase* entity, uint32_t defaultId) {
  if (entity == nullptr) return -1;
  QmEntityTypeRecord& record = FindOrCreateRecord(entity->GetPRCType());
  const uint32_t id = GetPRCUniqueId(entity, defaultId);
  if (!record.m_bHasPairs && !record.m_bHasMap) record.m_bHasPairs = true;
  // The size is tested before the new entity is entered: the call that finds 4096 pairs moves them
  // into the map and enters its own entity there. The flags tell FindById and ReplaceEntity which
  // index to search, so they have to change together with the data.
  if (record.m_bHasPairs && record.m_aPairs.size() >= kMapThreshold) {
    record.m_oIdMap.reserve(record.m_aPairs.size() * 2);
    for (const QmEntityTypeRecord::Pair& p : record.m_aPairs) record.m_oIdMap[p.second] = p.first;
    record.m_aPairs.clear();
    record.m_aPairs.shrink_to_fit();
    record.m_bHasPairs = false;
    record.m_bHasMap = true;
  }
  if (record.m_bHasMap) {
    record.m_oIdMap[id] = entity;
    return static_cast<int32_t>(id);
  }
  std::vector<QmEntityTypeRecord::Pair>& pairs = record.m_aPairs;
  // Scans from the back, so identifiers that arrive in ascending order need one comparison. With 3
  // and 7 held, 5 passes 7, stops at 3 and goes in at position 1.
  for (std::size_t i = pairs.size(); i > 0; --i) {
    if (pairs[i - 1].second < id) {
      pairs.insert(pairs.begin() + static_cast<std::ptrdiff_t>(i), {entity, id});
      return static_cast<int32_t>(i);
    }
    if (pairs[i - 1].second == id) {
      pairs[i - 1].first = entity;
      return static_cast<int32_t>(i);
    }
  }
  // Reached when the array is empty or id is below every identifier in it.
  pairs.insert(pairs.begin(), {entity, id});
  return 0;
}

QmPRCAllBase* QmEntityRegistrationTable::FindById(uint32_t type, uint32_t id) const {
  const QmEntityTypeRecord* record = FindRecord(type);
  if (record == nullptr) return nullptr;
  if (record->m_bHasMap) {
    auto it = record->m_oIdMap.find(id);
    return it != record->m_oIdMap.end() ? it->second : nullptr;
  }
  auto it = LowerBound(record->m_aPairs, id);
  return it != record->m_aPairs.end() && it->second == id ? it->first : nullptr;
}

int32_t QmEntityRegistrationTable::ReplaceEntity(QmPRCAllBase* newEntity, QmPRCAllBase* oldEntity, uint32_t defaultId) {
  if (newEntity == nullptr || oldEntity == nullptr || newEntity->GetPRCType() != oldEntity->GetPRCType()) return -1;
  QmEntityTypeRecord* record = FindRecord(oldEntity->GetPRCType());
  if (record == nullptr) return -1;
  const uint32_t id = GetPRCUniqueId(oldEntity, defaultId);
  // An identifier equal to the default cannot be told from a missing one, so it names no entry.
  // Neither entity is changed here: the new one must already carry the old one's identifier.
  if (id == defaultId || id != GetPRCUniqueId(newEntity, defaultId)) return -1;
  if (record->m_bHasMap) {
    auto it = record->m_oIdMap.find(id);
    if (it == record->m_oIdMap.end()) return -1;
    it->second = newEntity;
    return 0;
  }
  auto it = LowerBound(record->m_aPairs, id);
  if (it == record->m_aPairs.end() || it->second != id) return -1;
  // LowerBound gives a const iterator, so the pair is reached by its index. Only the pointer
  // changes, which keeps the array sorted.
  record->m_aPairs[static_cast<std::size_t>(it - record->m_aPairs.begin())].first = newEntity;
  return 0;
}
