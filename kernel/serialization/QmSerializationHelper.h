#pragma once
// QmSerializationHelper: the write data of one PRC file or file structure:
// everything its writing needs besides the stream. This form holds the
// write options and versions, the file-structure information with its
// identifier (and the identifier saved once it was written), the child
// write data of the file structures of a file (owned by the root) with
// their sorted identifier table, the nested write data used inside
// user-data blocks, the uncompressed files written after the file header
// and the stream-mode flag. The registries of the pre-pass (graphics,
// links, coordinate systems, tessellations, entity registration) come with
// the serialization of those entities.
//
// A model-file server marks its record as serving another model file.
#include <cstdint>
#include <set>
#include <unordered_set>
#include <vector>

#include "base/QmKernelExport.h"
#include "serialization/QmFileStructureIdentifierTable.h"
#include "serialization/QmFileStructureInfo.h"
#include "serialization/QmPRCIdentifier.h"
#include "serialization/QmPRCWriteOptions.h"

class QmFileStructure;
class QmMemoryManageableObject;
class QmProductMarkupSerializationHelper;
class QmProductOccurrenceToSerialize;
class QmSerialization;

class QM_KERNEL_API QmSerializationHelper {
 public:
  // One file written after the file header, deflated first when flagged.
  struct UncompressedFile {
    std::vector<uint8_t> m_aBytes;
    bool m_bCompress = false;
  };

  // The library's current versions.
  QmSerializationHelper();
  // Version and kernel version both take the given value.
  explicit QmSerializationHelper(uint32_t version);
  QmSerializationHelper(const QmSerializationHelper&) = delete;
  QmSerializationHelper& operator=(const QmSerializationHelper&) = delete;
  // Releases the nested write data and the child write data.
  virtual ~QmSerializationHelper();

  // Empties the per-file state that a new write starts from.
  void Reset();

  QmPRCWriteOptions& GetOptions() { return m_oOptions; }
  const QmPRCWriteOptions& GetOptions() const { return m_oOptions; }
  uint32_t GetVersion() const { return m_oOptions.m_uiVersion; }
  uint32_t GetKernelVersion() const { return m_oOptions.m_uiKernelVersion; }
  // Version at least 6300, equal to the library's current version, and
  // neither compressed B-rep nor B-rep removed.
  bool IsUncompressedCurrentVersionWrite() const;

  QmFileStructureInfo& GetFileStructureInfo() { return m_oFileStructureInfo; }
  const QmFileStructureInfo& GetFileStructureInfo() const { return m_oFileStructureInfo; }

  // ---- registrations of the pre-pass ------------------------------------------------
  // True when the unit index is new to this data (the first insertion
  // registers the unit's description).
  bool RegisterUnitIndex(uint16_t unitIndex) { return m_oUnitIndexes.insert(unitIndex).second; }
  const std::set<uint16_t>& GetUnitIndexes() const { return m_oUnitIndexes; }
  // False when the tessellation is registered already; else it joins the
  // tessellation table (and, with nested data, the nested data's set).
  bool RegisterTessellation(const QmMemoryManageableObject* tessellation);
  uint32_t GetTessellationCount() const { return static_cast<uint32_t>(m_aTessellations.size()); }

  // ---- file structures of a file ---------------------------------------------------
  QmSerializationHelper* GetParent() const { return m_pParent; }
  // The root of the tree of write data (this one without a parent).
  QmSerializationHelper* GetRoot();
  // A new write data for a file structure: a copy of this one's options,
  // the file structure in its information and this one's root as parent.
  // Appended to the root's list (which owns it).
  QmSerializationHelper* MakeFileStructureWriteData(QmFileStructure* fileStructure, uint8_t flag);
  // In the root's list: the child's index, appended when absent (the
  // root then owns it).
  uint32_t AddFileStructureWriteData(QmSerializationHelper* child);
  // The root's child of that index, or null.
  QmSerializationHelper* GetFileStructureWriteData(uint32_t index);
  uint32_t GetFileStructureCount();

  // The root's identifier table, and the index of an identifier in it
  // (-1 when absent).
  QmFileStructureIdentifierTable& GetIdentifierTable() { return GetRoot()->m_oIdentifierTable; }
  int32_t FindFileStructureIndex(const QmPRCIdentifier& id);

  // Gives the information's file structure its identifier (see the file
  // layout): a digest of its registered entities, its index and the time.
  // Without parent the identifier table is sized to the file structures;
  // with one the identifier is inserted into the root's table and its
  // position returned (0 otherwise).
  uint32_t AssignFileStructureIdentifier(int32_t index);
  // Writes what the identifier of the file structure is digested from:
  // for each registered type its code, then each entity's name and
  // identifier. Nothing yet: the registration table comes with the
  // serialization of the entities.
  void WriteDigestEntries(QmSerialization& writer);
  const QmPRCIdentifier& GetSavedIdentifier() const { return m_oSavedIdentifier; }

  // ---- sections being written (see QmSerializationSectionGuard) -------------------
  QmProductMarkupSerializationHelper* GetCurrentMarkupHelper() const { return m_pCurrentMarkupHelper; }
  QmProductOccurrenceToSerialize* GetCurrentOccurrenceRecord() const { return m_pCurrentOccurrenceRecord; }
  uint64_t GetCurrentSectionValue() const { return m_ullCurrentSectionValue; }
  void SetCurrentMarkupHelper(QmProductMarkupSerializationHelper* helper) { m_pCurrentMarkupHelper = helper; }
  void SetCurrentOccurrenceRecord(QmProductOccurrenceToSerialize* record) { m_pCurrentOccurrenceRecord = record; }
  void SetCurrentSectionValue(uint64_t value) { m_ullCurrentSectionValue = value; }

  // ---- nested write data -----------------------------------------------------------------
  // Creates (once) the write data used inside user-data blocks: a copy of
  // the options, the same parent and the same file structure.
  QmSerializationHelper* MakeNestedWriteData();
  QmSerializationHelper* GetNestedWriteData() const { return m_pNested; }

  std::vector<UncompressedFile>& GetUncompressedFiles() { return m_aUncompressedFiles; }

  // 1 in the record of a model file server built around a model file.
  uint8_t m_ucServesModelFile = 0;
  // Set by writers that stream entities without a file layout.
  uint8_t m_ucStreamMode = 0;
  // 1 after Reset.
  uint8_t m_ucResetFlag = 1;

 private:
  QmPRCWriteOptions m_oOptions;
  std::vector<const QmMemoryManageableObject*> m_aTessellations;
  std::unordered_set<const QmMemoryManageableObject*> m_oRegisteredTessellations;
  std::set<uint16_t> m_oUnitIndexes;
  std::vector<UncompressedFile> m_aUncompressedFiles;
  QmFileStructureInfo m_oFileStructureInfo;
  QmPRCIdentifier m_oSavedIdentifier;
  std::vector<QmSerializationHelper*> m_aFileStructureWriteData;  // owned
  QmFileStructureIdentifierTable m_oIdentifierTable;
  QmSerializationHelper* m_pParent = nullptr;
  QmProductMarkupSerializationHelper* m_pCurrentMarkupHelper = nullptr;
  QmProductOccurrenceToSerialize* m_pCurrentOccurrenceRecord = nullptr;
  uint64_t m_ullCurrentSectionValue = 0;
  QmSerializationHelper* m_pNested = nullptr;  // owned
};
