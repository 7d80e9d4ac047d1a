#pragma once
// QmDeserializationHelper: the read data of one PRC file or file
// structure, the twin of QmSerializationHelper. This form holds the
// options and versions found in the header, the four read flags, the
// index of the file structure, the file-structure information, the child
// read data of a 6300 file (owned by the root) with their identifier table,
// the uncompressed files that follow the file header, the referenced files
// of an older file and the nested read data used inside user-data blocks.
// The registries through which references resolve come with the reading
// of the entities.
//
// A model-file server marks its record as serving another model file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/QmKernelExport.h"
#include "serialization/markup/QmSectionState.h"
#include "qmkgeom/QmgSchema.h"
#include "serialization/stream/QmEntityRegistrationTable.h"
#include "serialization/graphics/QmFileIndexMaps.h"
#include "serialization/stream/QmFileStructureIdentifierTable.h"
#include "serialization/stream/QmLinkTargetTables.h"
#include "serialization/stream/QmFileStructureInfo.h"
#include "serialization/prc/QmPRCIdentifier.h"
#include "serialization/prc/QmPRCTreeRecords.h"
#include "serialization/prc/QmPRCWriteOptions.h"
#include "serialization/tessellation/QmTessellationSerializationHelper.h"

class QmDeserialization;
class QmCoordinateSystem;
class QmRepresentationItem;
class QmContextSerializationHelper;
class QmDelayedItem;
class QmTopoContextTable;
class QmDimensionFormatTables;
class QmLeaderTextTables;
class QmFeatureTypeDataContext;
class QmExternalFileTable;
class QmProductMarkupSerializationHelper;
class QmProductOccurrenceToSerialize;
class QmFeatureSerializationContext;

// The sections being written or read are its QmSectionState
// (QmSerializationSectionGuard, QmDeserializationSectionGuard).
class QM_KERNEL_API QmDeserializationHelper : public QmSectionState {
 public:
  struct UncompressedFile {
    std::vector<uint8_t> m_aBytes;
    bool m_bFlag = false;
    // The pictures read so far that took a copy of the bytes.
    uint32_t m_uiPictureCount = 0;
  };
  // Read flags: the first is returned by the reader's read-parameter
  // byte; the second tells that the file was written by another
  // application; the third is set by the PRC load; the fourth renames read
  // entities after their references.
  static constexpr int kFlagReadParameter = 0;
  static constexpr int kFlagForeignFile = 1;
  static constexpr int kFlagThird = 2;
  static constexpr int kFlagRenameEntities = 3;

  // Read flags (0, 1, 1, 0), file-structure index -1.
  QmDeserializationHelper();
  // The same with version, minimal version and kernel version set.
  explicit QmDeserializationHelper(uint32_t version);
  QmDeserializationHelper(const QmDeserializationHelper&) = delete;
  QmDeserializationHelper& operator=(const QmDeserializationHelper&) = delete;
  virtual ~QmDeserializationHelper();

  void Reset();

  QmPRCWriteOptions& GetOptions() { return m_oOptions; }
  const QmPRCWriteOptions& GetOptions() const { return m_oOptions; }
  uint32_t GetVersion() const { return m_oOptions.m_uiVersion; }
  uint32_t GetMinimalVersion() const { return m_oOptions.m_uiMinimalVersion; }
  uint32_t GetKernelVersion() const { return m_oOptions.m_uiKernelVersion; }

  uint8_t GetReadFlag(int which) const { return m_aucReadFlags[which]; }
  void SetReadFlag(int which, uint8_t value) { m_aucReadFlags[which] = value; }
  bool IsForeignFile() const { return m_aucReadFlags[kFlagForeignFile] != 0; }

  int32_t GetFileStructureIndex() const { return m_iFileStructureIndex; }
  void SetFileStructureIndex(int32_t index) { m_iFileStructureIndex = index; }
  QmFileStructureInfo& GetFileStructureInfo() { return m_oFileStructureInfo; }

  // ---- file structures of a 6300 file ---------------------------------------------------
  QmDeserializationHelper* GetParent() const { return m_pParent; }
  QmDeserializationHelper* GetRoot();
  // A new child read data (copy of the options and flags, this one's root
  // as parent), appended to the root's list, which owns it.
  QmDeserializationHelper* MakeFileStructureReadData();
  QmDeserializationHelper* GetFileStructureReadData(uint32_t index);
  uint32_t GetFileStructureCount();
  // Drops the child read data of the root (their entities with them).
  void ClearFileStructureReadData();
  QmFileStructureIdentifierTable& GetIdentifierTable() { return GetRoot()->m_oIdentifierTable; }
  int32_t FindFileStructureIndex(const QmPRCIdentifier& id);

  // ---- nested read data ----------------------------------------------------------------------
  // Creates (once) the read data used inside user-data blocks: a copy of
  // the options, the same file structure, the same third read flag and
  // parent, and a copy of the uncompressed files.
  QmDeserializationHelper* MakeNestedReadData();
  QmDeserializationHelper* GetNestedReadData() const { return m_pNested; }
  // The data whose user-data blocks this one serves (null when it is not
  // such a nested data).
  QmDeserializationHelper* GetSubContextOwner() const { return m_pSubContextOwner; }
  // Whether this is the read data of a user-data block.
  bool IsUserDataSubContext() const { return m_bSubContext; }

  std::vector<UncompressedFile>& GetUncompressedFiles() { return m_aUncompressedFiles; }
  // The bytes copied so far for pictures that name a file an earlier
  // picture named already (QmTextureStream bounds them).
  uint64_t m_uiSharedPictureBytes = 0;

  // File index -> session index of the graphics read for this file
  // structure; ReadGraphicsTables reads the tables into the session (the
  // pictures' bytes from the uncompressed files) and fills the maps.
  QmFileIndexMaps& GetIndexMaps() { return m_oIndexMaps; }
  // The session's unit index of each rank of the file structure's unit
  // table, read with the globals. Attribute values take their units from
  // the nested data's map when the data has nested data, else its own.
  std::vector<uint16_t>& GetUnitMap() { return m_aUnitMap; }
  std::vector<uint16_t>& GetAttributeUnitMap() { return m_pNested != nullptr ? m_pNested->m_aUnitMap : m_aUnitMap; }
  bool ReadGraphicsTables(QmDeserialization& reader);

  // ---- entities read -------------------------------------------------------------------
  QmEntityRegistrationTable& GetRegistrationTable() { return m_oRegistrationTable; }
  // The identifier an entity has before it is given one, by this data's
  // version.
  uint32_t GetDefaultUniqueId() const { return QmDefaultPRCUniqueId(GetVersion()); }
  // Enters a read entity under its type and identifier. 1 and nothing
  // entered without nested read data; 0 for an entity whose identifier is
  // still the default; else 1. With the fourth read flag set, an entity
  // the table takes is renamed NameOfReference.
  int EnterReadEntity(QmPRCAllBase* entity);
  // The entity's name, a dot and the text of its reference in this data
  // (ReferenceText); empty for a null entity or one whose identifier is
  // still the default.
  std::u16string NameOfReference(const QmPRCAllBase* entity) const;
  // NameOfReference in the read data that holds the entity
  // (FindReadDataOfEntity); empty when none does.
  std::u16string NameOfEntityReference(QmPRCAllBase* entity);
  // A reference as text: the file-structure identifier as 32 hexadecimal
  // digits (word 0 first), then ":" and the PRC type, then ":" and the
  // identifier, both in decimal.
  static std::u16string ReferenceText(const QmPRCIdentifier& fileStructure, uint32_t type, uint32_t id);
  // The new entity takes the old one's place: first in the target list
  // when read entities enter it, then in the registration table (same
  // type and identifier): 0 when it did, -1 otherwise.
  int32_t RegisterReadEntity(QmPRCAllBase* newEntity, QmPRCAllBase* oldEntity);
  // The entity a reference names: in the read data of the reference's
  // file structure (this one, or the root's child of its index), by type
  // and identifier; when absent there, a data with nested read data gives
  // null and any other asks its parent. Null for the default identifier
  // -1 and for an unknown file structure.
  QmPRCAllBase* FindEntityByReference(const QmPRCEntityReference& reference);
  // This data when its table holds the entity under its type and
  // identifier, else the first other file structure of the root that
  // does, else null.
  QmDeserializationHelper* FindReadDataOfEntity(QmPRCAllBase* entity);

  // ---- targets of linked items -------------------------------------------------------
  QmLinkReadTables& GetLinkReadTables() { return m_oLinkTables; }
  // The feature serialization context of the feature-based entity being
  // read (null outside one).
  QmFeatureSerializationContext* GetFeatureContext() const { return m_pFeatureContext; }
  void SetFeatureContext(QmFeatureSerializationContext* context) { m_pFeatureContext = context; }
  // Enters the entity in the target list when it is of a kind that can be
  // a target at this data's version (IsLinkTargetKind). Returns 0.
  int RegisterLinkTarget(QmPRCAllBase* entity);
  void AddLinkOwner(QmPRCAllBase* owner) { m_oLinkTables.AddLinkOwner(owner); }

  // The schema read from this file structure's schema section; the
  // reader skips through it the content of types it reads only in part.
  QmgSchema& GetSchema() { return m_oSchema; }

  // Whether the header and file-structure table of a 6300 file were read
  // into this data (they are read once).
  bool m_bModelFileHeaderRead = false;
  // Where the model file's data starts and where the file ends, as the
  // header gives them (6300 files).
  uint32_t m_uiModelFileStart = 0;
  uint32_t m_uiEndOfFile = 0;

  // 1 in the record of a model file server built around a model file.
  uint8_t m_ucServesModelFile = 0;

  // ---- the model-file server's client --------------------------------------------------
  // The file structure whose tables a client body's content refers to:
  // an index within the file structures selects it, 0xFFFFFFFF clears it,
  // any other index changes nothing. -1 when none is selected.
  void SetCurrentFileStructureIndex(uint32_t index);
  int32_t GetCurrentFileStructureIndex() const { return m_iCurrentFileStructure; }
  // The read data of the selected file structure, else this one.
  QmDeserializationHelper* GetCurrentFileStructureReadData();
  // The delayed items of the client bodies read: the table grows to hold
  // the index and the item (owned) replaces the one there. 0; 200 (the
  // item deleted) for a null item or an index beyond kMaxDelayedItems.
  static constexpr uint32_t kMaxDelayedItems = 1u << 20;
  uint32_t RegisterDelayedItem(uint32_t index, QmDelayedItem* item);
  uint32_t GetDelayedItemCount() const { return static_cast<uint32_t>(m_aDelayedItems.size()); }
  // The item at the index, null outside the table or where none was set.
  QmDelayedItem* GetDelayedItem(uint32_t index) const;
  // The geometry section that a read at loading level 2 or more passed
  // over (QmDeferredGeometry), kept apart from the client bodies' table so
  // that neither replaces the other; null when none. Set takes the item
  // (owned) and replaces the one held.
  QmDelayedItem* GetDeferredGeometry() const { return m_pDeferredGeometry.get(); }
  void SetDeferredGeometry(QmDelayedItem* item);
  // 1 when the caller reads a file written as one file structure.
  uint8_t m_ucSingleStructure = 0;

  // ---- links of the representation items read ---------------------------------------
  // An item that refers to a body of the file structure's topology
  // (context index and body index, 1-based) or to a tessellation of its
  // tessellation table (1-based): recorded while the tree is read, resolved
  // by the topology and tessellation sections.
  struct BodyLink {
    uint32_t m_uiContext = 0;
    uint32_t m_uiBody = 0;
    QmCstPtr<QmRepresentationItem> m_pItem;
  };
  struct TessellationLink {
    uint32_t m_uiIndex = 0;
    QmCstPtr<QmRepresentationItem> m_pItem;
  };
  void LinkBody(uint32_t context, uint32_t body, QmRepresentationItem* item);
  void LinkTessellation(uint32_t index, QmRepresentationItem* item);
  std::vector<BodyLink>& GetBodyLinks() { return m_aBodyLinks; }
  std::vector<TessellationLink>& GetTessellationLinks() { return m_aTessellationLinks; }

  // Entity references whose target was named before it was read: resolved
  // once the file structure is read (ResolvePendingTargets).
  struct PendingTarget {
    QmCstPtr<QmPRCAllBase> m_pReference;
    QmPRCEntityReference m_oTarget;
    // The target is the occurrence of an extended entity reference (kept
    // only when it is a product occurrence), not its entity.
    bool m_bOccurrence = false;
    // The owner of the linked item, recorded as a cyclic-reference father
    // of the target once it is found (none: nothing recorded).
    QmCstPtr<QmPRCAllBase> m_pFather;
  };
  std::vector<PendingTarget>& GetPendingTargets() { return m_aPendingTargets; }

  // Entities read that no other entity may hold (yet), which references
  // read later may still name: held (one reference each) until this read
  // data goes, so that such a reference never finds a freed entity.
  void HoldReadEntity(QmPRCAllBase* entity) {
    if (entity != nullptr) m_aHeldEntities.emplace_back(entity);
  }

  // The reference coordinate systems of the globals section, by file
  // position (counted here; items keep them as their placement).
  std::vector<QmCstPtr<QmCoordinateSystem>>& GetCoordinateSystems() { return m_aCoordinateSystems; }
  // The tree section's part definitions, occurrences and their records.
  QmPRCTreeRecords& GetTreeRecords() { return m_oTreeRecords; }
  // Sections passed over because their content's reader is not there
  // (their codes, in reading order; kept in the root's data).
  std::vector<uint32_t>& GetUnreadSections() { return GetRoot()->m_aUnreadSections; }

  // The topology contexts of this file structure (made on first use;
  // QmContextSerializationHelper.cpp).
  QmContextSerializationHelper& GetContextHelper();
  // The topology contexts of the native form (made on first use;
  // QmTopoContextTable.cpp).
  QmTopoContextTable& GetTopoContextTable();
  // The markup formatting tables (made on first use;
  // QmDimensionFormatTables.cpp, QmLeaderTextTables.cpp).
  QmDimensionFormatTables& GetDimensionFormatTables();
  QmLeaderTextTables& GetLeaderTextTables();
  // The sharing of generic feature type data (made on first use;
  // QmFeatureTypeDataContext.cpp).
  QmFeatureTypeDataContext& GetFeatureTypeDataContext();
  // The files a stream below 6300 refers to (made on first use;
  // QmExternalFileTable.cpp).
  QmExternalFileTable& GetExternalFileTable();

  // The tessellation table of the file structure's tessellation section,
  // and whether tessellations keep their PRC form when they are attached
  // (else they are converted to their stored form).
  QmTessellationSerializationHelper& GetTessellationTable() { return m_oTessellationTable; }
  bool m_bKeepPRCTessellationForm = false;

 private:
  QmPRCWriteOptions m_oOptions;
  uint8_t m_aucReadFlags[4] = {0, 1, 1, 0};
  int32_t m_iFileStructureIndex = -1;
  int32_t m_iCurrentFileStructure = -1;
  std::vector<std::unique_ptr<QmDelayedItem>> m_aDelayedItems;
  std::unique_ptr<QmDelayedItem> m_pDeferredGeometry;
  std::vector<UncompressedFile> m_aUncompressedFiles;
  QmFileIndexMaps m_oIndexMaps;
  QmFileStructureInfo m_oFileStructureInfo;
  std::vector<QmDeserializationHelper*> m_aFileStructureReadData;  // owned
  QmFileStructureIdentifierTable m_oIdentifierTable;
  QmDeserializationHelper* m_pParent = nullptr;
  QmDeserializationHelper* m_pNested = nullptr;  // owned
  QmDeserializationHelper* m_pSubContextOwner = nullptr;
  QmgSchema m_oSchema;
  QmEntityRegistrationTable m_oRegistrationTable;
  QmLinkReadTables m_oLinkTables;
  QmFeatureSerializationContext* m_pFeatureContext = nullptr;
  std::vector<BodyLink> m_aBodyLinks;
  std::vector<TessellationLink> m_aTessellationLinks;
  std::vector<QmCstPtr<QmCoordinateSystem>> m_aCoordinateSystems;
  QmPRCTreeRecords m_oTreeRecords;
  std::vector<uint32_t> m_aUnreadSections;
  std::vector<uint16_t> m_aUnitMap;
  std::vector<PendingTarget> m_aPendingTargets;
  std::vector<QmCstPtr<QmPRCAllBase>> m_aHeldEntities;
  bool m_bSubContext = false;
  std::shared_ptr<QmContextSerializationHelper> m_pContextHelper;
  std::shared_ptr<QmTopoContextTable> m_pTopoContextTable;
  std::shared_ptr<QmDimensionFormatTables> m_pDimensionFormatTables;
  std::shared_ptr<QmLeaderTextTables> m_pLeaderTextTables;
  std::shared_ptr<QmFeatureTypeDataContext> m_pFeatureTypeDataContext;
  std::shared_ptr<QmExternalFileTable> m_pExternalFileTable;
  QmTessellationSerializationHelper m_oTessellationTable{QmTessellationSerializationHelper::kModeReading};
};
