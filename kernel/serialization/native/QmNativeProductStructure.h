#pragma once
// QmNativeProductStructure: the product tree of a stream from version 6131
// to 6299 (below 6300 the model file carries it in this native form): a
// flat list of records, one per occurrence, each after the records of its
// prototype and sons. A record holds, in order: i32 the index + 1 of the
// record whose occurrence's part definition applies (0: none or its own),
// i32 the prototype's record + 1, u32 the number of sons and i32 each son's
// record + 1, bit own part, the part definition's record when set, bit
// root, and the occurrence's record.
//
// Part definition (1000902): type id, QmStep base content, the CAD
// identifier when the graphics have no persistent one, the representation
// items (native factory), the box, the markups block, the views, the
// further entities and bool product tessellation.
// Occurrence (1000901): type id, base content, the CAD identifier as
// above, bool and product information, bool stream mode (a stream-mode
// writer ends the record there and its base content carries the
// occurrence's children cache), bool true, char
// flags (bit 0: removed from display), bool and location, the entity
// references (1000903), the markups block, the views, bool and drafting
// standards, bool and filter, the display filters.
//
// The markups block (QmNativeMarkupsBlock) carries the markups and the
// annotation entities; the views travel in their older form
// (QmViewLegacyStream), naming markups of the owner. A part definition's
// drawings and an occurrence's external data have no native field: a part
// or occurrence that holds any fails to write (stream error 1) rather than
// losing them.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmModelFile;
class QmPartDefinition;
class QmProductOccurrence;
class QmSerialization;
class QmDeserialization;
class QmOccurrenceRecordTable;

class QM_KERNEL_API QmNativeProductStructure {
 public:
  static constexpr uint32_t kOccurrenceTypeId = 1000901;
  static constexpr uint32_t kPartDefinitionTypeId = 1000902;

  // The list of records of the table (u32 count, then each record). 1;
  // 0 with the stream error set, or when the writer stopped.
  static uint32_t WriteRecords(const QmOccurrenceRecordTable& table, QmSerialization& writer);
  // The list into new occurrences; the root ones are added to the model
  // file, and the part definitions of the records that hold their own
  // part are appended to ownParts when given. 1; 0 with the stream error
  // set.
  static int ReadRecords(QmModelFile& model, QmDeserialization& reader,
                         std::vector<QmCstPtr<QmPartDefinition>>* ownParts = nullptr);
  // The pre-pass of every record: its own part definition's, then its
  // occurrence's.
  static void PrepareRecords(const QmOccurrenceRecordTable& table, QmSerialization& writer);

  // The records of one part definition and one occurrence (with their type
  // ids), and their contents after the type id.
  static uint32_t WritePartDefinition(QmPartDefinition& part, QmSerialization& writer);
  static int ReadPartDefinition(QmPartDefinition& part, QmDeserialization& reader);
  static uint32_t WriteOccurrence(QmProductOccurrence& occurrence, QmSerialization& writer);
  static int ReadOccurrence(QmProductOccurrence& occurrence, QmDeserialization& reader);
  static void PreparePartDefinition(QmPartDefinition& part, QmSerialization& writer);
  static void PrepareOccurrence(QmProductOccurrence& occurrence, QmSerialization& writer);

  // The markups block of a native record with no markup and no annotation
  // entity: u32 0, from 4353 followed by u32 0. Reading fails (stream
  // error 1) on any other count.
  static void WriteEmptyMarkupsBlock(QmSerialization& writer);
  static int ReadEmptyMarkupsBlock(QmDeserialization& reader);
};
