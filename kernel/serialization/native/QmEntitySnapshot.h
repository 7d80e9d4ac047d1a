#pragma once
// QmEntitySnapshot: single entities serialised into byte buffers in the
// native record form, to recognise an entity that is already in memory.
// A snapshot is written by a fresh writer of the given version over
// memory and starts with its header: the entity's type id (TypeId), the
// CAD persistent identifier of its graphics record (UnsignedInteger; 0
// without graphics record) and, when that is 0, its CAD identifier.
//
// Content after the header, by kind:
//  - representation item: nothing; from version 5123 a geometric set is
//    followed by the snapshots of its children (points, curves, surfaces,
//    other items), one level deeper;
//  - product relationship: Boolean the related definition has a graphics
//    record, then its persistent identifier and, when that is 0, its CAD
//    identifier; then the related definition's product information in its
//    native record with the definition's load state;
//  - product occurrence: the header of the occurrence (and, when asked, of
//    each parent occurrence up the chain), then the product information
//    that applies to it with the load state of its referenced occurrence;
//  - product definition: its product information with its load state;
//  - reference on topology: nothing at all; any other entity: the header.
// A product information is required where one is written: without it the
// operation ends in ThrowStrongAssertFailed.
//
// Comparing reads a buffer back with a fresh reader and sets difference
// bits in a word it clears first:
//    1 the buffer's type is not a kind of the entity's class;
//    2 the identifiers differ (an entity without graphics record counts
//      as having both 0);
//    4 the product information or the load state differs;
//   32 the product information is the same source but its file time or
//      size differs (below version 6009 for an occurrence: the (time,
//      size) pair);
//   64 a relationship buffer has a graphics record for the related
//      definition where it has none; an occurrence (from version 6009)
//      without graphics record;
//  128 the related definition has a graphics record where the buffer has
//      none.
// The entity's product information is compared as the record of the
// buffer's version carries it: its own record is written and read back at
// that version first, so fields the version does not carry never differ.
// A buffer that does not read gives 0xFFFFFFFF, never a failure of the
// process.
//
// Children caches (QmEntitySnapshotChildren) and node names (QmNodeName)
// build on these snapshots.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"

class QmPRCAllBase;
class QmProductDefinition;
class QmProductOccurrence;
class QmProductRelationship;
class QmRepresentationItem;
class QmSerialization;

class QM_KERNEL_API QmEntitySnapshot {
 public:
  static constexpr uint32_t kTypeDiffers = 1;
  static constexpr uint32_t kIdentifierDiffers = 2;
  static constexpr uint32_t kInformationDiffers = 4;
  static constexpr uint32_t kSecondaryDiffers = 32;
  static constexpr uint32_t kBufferHasGraphics = 64;
  static constexpr uint32_t kEntityHasGraphics = 128;
  static constexpr uint32_t kChildrenVersion = 5123;
  // From this version an occurrence is compared with an occurrence
  // snapshot; below it, with the relationship snapshot older files kept.
  static constexpr uint32_t kOccurrenceVersion = 6009;

  // The header of the entity (a QmStep gives its graphics record's
  // identifiers; any other entity 0 and 0).
  static void WriteHeader(QmSerialization& writer, const QmPRCAllBase& entity);
  // Appends the item's snapshot and the pair (depth, byte count) to the
  // arrays (the pair array may be null), then, from version 5123, those
  // of a geometric set's children with depth + 1. Returns the byte count
  // of the item's own snapshot.
  static uint32_t SerializeRepresentationItem(const QmRepresentationItem& item, uint32_t version, uint32_t depth,
                                              std::vector<uint8_t>& bytes, std::vector<int32_t>* pairs);
  // Append the snapshot of that kind; the byte count appended.
  static uint32_t SerializeRelationship(const QmProductRelationship& relationship, uint32_t version,
                                        std::vector<uint8_t>& bytes);
  static uint32_t SerializeOccurrence(QmProductOccurrence& occurrence, uint32_t version, bool withParents,
                                      std::vector<uint8_t>& bytes);
  static uint32_t SerializePartContent(const QmProductDefinition& definition, uint32_t version,
                                       std::vector<uint8_t>& bytes);
  // By kind: a product relationship and a representation item (without
  // pairs) as above, a reference on topology nothing, any other entity
  // its header. 0, or -1 for a null entity.
  static int32_t SerializeEntity(const QmPRCAllBase* entity, uint32_t version, std::vector<uint8_t>& bytes);
  // The type id at the start of a buffer, or 0xFFFFFFFF.
  static uint32_t PeekTypeId(uint32_t version, const std::vector<uint8_t>& buffer);
  static uint32_t PeekTypeId(uint32_t version, const uint8_t* buffer, std::size_t size);
  // Clears flags, then compares the entity with the buffer by its kind
  // (representation item, product occurrence, product definition, product
  // relationship). 0 when compared; 0xFFFFFFFF for a null entity, another
  // kind or a buffer that does not read. An entity without the product
  // information its kind is compared by ends in ThrowStrongAssertFailed
  // (below version 6009 an occurrence without any gives 0xFFFFFFFF).
  static uint32_t Compare(QmPRCAllBase* entity, uint32_t version, const std::vector<uint8_t>& buffer,
                          uint32_t& flags);
  static uint32_t Compare(QmPRCAllBase* entity, uint32_t version, const uint8_t* buffer, std::size_t size,
                          uint32_t& flags);
  // The first child of the parent that compares with the buffer with no
  // flag set: for an occurrence its children, then its collected sons;
  // for a product definition its items, then its relationships; for a
  // model file its root occurrences, then its product definitions. Null
  // when none does (or for another parent).
  static QmPRCAllBase* FindEntityMatchingSnapshot(QmPRCAllBase* parent, uint32_t version,
                                                  const std::vector<uint8_t>& buffer);
};
