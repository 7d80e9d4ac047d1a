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
#include <memory>
#include <set>
#include <unordered_set>
#include <vector>

#include "base/QmKernelExport.h"
#include "serialization/markup/QmSectionState.h"
#include "qmkgeom/QmgSchema.h"
#include "serialization/topology/QmCompressionParameters.h"
#include "serialization/stream/QmEntityRegistrationTable.h"
#include "serialization/graphics/QmFileGraphicsTables.h"
#include "serialization/stream/QmFileStructureIdentifierTable.h"
#include "serialization/stream/QmLinkTargetTables.h"
#include "serialization/stream/QmFileStructureInfo.h"
#include "serialization/prc/QmPRCIdentifier.h"
#include "serialization/prc/QmPRCTreeRecords.h"
#include "serialization/prc/QmPRCWriteOptions.h"
#include "serialization/tessellation/QmTessellationSerializationHelper.h"

class QmFileStructure;
class QmCoordinateSystem;
class QmMemoryManageableObject;
class QmContextSerializationHelper;
class QmTopoContextTable;
class QmDimensionFormatTables;
class QmLeaderTextTables;
class QmFeatureTypeDataContext;
class QmProductMarkupSerializationHelper;
class QmProductOccurrenceToSerialize;
class QmSerialization;
class QmFeatureSerializationContext;

// The sections being written or read are its QmSectionState
// (QmSerializationSectionGuard, QmDeserializationSectionGuard).
class QM_KERNEL_API QmSerializationHelper : public QmSectionState {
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
  // The units that attribute values name by rank: the nested data's set
  // when this data has nested data, else its own.
  const std::set<uint16_t>& GetAttributeUnitIndexes() const {
    return m_pNested != nullptr ? m_pNested->m_oUnitIndexes : m_oUnitIndexes;
  }
  // False when the tessellation is registered already; else it joins the
  // tessellation table (and, with nested data, the nested data's set).
  bool RegisterTessellation(const QmMemoryManageableObject* tessellation);
  uint32_t GetTessellationCount() const { return static_cast<uint32_t>(m_aTessellations.size()); }

  // ---- referenced files (the options' list, versions from 6003 below 6300) ----------
  // The offer of a definition to the referenced-file list before its
  // sub-products are written: false without a list, else the list's
  // answer (true when a file of the list holds the entity). The reference
  // given is released.
  bool AddReferencedFile(QmCstPtr<QmPRCAllBase> entity) const;
  // False without a list; else whether a file of the list holds the
  // entity, with that file's name as the key (when asked).
  bool FindReferencedFile(const QmPRCAllBase* entity, QmString* key) const;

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
  // the registration table's digest entries.
  void WriteDigestEntries(QmSerialization& writer);

  // ---- entities of the file structure -----------------------------------------------
  QmEntityRegistrationTable& GetRegistrationTable() { return m_oRegistrationTable; }
  // Gives the entity its identifier in the information's file structure
  // (reused when the information's flag says the structures are written
  // again as they are). -1 without file structure; 0 (nothing registered)
  // without nested data.
  uint32_t RegisterEntity(QmPRCAllBase* entity);
  // The reference to an entity written with this file: from this data's
  // table (or that of the data whose sub-context this is), else from the
  // first other file structure of the root whose table holds it (0). -1, the record untouched, when no structure of
  // the write holds it, whatever identifier it keeps.
  int32_t FindWrittenEntityIndex(QmPRCAllBase* entity, QmPRCEntityReference& out);

  // ---- targets of linked items -------------------------------------------------------
  QmLinkWriteTables& GetLinkWriteTables() { return m_oLinkTables; }
  // The feature serialization context of the feature-based entity being
  // written (null outside one).
  QmFeatureSerializationContext* GetFeatureContext() const { return m_pFeatureContext; }
  void SetFeatureContext(QmFeatureSerializationContext* context) { m_pFeatureContext = context; }
  // An owner whose linked items are written (file index: its external
  // file, -1 for this file); -1 when registered already.
  int32_t RegisterLinkOwner(QmPRCAllBase* owner, int32_t fileIndex) {
    return m_oLinkTables.RegisterLinkOwner(owner, fileIndex);
  }
  uint32_t AddLinkEntity(QmPRCAllBase* entity) { return m_oLinkTables.AddLinkEntity(entity); }
  int32_t GetWrittenEntityIndex(const QmPRCAllBase* entity) const { return m_oLinkTables.GetWrittenEntityIndex(entity); }
  // The identifier of the structure's plan record.
  const QmPRCIdentifier& GetSavedIdentifier() const { return m_oSavedIdentifier; }
  void SetSavedIdentifier(const QmPRCIdentifier& id) { m_oSavedIdentifier = id; }
  // The file structures (indexes in the root's list) that this one refers
  // to: its globals list their identifiers.
  std::vector<uint32_t>& GetReferencedFileStructures() { return m_aReferencedFileStructures; }

  // ---- nested write data -----------------------------------------------------------------
  // Creates (once) the write data used inside user-data blocks: a copy of
  // the options, the same parent and the same file structure.
  QmSerializationHelper* MakeNestedWriteData();
  QmSerializationHelper* GetNestedWriteData() const { return m_pNested; }
  // The data whose user-data blocks this one serves (null when it is not
  // such a nested data).
  QmSerializationHelper* GetSubContextOwner() const { return m_pSubContextOwner; }

  std::vector<UncompressedFile>& GetUncompressedFiles() { return m_aUncompressedFiles; }

  // The schema written with this file structure: the descriptions the
  // entities add while they are prepared, and the version their content
  // needs (7094 after Reset).
  QmgSchema& GetSchema() { return m_oSchema; }

  // The graphics tables of this file structure: registrations of the
  // pre-pass, then the written tables. WriteGraphicsTables builds them when
  // that is not done yet, appends the pictures' bytes to the uncompressed
  // files and writes the tables.
  QmFileGraphicsTables& GetGraphicsTables() { return m_oGraphicsTables; }
  bool WriteGraphicsTables(QmSerialization& writer);
  // When the file structure is written: the minimal version for reading
  // of this data, its nested data and the root data rises to the
  // schema's required version where it is lower.
  void RaiseMinimalVersionToSchema();

  // 1 in the record of a model file server built around a model file.
  uint8_t m_ucServesModelFile = 0;
  // The file structure a served item belongs to: an index within the
  // root's file structures selects it (a writer bound to this data then
  // writes with that file structure's data), 0xFFFFFFFF clears it, any
  // other index changes nothing. -1 when none is selected.
  void SetCurrentFileStructureIndex(uint32_t index);
  int32_t GetCurrentFileStructureIndex() const { return m_iCurrentFileStructure; }
  // The write data of the selected file structure, else this one.
  QmSerializationHelper* GetCurrentFileStructureWriteData();
  // Set by writers that stream entities without a file layout.
  uint8_t m_ucStreamMode = 0;
  // 1 after Reset.
  uint8_t m_ucResetFlag = 1;
  // 1 when the model is written as one file structure whose tree section
  // is the model file data.
  uint8_t m_ucSingleStructure = 0;

  // ---- reference coordinate systems and the tree ----------------------------------
  // Appends a coordinate system that the table does not hold (true); its
  // position is its file position.
  bool RegisterCoordinateSystem(QmCoordinateSystem* coordinateSystem);
  // Its 0-based position, -1 when absent (or null).
  int32_t GetCoordinateSystemIndex(const QmCoordinateSystem* coordinateSystem) const;
  const std::vector<QmCstPtr<QmCoordinateSystem>>& GetCoordinateSystems() const { return m_aCoordinateSystems; }
  QmPRCTreeRecords& GetTreeRecords() { return m_oTreeRecords; }
  // The uncompressed file that holds the first picture of the graphics
  // tables (set when the tables are built).
  uint32_t m_uiFirstPictureFile = 0;

  // The topology contexts of this file structure (made on first use;
  // QmContextSerializationHelper.cpp).
  QmContextSerializationHelper& GetContextHelper();
  // The topology contexts of the native form (made on first use;
  // QmTopoContextTable.cpp).
  QmTopoContextTable& GetTopoContextTable();
  // The compression parameters that content is prepared with: below 6300
  // this data's own; from 6300 those of the part definition being prepared
  // or written (see QmPartCompressionScope) when one is current, else its
  // own.
  const QmCompressionParameters& GetCompressionParameters() const;
  QmCompressionParameters& GetCompressionParameters();
  QmCompressionParameters* GetCurrentPartCompressionParameters() const { return m_pPartCompression; }
  void SetCurrentPartCompressionParameters(QmCompressionParameters* parameters) { m_pPartCompression = parameters; }
  // The current scale of the compression parameters: 1.0, changed only for
  // the lifetime of a QmSerializationScaleGuard.
  double GetCurrentScale() const { return GetCompressionParameters().m_dCurrentScale; }
  void SetCurrentScale(double scale) { GetCompressionParameters().m_dCurrentScale = scale; }
  // The markup formatting tables (made on first use;
  // QmDimensionFormatTables.cpp, QmLeaderTextTables.cpp).
  QmDimensionFormatTables& GetDimensionFormatTables();
  QmLeaderTextTables& GetLeaderTextTables();
  // The sharing of generic feature type data (made on first use;
  // QmFeatureTypeDataContext.cpp).
  QmFeatureTypeDataContext& GetFeatureTypeDataContext();

  // The tessellation table of the file structure's tessellation section.
  QmTessellationSerializationHelper& GetTessellationTable() { return m_oTessellationTable; }

 private:
  QmPRCWriteOptions m_oOptions;
  int32_t m_iCurrentFileStructure = -1;
  std::vector<const QmMemoryManageableObject*> m_aTessellations;
  std::unordered_set<const QmMemoryManageableObject*> m_oRegisteredTessellations;
  std::set<uint16_t> m_oUnitIndexes;
  std::vector<UncompressedFile> m_aUncompressedFiles;
  QmFileStructureInfo m_oFileStructureInfo;
  QmPRCIdentifier m_oSavedIdentifier;
  std::vector<QmSerializationHelper*> m_aFileStructureWriteData;  // owned
  std::vector<uint32_t> m_aReferencedFileStructures;
  QmFileStructureIdentifierTable m_oIdentifierTable;
  QmSerializationHelper* m_pParent = nullptr;
  QmSerializationHelper* m_pNested = nullptr;  // owned
  QmSerializationHelper* m_pSubContextOwner = nullptr;
  QmgSchema m_oSchema;
  QmEntityRegistrationTable m_oRegistrationTable;
  QmLinkWriteTables m_oLinkTables;
  QmFeatureSerializationContext* m_pFeatureContext = nullptr;
  QmFileGraphicsTables m_oGraphicsTables;
  std::vector<QmCstPtr<QmCoordinateSystem>> m_aCoordinateSystems;
  QmPRCTreeRecords m_oTreeRecords;
  std::shared_ptr<QmContextSerializationHelper> m_pContextHelper;
  std::shared_ptr<QmTopoContextTable> m_pTopoContextTable;
  QmCompressionParameters m_oCompression;
  QmCompressionParameters* m_pPartCompression = nullptr;
  std::shared_ptr<QmDimensionFormatTables> m_pDimensionFormatTables;
  std::shared_ptr<QmLeaderTextTables> m_pLeaderTextTables;
  std::shared_ptr<QmFeatureTypeDataContext> m_pFeatureTypeDataContext;
  QmTessellationSerializationHelper m_oTessellationTable{QmTessellationSerializationHelper::kModeWriting};
};
