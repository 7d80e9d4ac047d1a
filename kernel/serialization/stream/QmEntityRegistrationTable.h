#pragma once
// QmEntityRegistrationTable: the index of one file structure's entities
// by (PRC type code, PRC unique identifier), behind the references
// (file structure, type, identifier) of a PRC file. One record per type
// code, kept in ascending type order. The write side gives entities their
// identifiers and finds them by pointer; the read side finds them by
// identifier: a sorted array of (entity, identifier) pairs, replaced by a
// hash map once a type holds kMapThreshold entities.
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/QmKernelExport.h"
#include "serialization/prc/QmPRCIdentifier.h"

class QmPRCAllBase;
class QmFileStructure;
class QmSerialization;

// The PRC unique identifier of an entity: a QmStep keeps it in its
// graphics block (none reads as the default; setting creates a default
// block), a QmPRCBase in its own member; any other entity reads as the
// default and ignores the setting.
QM_KERNEL_API uint32_t GetPRCUniqueId(const QmPRCAllBase* entity, uint32_t defaultId);
QM_KERNEL_API void SetPRCUniqueId(QmPRCAllBase* entity, uint32_t id);
// Whether entities of the PRC type take a unique identifier.
QM_KERNEL_API bool IsReferencablePRCType(uint32_t prcType);

// A reference to an entity across the file structures of a file.
struct QmPRCEntityReference {
  QmPRCIdentifier m_oFileStructure;
  uint32_t m_uiType = 0;
  uint32_t m_uiId = 0xFFFFFFFFu;
};

// The identifier an entity has before it is given one: -1 below version
// 7043, 0 from it.
inline constexpr uint32_t QmDefaultPRCUniqueId(uint32_t version) { return version < 7043 ? 0xFFFFFFFFu : 0u; }

struct QM_KERNEL_API QmEntityTypeRecord {
  using Pair = std::pair<QmPRCAllBase*, uint32_t>;
  uint32_t m_uiType = 0;
  // Read side: the index, sorted by identifier; write side: a sorted copy
  // made for the digest.
  std::vector<Pair> m_aPairs;
  bool m_bHasPairs = false;
  // Read side, from kMapThreshold entities on: identifier to entity.
  std::unordered_map<uint32_t, QmPRCAllBase*> m_oIdMap;
  bool m_bHasMap = false;
  // Write side: entity to identifier, and the entities in insertion order.
  std::unordered_map<const QmPRCAllBase*, uint32_t> m_oEntityMap;
  std::vector<Pair> m_aEntityOrder;
};

class QM_KERNEL_API QmEntityRegistrationTable {
 public:
  static constexpr uint32_t kMapThreshold = 4096;
  static constexpr uint32_t kDigestEntries = 100;

  // ---- write side ----
  // The entity's identifier: the one it was registered with; -1 for a
  // type that takes none; else a new one from the file structure's next
  // available identifier (kept when reuse is set and the entity's own is
  // non-zero and below that counter). -1 for a null entity.
  uint32_t RegisterForWrite(QmPRCAllBase* entity, bool reuse, QmFileStructure* fileStructure);
  // 0 when the entity is in the table, -1 when not.
  int32_t IsRegistered(const QmPRCAllBase* entity) const;
  // The entries digested into the file-structure identifier: per type in
  // order its code, then its entities by ascending identifier as (name,
  // identifier), at most kDigestEntries entities in all.
  void WriteDigestEntries(QmSerialization& writer);

  // ---- read side ----
  // Enters the entity under its type and identifier (defaultId when it
  // has none); a second entity under the same identifier replaces the
  // first. The pair's position (the identifier once the map is in use);
  // -1 for a null entity.
  int32_t RegisterForRead(QmPRCAllBase* entity, uint32_t defaultId);
  QmPRCAllBase* FindById(uint32_t type, uint32_t id) const;
  // The new entity takes the old one's entry: same type, the old one's
  // identifier differs from the default and equals the new one's. 0 when
  // replaced, -1 (nothing changed) otherwise.
  int32_t ReplaceEntity(QmPRCAllBase* newEntity, QmPRCAllBase* oldEntity, uint32_t defaultId);

  const std::vector<QmEntityTypeRecord>& GetRecords() const { return m_aRecords; }
  void Clear() { m_aRecords.clear(); }

 private:
  QmEntityTypeRecord* FindRecord(uint32_t type);
  const QmEntityTypeRecord* FindRecord(uint32_t type) const;
  QmEntityTypeRecord& FindOrCreateRecord(uint32_t type);

  std::vector<QmEntityTypeRecord> m_aRecords;
};
