/*
 * Keeps one record per topology context for a native stream and finds bodies again by context
 * index and body index. When writing, RegisterBody makes or finds the context's record and makes
 * it current, RegisterGeometry adds to that current record, and Write sends the records out in
 * index order. When reading, Read rebuilds them in the same order, so the index pairs stored by
 * other entities still fit. The context map and the record list share one numbering, so a slot is
 * emptied but not removed before Clear, because removal would shift the later indexes.
 */
#include "serialization/topology/QmTopoContextTable.h"

#include <memory>
#include <new>

#include "base/QmStrongAssertFailed.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/topology/QmTopoContextSerialData.h"
#include "topology/QmBody.h"
#include "topology/QmTopoContext.h"

namespace {

constexpr const char16_t* kSource = u"serialization/topocontexttable";
constexpr uint32_t kBodyTypeId = 1000020;
constexpr uint32_t kContextDataVersion = 5272;
constexpr uint32_t kPRCFormVersion = 6300;

// The kind test is what makes the static_cast valid. Null and entities of another kind both give
// null, so callers need one check.
const QmBody* AsBody(const QmPRCAllBase* entity) {
  if (entity == nullptr || !entity->IsKindOf(kBodyTypeId)) return nullptr;
  return static_cast<const QmBody*>(entity);
}

}  // namespace

QmTopoContextTable& QmSerializationHelper::GetTopoContextTable() {
  // The table is made on first request, so a helper that is never asked for it holds none.
  if (!m_pTopoContextTable) m_pTopoContextTable = std::make_shared<QmTopoContextTable>();
  return *m_pTopoContextTable;
}

QmTopoContextTable& QmDeserializationHelper::GetTopoContextTable() {
  if (!m_pTopoContextTable) m_pTopoContextTable = std::make_shared<QmTopoContextTable>();
  return *m_pTopoContextTable;
}

QmTopoContextTable::~QmTopoContextTable() { Clear(); }

uint32_t QmTopoContextTable::RegisterBody(QmPRCAllBase* entity, double sharedScale, double bodyScale) {
  const QmBody* body = AsBody(entity);
  if (body == nullptr || body->GetTopoContext() == nullptr) return 0;
  QmTopoContext* context = body->GetTopoContext();
  const auto found = m_oContextIndexes.find(context);
  bool first = false;
  // DeleteRecords empties a slot but leaves the context in the map, so the slot is tested too.
  // Such a context gets a new record at the end: if its slot 2 was deleted in a table of five, the
  // map entry changes from 2 to 5.
  if (found != m_oContextIndexes.end() && m_aRecords[found->second] != nullptr) {
    m_pCurrent = m_aRecords[found->second];
  } else {
    first = true;
    // The unique_ptr owns the record until the list holds it, so an exception from the insertions
    // in between frees it.
    auto record = std::make_unique<QmTopoContextSerialData>(1, context);
    m_oContextIndexes[context] = static_cast<uint32_t>(m_aRecords.size());
    m_aRecords.push_back(record.get());
    m_pCurrent = record.release();
  }
  m_pCurrent->AddEntity(const_cast<QmBody*>(body), first, true, sharedScale, bodyScale);
  return 1;
}

uint32_t QmTopoContextTable::RegisterGeometry(QmgObjectWithAdditionalData* geometry) {
  // The current record is the one the last RegisterBody chose, so geometry has to be registered
  // after a body of its context and before a body of another one.
  if (m_pCurrent == nullptr || geometry == nullptr) return 0;
  m_pCurrent->AddEntity(geometry, false, true, 1.0, 1.0);
  return 1;
}

void QmTopoContextTable::FindBody(const QmPRCAllBase* entity, int32_t& contextIndex, int32_t& bodyIndex) const {
  contextIndex = -1;
  bodyIndex = -1;
  const QmBody* body = AsBody(entity);
  if (body == nullptr || body->GetTopoContext() == nullptr) return;
  const auto found = m_oContextIndexes.find(body->GetTopoContext());
  if (found == m_oContextIndexes.end() || m_aRecords[found->second] == nullptr) return;
  contextIndex = static_cast<int32_t>(found->second);
  bodyIndex = m_aRecords[found->second]->GetBodyIndex(body);
}

QmBody* QmTopoContextTable::GetBody(uint32_t contextIndex, uint32_t bodyIndex) const {
  const QmTopoContextSerialData* record = GetRecord(contextIndex);
  return record != nullptr ? record->GetBody(bodyIndex) : nullptr;
}

uint32_t QmTopoContextTable::CountBodies() const {
  uint32_t count = 0;
  for (const QmTopoContextSerialData* record : m_aRecords)
    if (record != nullptr) count += record->GetBodyCount();
  return count;
}

QmTopoContextSerialData* QmTopoContextTable::GetRecord(uint32_t index) const {
  return index < m_aRecords.size() ? m_aRecords[index] : nullptr;
}

void QmTopoContextTable::DeleteRecords(const std::vector<uint32_t>& indexes) {
  for (uint32_t index : indexes)
    if (index >= m_aRecords.size()) ThrowStrongAssertFailed();
  for (uint32_t index : indexes) {
    QmTopoContextSerialData*& slot = m_aRecords[index];
    // An index given twice finds its slot already empty the second time, which prevents a double
    // delete.
    if (slot == nullptr) continue;
    // The current pointer does not own its record and would dangle after the delete.
    if (m_pCurrent == slot) m_pCurrent = nullptr;
    delete slot;
    slot = nullptr;
  }
}

void QmTopoContextTable::Clear() {
  for (QmTopoContextSerialData*& record : m_aRecords) delete record;
  m_aRecords.clear();
  m_oContextIndexes.clear();
  m_pCurrent = nullptr;
}

uint32_t QmTopoContextTable::Write(QmSerialization& writer) {
  writer.WriteUnsignedInteger(static_cast<uint32_t>(m_aRecords.size()));
  for (QmTopoContextSerialData* record : m_aRecords) {
    if (record == nullptr) continue;
    // Current during Serialize so that code called from there can reach the record through
    // GetCurrentRecord. It is cleared before the result is tested, so a failure does not leave it
    // set.
    m_pCurrent = record;
    const uint32_t written = record->Serialize(writer);
    m_pCurrent = nullptr;
    if (written == 0 || writer.IsCancelledOrFailed()) return 0;
  }
  if (writer.GetVersion() < kContextDataVersion || !writer.IsUncompressedCurrentVersionWrite()) return 1;
  // The record of a context kept on disk says so; its data follows here.
  for (QmTopoContextSerialData* record : m_aRecords) {
    QmTopoContext* context = record != nullptr ? record->GetContext() : nullptr;
    if (context == nullptr || context->IsCompressed() || context->IsInMemory()) continue;
    if (context->ReadFromSwapFile(writer) != 1) return 0;
  }
  return 1;
}

int QmTopoContextTable::Read(QmDeserialization& reader) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return QmStreamFailure(reader, kSource, __LINE__);
  // One record at a time: a count beyond the stream ends with the stream.
  for (uint32_t i = 0; i < count; ++i) {
    QmTopoContextSerialData* record = nullptr;
    try {
      record = new QmTopoContextSerialData(0, nullptr);
    } catch (const std::bad_alloc&) {
      return QmStreamFailure(reader, kSource, __LINE__, kQmgStreamNoMemory);
    }
    // The list takes the record before its content is read. If Deserialize fails, the partly read
    // record is still owned and Clear frees it.
    m_aRecords.push_back(record);
    m_pCurrent = record;
    const int read = record->Deserialize(reader);
    m_pCurrent = nullptr;
    if (!read) return QmStreamFailure(reader, kSource, __LINE__);
    // The loop counter serves as the slot index, which holds when the table is empty at the start
    // of Read.
    if (QmTopoContext* context = record->GetContext()) m_oContextIndexes[context] = i;
  }
  if (reader.GetVersion() < kContextDataVersion) return 1;
  // A context read from a stream of the older form is held in the current
  // form from now on: it is marked modified so that it is written anew.
  if (QmKGeomGetCurrentPRCVersion() >= kPRCFormVersion && reader.GetVersion() < kPRCFormVersion) {
    // Reached for streams from 5272 up to 6299, since older ones have returned above. With a
    // current version of 6300, a stream of 6200 has its uncompressed contexts marked, and one of
    // 6300 does not.
    for (QmTopoContextSerialData* record : m_aRecords) {
      QmTopoContext* context = record != nullptr ? record->GetContext() : nullptr;
      if (context == nullptr || context->IsCompressed()) continue;
      context->SetModified(true);
    }
  }
  return 1;
}
