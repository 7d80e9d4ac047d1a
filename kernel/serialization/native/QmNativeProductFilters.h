#pragma once
// QmNativeProductFilters: the native records of filters and product
// relationships, and the table of entities that filters refer to by
// index.
//
// Filter (1000070; the caller writes no type id): a QmStep base content
// (name and identifiers), below 2112 the name again, bit active, then the
// colour, layer, type and entity items: each a dropped QmStep base
// content, bit inclusive and its values (u32 count and values; the entity
// item only its count of references, whose targets follow at the end of
// the model file by written index).
//
// Relationship (1000046): type id, base content, from 4350 the CAD
// identifier when the graphics have no persistent one, the index of its
// product definition in the model file, bool and placement, bool and
// filter, from 3336 the linked items (relationship items,
// QmNativeLinkedItems), from 4154 a character, from 4275 the second
// linked items (u32 0 written below 5343, where a relationship holding
// any fails to write; read below 5343, a relationship item there becomes
// an old markup linked item).
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmFilter;
class QmEntityFilterItem;
class QmModelFile;
class QmProductRelationship;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmNativeProductFilters {
 public:
  static constexpr uint32_t kFilterTypeId = 1000070;
  static constexpr uint32_t kRelationshipTypeId = 1000046;

  // The entity filter items of one model file record, in the order their
  // records are written or read; their references' targets follow the
  // record. One table is current per thread while a record is written or
  // read (TableScope).
  struct TargetTable {
    std::vector<QmEntityFilterItem*> m_aItems;
    // Reading: the number of references each item declared (made as their
    // targets are read).
    std::vector<uint32_t> m_aCounts;
  };
  class QM_KERNEL_API TableScope {
   public:
    explicit TableScope(TargetTable& table);
    ~TableScope();
    TableScope(const TableScope&) = delete;
    TableScope& operator=(const TableScope&) = delete;

   private:
    TargetTable* m_pSaved;
  };

  static uint32_t WriteFilter(QmFilter& filter, QmSerialization& writer);
  static int ReadFilter(QmFilter& filter, QmDeserialization& reader);
  // Registers the filter's referenced entities for their written indexes.
  static void PrepareFilter(QmFilter& filter, QmSerialization& writer);
  // A new filter read into out. 1; 0 with the stream error set.
  static int ReadNewFilter(QmDeserialization& reader, QmCstPtr<QmFilter>& out);

  // The targets of the table's references: below 6009 the written index
  // (u32), from 6009 bool written and the index with the file + 1 (0).
  // Reading gives each reference the target read at that position (none
  // when it is not a QmStep) and drops, from 6009, references left without
  // target.
  static uint32_t WriteTargets(const TargetTable& table, QmSerialization& writer);
  static int ReadTargets(const TargetTable& table, QmDeserialization& reader);

  // The relationship's record with its type id; its product definition is
  // named by index in model.
  static uint32_t WriteRelationship(QmProductRelationship& relationship, QmModelFile& model, QmSerialization& writer);
  // Its content after the type id.
  static int ReadRelationship(QmProductRelationship& relationship, QmModelFile& model, QmDeserialization& reader);
  static void PrepareRelationship(QmProductRelationship& relationship, QmSerialization& writer);
};
