#pragma once
// QmEntitySnapshotChildren: the children cache of a product definition or
// product occurrence, the snapshots (QmEntitySnapshot) of its children
// kept on it while it is written, so that a reader can recognise the
// children it holds already. The cache is one additional data item of
// kind 11001 (QmgAdditionalDataBaseTypes, cloned and written with its
// owner): its integers give one entry per child snapshot in order, its
// bytes hold the snapshots one after the other, its doubles stay empty.
//
// From version 5123 an entry is the pair (depth, byte count): the depth is
// 0 for a direct child and one more for each geometric set around it.
// Below 5123 an entry is the byte count alone (geometric sets have no
// children in snapshots of those versions; every depth is 0).
//
// Children of a product definition: its representation items (with the
// children of geometric sets), then its product relationships. Children of
// an occurrence: the items of the part definition that applies to it
// (own, else along the prototype chain, else through its external data),
// then its collected sons (effective sons, then the external data), each
// by its occurrence snapshot without parents.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"

class QmPRCAllBase;
class QmProductDefinition;
class QmProductOccurrence;

class QM_KERNEL_API QmEntitySnapshotChildren {
 public:
  static constexpr uint32_t kKind = 11001;

  // Remove any cache first, then attach the cache built for the version.
  // 0.
  static uint32_t AttachProductDefinitionChildren(QmProductDefinition& definition, uint32_t version);
  static uint32_t AttachOccurrenceChildren(QmProductOccurrence& occurrence, uint32_t version);
  // Removes every kind-11001 item of the entity (null: nothing). 0.
  static uint32_t RemoveAdditionalDataKind11001(QmPRCAllBase* entity);
  // The cache read back: one depth and one snapshot per child. 0; or
  // 0xFFFFFFFF (outputs empty) when the entity has no cache or its
  // entries do not fit its bytes (a cache read from a file is not
  // trusted).
  static uint32_t GetChildrenSnapshots(const QmPRCAllBase* entity, uint32_t version, std::vector<int32_t>& depths,
                                       std::vector<std::vector<uint8_t>>& snapshots);
};
