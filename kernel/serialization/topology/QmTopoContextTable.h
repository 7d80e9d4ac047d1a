#pragma once
// QmTopoContextTable: the topology contexts of a native stream. Bodies are
// not written where they are used: each topology context is written once,
// with the bodies registered for it, as one QmTopoContextSerialData record
// of this table, and the entities that use a body (legacy pure B-reps,
// references on topology items) store the pair (context index, body index),
// both 0-based. Every file write data and file read data holds one
// (GetTopoContextTable).
//
// Stream layout: the record count (unsigned), then each record. Contexts
// that the record marks as kept on disk (only uncompressed writes at the
// library's current version, from version 5272) follow with their swap
// data; the native records of streams below 6300 always hold their
// contexts in memory, so nothing follows them.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/QmKernelExport.h"

class QmBody;
class QmPRCAllBase;
class QmgObjectWithAdditionalData;
class QmTopoContext;
class QmTopoContextSerialData;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmTopoContextTable {
 public:
  QmTopoContextTable() = default;
  QmTopoContextTable(const QmTopoContextTable&) = delete;
  QmTopoContextTable& operator=(const QmTopoContextTable&) = delete;
  ~QmTopoContextTable();

  // ---- writing ------------------------------------------------------------------------
  // A body (type id 1000020) with a topology context: the context's record
  // (made in writing mode on first sight, entered under the next index)
  // becomes current and takes the body into its first set with the two
  // scale factors (QmTopoContextSerialData::AddEntity). 1; 0 for anything
  // else.
  uint32_t RegisterBody(QmPRCAllBase* entity, double sharedScale = 1.0, double bodyScale = 1.0);
  // A surface or curve that items of the current record's context use
  // directly enters the current record's geometry sets. 1; 0 without a
  // current record.
  uint32_t RegisterGeometry(QmgObjectWithAdditionalData* geometry);
  // The pair of a registered body; both -1 for an entity that is not a
  // body, a body without context or a context not in the table (a known
  // context with an unknown body gives its index and -1).
  void FindBody(const QmPRCAllBase* entity, int32_t& contextIndex, int32_t& bodyIndex) const;

  // ---- both sides ---------------------------------------------------------------------
  // The body of the pair (not counted), null when the context index is out
  // of range, its slot is empty or the body index beyond its bodies.
  QmBody* GetBody(uint32_t contextIndex, uint32_t bodyIndex) const;
  // The bodies of all records.
  uint32_t CountBodies() const;
  uint32_t GetRecordCount() const { return static_cast<uint32_t>(m_aRecords.size()); }
  // Null outside the table or for a deleted slot.
  QmTopoContextSerialData* GetRecord(uint32_t index) const;
  // The record being registered, written or read, else null.
  QmTopoContextSerialData* GetCurrentRecord() const { return m_pCurrent; }
  // Deletes the records of the indexes and leaves their slots empty (the
  // indexes of the others stay). An index outside the table is a broken
  // invariant (QmStrongAssertFailed), checked before anything is deleted.
  void DeleteRecords(const std::vector<uint32_t>& indexes);
  // Deletes every record and forgets the contexts.
  void Clear();

  // ---- stream ---------------------------------------------------------------------------
  // The count and the records (empty slots passed over; a written table has
  // none), then the swap data of contexts kept on disk. 1, or 0 when the
  // writer stopped or failed.
  uint32_t Write(QmSerialization& writer);
  // The twin: the records read before a failure stay. 1, or 0 with the
  // stream error set (1 when none was set).
  int Read(QmDeserialization& reader);

 private:
  std::unordered_map<const QmTopoContext*, uint32_t> m_oContextIndexes;
  std::vector<QmTopoContextSerialData*> m_aRecords;  // owned; null: deleted slot
  QmTopoContextSerialData* m_pCurrent = nullptr;
};
