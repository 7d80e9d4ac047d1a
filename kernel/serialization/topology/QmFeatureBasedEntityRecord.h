#pragma once
// QmFeatureBasedEntityRecord: the native record of a feature-based entity
// (type id 1000202), under a feature serialization context whose owner is
// the entity:
//   QmStep native base content
//   from version 4015  UnsignedInteger 0 (a list of items that readers
//                      pass over), below it two zero counts (the legacy
//                      item tables)
//   UnsignedInteger n and the n representation items of the first item
//                      list (below 3279 each after a Boolean true)
//   UnsignedInteger n and the n root parameter records
// Reading a stream below 4015 fills the legacy tables from the record and
// from the features' links A and B; UpgradeLegacyFeatureLinks then turns
// them into linked items. The row of 1000202 is registered with
// QmNativeEntityFactory.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmStep;
class QmFeatureBasedEntity;
class QmFeatureSerializationContext;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmFeatureBasedEntityRecord {
 public:
  static constexpr uint32_t kItemFlagVersion = 3279;

  static uint32_t Write(QmFeatureBasedEntity& entity, QmSerialization& writer);
  static int Read(QmFeatureBasedEntity& entity, QmDeserialization& reader);
  static uint32_t Prepare(QmFeatureBasedEntity& entity, QmSerialization& writer);

  // The legacy records of the context become linked items: a feature whose
  // link A is in legacy items A loses its linked items; one whose link B
  // is in legacy items B gains a secondary linked item on the first-list
  // item of each item that B stands for. 0, or -1 without owner.
  static int32_t UpgradeLegacyFeatureLinks(QmFeatureSerializationContext& context);
  // A legacy table flattened: a geometric set or a set stands for its
  // items, any other entry for itself; each item once. positions[i] lists
  // the positions of entry i's items in the flat list.
  static void FlattenLegacyItems(const std::vector<QmCstPtr<QmStep>>& table, std::vector<QmStep*>& flat,
                                 std::vector<std::vector<uint32_t>>& positions);
};
