#pragma once
// Tables of file-structure references: beside each table of styles, the
// graphics tables keep the QmPRCBaseWithFileStructure records of the file
// structures that use it, sorted by file-structure identifier. Identifiers
// are ordered by their four words compared as unsigned numbers, first word
// first; an all-zero identifier names no file structure and is never
// stored.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmObjectArray.h"
#include "core/QmPRCBaseWithFileStructure.h"

using QmFileStructureReferenceTable = QmObjectArray<QmPRCBaseWithFileStructure>;

// The index of the record with the record's identifier: the one present,
// else a copy of the record inserted at its sorted place. 0xFFFFFFFF (and
// nothing stored) for an all-zero identifier.
QM_KERNEL_API uint32_t AddFileStructureReference(QmFileStructureReferenceTable& table,
                                                 const QmPRCBaseWithFileStructure& record);
// The index of the record with the identifier (four words), or -1 when the
// identifier is all zero or not present.
QM_KERNEL_API int32_t FindFileStructureReference(const QmFileStructureReferenceTable& table,
                                                 const uint32_t identifier[4]);
// The record at the index; for an index below 0 or at or past the count,
// one shared empty record (every field default).
QM_KERNEL_API const QmPRCBaseWithFileStructure& GetFileStructureReference(const QmFileStructureReferenceTable& table,
                                                                          int32_t index);
// A copy of the record at the index. Below the count, the later records
// move up by one; a full table first takes new storage of capacity 5 below
// 5 records, count + 5 below 50, (count + 1) + (count + 1) / 10 from 50
// on. At or past the count, the table grows to index + 1 records exactly
// (the records between stay empty).
QM_KERNEL_API void InsertFileStructureReferenceAt(QmFileStructureReferenceTable& table, uint32_t index,
                                                  const QmPRCBaseWithFileStructure& record);
