#pragma once
// QmEntitySnapshot: single entities serialised into byte buffers in the
// native record form, to recognise an entity that is already in memory.
// A snapshot is written by a fresh writer of the given version over
// memory and starts with its header: the entity's type id (TypeId), the
// CAD persistent identifier of its graphics record (UnsignedInteger; 0
// without graphics record) and, when that is 0, its CAD identifier.
// Representation items write the header alone; from version 5123 a
// geometric set is followed by the snapshots of its children (points,
// curves, surfaces, other items), one level deeper.
//
// Comparing reads a buffer back with a fresh reader and sets difference
// bits: 1 the buffer's type is not a kind of the entity's class, 2 the
// identifiers differ (an entity without graphics record counts as having
// both 0).
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"

class QmPRCAllBase;
class QmRepresentationItem;
class QmSerialization;

class QM_KERNEL_API QmEntitySnapshot {
 public:
  static constexpr uint32_t kTypeDiffers = 1;
  static constexpr uint32_t kIdentifierDiffers = 2;
  static constexpr uint32_t kChildrenVersion = 5123;

  // The header of the entity (a QmStep gives its graphics record's
  // identifiers; any other entity 0 and 0).
  static void WriteHeader(QmSerialization& writer, const QmPRCAllBase& entity);
  // Appends the item's snapshot and the pair (depth, byte count) to the
  // arrays (the pair array may be null), then, from version 5123, those
  // of a geometric set's children with depth + 1. Returns the byte count
  // of the item's own snapshot.
  static uint32_t SerializeRepresentationItem(const QmRepresentationItem& item, uint32_t version, uint32_t depth,
                                              std::vector<uint8_t>& bytes, std::vector<int32_t>* pairs);
  // By kind: a representation item as above without pairs; any other
  // entity its header. 0, or -1 for a null entity.
  static int32_t SerializeEntity(const QmPRCAllBase* entity, uint32_t version, std::vector<uint8_t>& bytes);
  // The type id at the start of a buffer, or 0xFFFFFFFF.
  static uint32_t PeekTypeId(uint32_t version, const std::vector<uint8_t>& buffer);
  // Clears flags, then compares the entity with the buffer's header. 0
  // when compared; 0xFFFFFFFF for a null entity, a kind that is not a
  // representation item, or an unreadable buffer.
  static uint32_t Compare(const QmPRCAllBase* entity, uint32_t version, const std::vector<uint8_t>& buffer,
                          uint32_t& flags);
};
