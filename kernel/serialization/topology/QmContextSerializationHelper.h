#pragma once
// QmContextSerializationHelper: the topology of one PRC file structure.
// Writing, the pre-pass registers every body it meets (AddBody); the
// geometry section then writes the registered contexts in registration
// order, each followed by its bodies, and the extra-geometry section the
// serial types of the bodies and the graphics of the contexts' faces. An
// item written elsewhere refers to its body by two 1-based numbers, the
// context's position and the body's position in its context (FindBody;
// (0, 0) for a body that was not registered).
//
// Reading, item readers record their body links (AddPendingLink, through
// the read data's LinkBody) before the geometry section is read; the
// geometry section reads the contexts and bodies and then gives every
// linked item its body. When the geometry is left unread the items
// receive empty bodies with the tolerances of the extra-geometry section.
//
// Every file write data and file read data owns one (GetContextHelper),
// its user-data sub-context another one for the bodies its blocks refer
// to. The current record is the one whose reference tables the topology
// readers and writers use: the record of the body registered last, or of
// the context being written or read.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmPRCAllBase.h"

class QmBody;
class QmContextSerialData;
class QmTopoContextSerialData;
class QmPRCAllBase;
class QmgObjectWithAdditionalData;
class QmTopoContext;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmContextSerializationHelper {
 public:
  struct PendingLink {
    uint32_t m_uiContextIndex = 0;
    uint32_t m_uiBodyIndex = 0;
    QmPRCAllBase* m_pItem = nullptr;
    // Set for an item nothing else may hold until the link is resolved.
    QmCstPtr<QmPRCAllBase> m_pKeep;
  };

  QmContextSerializationHelper() = default;
  QmContextSerializationHelper(const QmContextSerializationHelper&) = delete;
  QmContextSerializationHelper& operator=(const QmContextSerializationHelper&) = delete;
  virtual ~QmContextSerializationHelper();

  // ---- writing ---------------------------------------------------------------------------
  // Registers a body: its context gets a record on first sight (the
  // context's pre-pass runs then) and becomes current; the body enters it.
  // 1, or 0 (traced) for a null body or a body without context.
  uint32_t AddBody(QmSerialization& writer, QmBody* body, double sharedScale, double bodyScale);
  // Both numbers 1-based. 0; ~0 with both 0 when the body's context is not
  // registered (a registered context with an unknown body gives body 0).
  uint32_t FindBody(const QmBody* body, uint32_t& contextIndex, uint32_t& bodyIndex) const;
  // The geometry section's data: the context count, then per context its
  // record and bodies. Returns 1.
  uint32_t SerializeGeometry(QmSerialization& writer);
  // The extra-geometry section's data: per context the serial types of its
  // bodies and its face graphics. Write the geometry first. Returns 1.
  uint32_t SerializeExtraGeometry(QmSerialization& writer);
  // Writes one context alone (the swap files of the out-of-core store):
  // a count 1, then the context with its bodies. Returns 1.
  uint32_t SerializeSingleContext(QmSerialization& writer, QmTopoContext& context);
  // The faces of the registered contexts.
  uint32_t GetFaceCount() const;

  // ---- reading ---------------------------------------------------------------------------
  void AddPendingLink(uint32_t contextIndex, uint32_t bodyIndex, QmPRCAllBase* item);
  // The same, the link holding the item (one reference) until it is gone.
  void AddHeldPendingLink(uint32_t contextIndex, uint32_t bodyIndex, QmPRCAllBase* item);
  const std::vector<PendingLink>& GetPendingLinks() const { return m_aPendingLinks; }
  bool AreLinksResolved() const { return m_bLinksResolved; }
  // Takes over, once, the body links that the item readers recorded in the
  // read data (QmDeserializationHelper::LinkBody).
  void ImportBodyLinks(QmDeserialization& reader);
  // The twins of the section writers; non-zero on success. Both import
  // the read data's body links first.
  int DeserializeGeometry(QmDeserialization& reader);
  int DeserializeExtraGeometry(QmDeserialization& reader);
  // Reads what SerializeSingleContext wrote into a registry without
  // records; 0 when records exist already.
  int DeserializeSingleContext(QmDeserialization& reader);
  // True unless a linked item needs its body to be shown (a representation
  // item with neither a computed nor a stored tessellation).
  bool CanDeferGeometry() const;
  // Sorts the pending links by context, then body index; 0 when a link
  // names context 0 or a context beyond the count.
  int PrepareLinks(uint32_t contextCount);
  // Gives each pending item its body (mode 0). The first failure stops.
  int ResolvePendingLinks(QmDeserialization& reader);
  // mode 0: items whose body is absent stay without; mode 1: the record
  // makes an empty body for the item.
  int LinkItemToBody(QmDeserialization& reader, uint32_t contextIndex, uint32_t bodyIndex, QmPRCAllBase* item,
                     int mode);
  // With the geometry left unread: every pending item gets an (empty) body
  // and the tolerance of its body's serial type as additional data of kind
  // 110. Nothing once the links are resolved.
  int ApplyDeferredTolerances(QmDeserialization& reader);

  // The body of the 1-based numbers, null when absent.
  QmBody* GetBody(uint32_t contextIndex, uint32_t bodyIndex) const;

  // ---- records -----------------------------------------------------------------------------
  uint32_t GetRecordCount() const { return static_cast<uint32_t>(m_aRecords.size()); }
  // The record of a 0-based position, null outside.
  QmContextSerialData* GetRecord(uint32_t position) const;
  QmContextSerialData* GetCurrentRecord() const { return m_pCurrent; }
  void SetCurrentRecord(QmContextSerialData* record) { m_pCurrent = record; }
  // The current record's context, or null.
  QmTopoContext* GetCurrentContext() const;
  // The only record, null unless there is exactly one.
  QmContextSerialData* GetSingleRecord() const;
  // Hands the only record over to the caller (counted, count 1), null
  // unless there is exactly one.
  QmContextSerialData* TakeSingleRecord();
  // Deletes the records, the map and the pending links.
  void Clear();

  // The unit of the native form being written or read (not owned), or
  // null.
  QmTopoContextSerialData* GetCurrentUnit() const { return m_pCurrentUnit; }
  void SetCurrentUnit(QmTopoContextSerialData* unit) { m_pCurrentUnit = unit; }

  // ---- reference tables of the current record (none: new 0, 0, null) ---------------------
  uint32_t GetOrAddReferenceIndexA(QmgObjectWithAdditionalData* entity, bool& isNew);
  uint32_t GetOrAddReferenceIndexB(QmgObjectWithAdditionalData* entity, bool& isNew);
  uint32_t GetOrAddReferenceIndexC(QmgObjectWithAdditionalData* entity, bool& isNew);
  uint32_t FindReferenceIndex(const QmgObjectWithAdditionalData* entity) const;
  virtual QmgObjectWithAdditionalData* GetReferenceA(uint32_t index) const;
  virtual QmgObjectWithAdditionalData* GetReferenceC(uint32_t index) const;
  virtual QmgObjectWithAdditionalData* GetReferenceB(uint32_t index) const;
  virtual uint32_t AddReferenceA(QmgObjectWithAdditionalData* entity, uint32_t index);
  virtual uint32_t AddReferenceC(QmgObjectWithAdditionalData* entity, uint32_t index);
  virtual uint32_t AddReferenceB(QmgObjectWithAdditionalData* entity, uint32_t index);

 private:
  std::unordered_map<const QmTopoContext*, uint32_t> m_oContextMap;  // 1-based position
  std::vector<QmContextSerialData*> m_aRecords;                      // counted
  QmContextSerialData* m_pCurrent = nullptr;
  std::vector<PendingLink> m_aPendingLinks;
  bool m_bLinksResolved = false;
  bool m_bLinksImported = false;
  QmTopoContextSerialData* m_pCurrentUnit = nullptr;
};
