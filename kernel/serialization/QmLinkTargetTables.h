#pragma once
// The tables behind the targets of linked items, which a PRC file writes
// by index after the entities and resolves once they are read.
//
// Writing (QmLinkWriteTables, in the file write data): the entities that
// can be targets, in registration order, with the index each was written
// under (-1 until written) and the counter of written entities; the
// owners whose linked items are written, each with its external-file
// position (-1 for the file being written).
//
// Reading (QmLinkReadTables, in the file read data): the entities that can
// be targets, in registration order (a target index read from the stream
// is a position here), the owners whose links are resolved, and whether
// read entities enter the target list.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmPRCAllBase;

class QM_KERNEL_API QmLinkWriteTables {
 public:
  // The owner's new position; -1 when it is registered already.
  int32_t RegisterLinkOwner(QmPRCAllBase* owner, int32_t fileIndex);
  // Appends the entity once; its position.
  uint32_t AddLinkEntity(QmPRCAllBase* entity);
  // Sizes the written indexes to the entity list, all -1; the flag tells
  // whether there are any.
  void ResetWrittenIndexes();
  // The entity's written index; -1 when it is not listed or not written.
  int32_t GetWrittenEntityIndex(const QmPRCAllBase* entity) const;
  // Stores the current counter as the written index of the entity at the
  // position: -1 when the position is out of range, else 0.
  int32_t SetWrittenEntityIndex(uint32_t position);
  // The position of a listed entity, -1 otherwise.
  int32_t FindLinkEntity(const QmPRCAllBase* entity) const;

  int32_t m_iCounter = 0;
  bool m_bHasWrittenIndexes = false;
  std::vector<QmPRCAllBase*> m_aEntities;
  std::vector<int32_t> m_aWrittenIndexes;
  std::vector<QmPRCAllBase*> m_aOwners;
  std::vector<int32_t> m_aOwnerFileIndexes;
  void Clear();

 private:
  std::unordered_map<const QmPRCAllBase*, uint32_t> m_oEntityPositions;
  std::unordered_map<const QmPRCAllBase*, uint32_t> m_oOwnerPositions;
};

class QM_KERNEL_API QmLinkReadTables {
 public:
  // The entity's new position in the target list; -1 when it is there.
  int32_t RegisterLinkTarget(QmPRCAllBase* entity);
  // The new entity takes the old one's place when the old one is listed;
  // otherwise it is added unless listed. Its position, -1 when it was
  // listed already.
  int32_t ReplaceLinkTarget(QmPRCAllBase* newEntity, QmPRCAllBase* oldEntity);
  // A position that names no target (an entity that takes a position but
  // cannot be a target here); the position.
  uint32_t ReservePosition();
  // The target at a position read from a stream: null beyond the list.
  QmPRCAllBase* GetTarget(uint32_t position) const;
  uint32_t GetTargetCount() const { return static_cast<uint32_t>(m_aTargets.size()); }
  void AddLinkOwner(QmPRCAllBase* owner) { m_aOwners.push_back(owner); }
  const std::vector<QmPRCAllBase*>& GetOwners() const { return m_aOwners; }
  // Empties both lists and clears the flag.
  void Clear();

  bool m_bEnterReadEntities = false;

 private:
  int32_t Find(const QmPRCAllBase* entity) const;

  std::vector<QmCstPtr<QmPRCAllBase>> m_aTargets;
  std::unordered_map<const QmPRCAllBase*, uint32_t> m_oPositions;
  std::vector<QmPRCAllBase*> m_aOwners;
};

// Whether the file read data takes an entity read from a stream of the
// version as a possible link target: a representation item; from 6131 a
// reference on a topology item, product occurrence, markup or markup
// leader; below 6131 a product definition or relationship, from 3336 a
// linked item or reference on a topology item, from 4191 a markup or
// markup leader.
QM_KERNEL_API bool IsLinkTargetKind(const QmPRCAllBase* entity, uint32_t version);
