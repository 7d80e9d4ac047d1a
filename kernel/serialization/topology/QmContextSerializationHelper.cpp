/*
 * Moves the topological contexts of a model to and from a stream and joins items to bodies through
 * pairs of 1-based numbers. When writing, AddBody builds the record list and the context map, and
 * the section writers then walk that list in order. When reading, links are collected first,
 * records are filled by position, and the links are then either resolved against real bodies or
 * given empty bodies and tolerances. Both directions share m_pCurrent: the section loops set it
 * around the work on each record, and the reference table methods at the end forward to it.
 */
#include "serialization/topology/QmContextSerializationHelper.h"

#include <algorithm>
#include <new>

#include "core/QmTopoContextMemoryGuard.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "readers/QmReadLogManager.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmOldPureBrep.h"
#include "representation/QmOldSolidModel.h"
#include "representation/QmOldSurfaceModel.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "serialization/topology/QmContextSerialData.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/topology/QmTopologyPRC.h"
#include "topology/QmBody.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "topology/QmSingleWireBody.h"
#include "topology/QmTopoContext.h"

namespace {

constexpr const char16_t* kSource = u"serialization/qmcontextserializationhelper";
// Additional-data kind of an item's body tolerance when the geometry was
// left unread.
constexpr uint32_t kToleranceKind = 110;

// Always returns 0, the failure value of the reading methods, so that a caller can trace, flag the
// reader and leave in a single return statement.
int Fail(QmgDeserialization& reader, int line) {
  QmKGeomTraceError(0xFFFFFFFFu, kSource, line, 0);
  reader.SetErrorOnce(1);
  return 0;
}
// A macro and not a plain call, because __LINE__ has to expand where the failure is found; inside
// Fail it would give the same line for every error.
#define QM_FAIL(reader) Fail(reader, __LINE__)

void ReleaseRecord(QmContextSerialData* record) {
  if (record != nullptr) QmgCountedObject::Release(record);
}

}  // namespace

// The helper is made on first use and then kept by the shared pointer, so later calls return the
// same object with its records and links.
QmContextSerializationHelper& QmSerializationHelper::GetContextHelper() {
  if (!m_pContextHelper) m_pContextHelper = std::make_shared<QmContextSerializationHelper>();
  return *m_pContextHelper;
}

QmContextSerializationHelper& QmDeserializationHelper::GetContextHelper() {
  if (!m_pContextHelper) m_pContextHelper = std::make_shared<QmContextSerializationHelper>();
  return *m_pContextHelper;
}

QmContextSerializationHelper::~QmContextSerializationHelper() { Clear(); }

// Records and map go together, since the map holds positions in the record list and would
// otherwise index into an empty vector. Resetting the two flags lets the next read import links
// again and apply deferred tolerances.
void QmContextSerializationHelper::Clear() {
  for (QmContextSerialData* record : m_aRecords) ReleaseRecord(record);
  m_aRecords.clear();
  m_oContextMap.clear();
  m_pCurrent = nullptr;
  m_aPendingLinks.clear();
  m_bLinksResolved = false;
  m_bLinksImported = false;
}

// Takes a 0-based position, unlike the context numbers in links and in FindBody: context number 3
// is GetRecord(2).
QmContextSerialData* QmContextSerializationHelper::GetRecord(uint32_t position) const {
  return position < m_aRecords.size() ? m_aRecords[position] : nullptr;
}

QmTopoContext* QmContextSerializationHelper::GetCurrentContext() const {
  return m_pCurrent != nullptr ? m_pCurrent->GetContext() : nullptr;
}

QmContextSerialData* QmContextSerializationHelper::GetSingleRecord() const {
  return m_aRecords.size() == 1 ? m_aRecords[0] : nullptr;
}

QmContextSerialData* QmContextSerializationHelper::TakeSingleRecord() {
  if (m_aRecords.size() != 1) return nullptr;
  QmContextSerialData* record = m_aRecords[0];
  // The list is emptied without a release, so the reference taken when the record was made passes
  // to the caller and a later Clear cannot drop it. The pending links and their flags stay as they
  // are.
  m_aRecords.clear();
  m_oContextMap.clear();
  m_pCurrent = nullptr;
  return record;
}

// ---- writing ---------------------------------------------------------------------------------

uint32_t QmContextSerializationHelper::AddBody(QmSerialization& writer, QmBody* body, double sharedScale,
                                               double bodyScale) {
  QmTopoContext* context = body != nullptr ? body->GetTopoContext() : nullptr;
  if (context == nullptr) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 0;
  }
  // A context seen before only becomes current again; Prepare is not run a second time. The stored
  // position is 1-based, hence the subtraction.
  if (auto found = m_oContextMap.find(context); found != m_oContextMap.end()) {
    m_pCurrent = m_aRecords[found->second - 1];
  } else {
    auto* record = new QmContextSerialData(1, context);
    // This is the registry's own reference, given back in Clear or passed on by TakeSingleRecord.
    record->AddReference();
    m_pCurrent = record;
    m_aRecords.push_back(record);
    // The size is taken after the push, which makes the position 1-based: the first context is
    // stored as 1 and found at m_aRecords[0]. The record is current and mapped before Prepare
    // runs, so references registered through this helper during the pre-pass land in the new
    // record's tables.
    m_oContextMap[context] = static_cast<uint32_t>(m_aRecords.size());
    QmTopologyPRC::Prepare(*context, writer);
  }
  m_pCurrent->AddBody(body, sharedScale, bodyScale);
  return 1;
}

uint32_t QmContextSerializationHelper::FindBody(const QmBody* body, uint32_t& contextIndex,
                                                uint32_t& bodyIndex) const {
  contextIndex = 0;
  bodyIndex = 0;
  const QmTopoContext* context = body != nullptr ? body->GetTopoContext() : nullptr;
  auto found = context != nullptr ? m_oContextMap.find(context) : m_oContextMap.end();
  // Zero means success here, unlike in AddBody, where 0 is the failure value.
  if (found == m_oContextMap.end()) return ~0u;
  contextIndex = found->second;
  bodyIndex = m_aRecords[contextIndex - 1]->GetBodyIndex(body);
  return 0;
}

uint32_t QmContextSerializationHelper::SerializeGeometry(QmSerialization& writer) {
  writer.WriteUnsignedInteger(static_cast<uint32_t>(m_aRecords.size()), "number_of_topological_context");
  // A swapped-out context is brought back for the time of its write rather
  // than copied from its swap file: the names in the file's bits were
  // written against another writer's repeated-name state, which the
  // reader of this stream would not share.
  for (QmContextSerialData* record : m_aRecords) {
    m_pCurrent = record;
    record->SerializeContext(writer);
    // From here until another record becomes current, the reference table methods answer as if
    // there were no tables: index 0, new, or null.
    m_pCurrent = nullptr;
  }
  return 1;
}

uint32_t QmContextSerializationHelper::SerializeExtraGeometry(QmSerialization& writer) {
  writer.WriteUnsignedInteger(static_cast<uint32_t>(m_aRecords.size()), "number_of_contexts");
  for (QmContextSerialData* record : m_aRecords) {
    m_pCurrent = record;
    // Streams below 7045 carry the context graphics alone.
    if (writer.GetVersion() >= 7045) record->SerializeGeometrySummary(writer);
    record->SerializeContextGraphics(writer);
    m_pCurrent = nullptr;
  }
  return 1;
}

// Starts from an empty registry, so anything registered before is dropped. Unlike AddBody it does
// not run the topology pre-pass, and it enters the context's bodies in their own order with both
// scales at 1.0. The record stays registered after the write, until Clear or TakeSingleRecord.
uint32_t QmContextSerializationHelper::SerializeSingleContext(QmSerialization& writer, QmTopoContext& context) {
  Clear();
  auto* record = new QmContextSerialData(1, &context);
  record->AddReference();
  m_aRecords.push_back(record);
  m_oContextMap[&context] = 1;
  for (int32_t i = 0; i < context.GetNumberOfBodies(); ++i) record->AddBody(context.GetBody(i), 1.0, 1.0);
  writer.WriteUnsignedInteger(1, "number_of_topological_context");
  m_pCurrent = record;
  record->SerializeContext(writer);
  m_pCurrent = nullptr;
  return 1;
}

// Body numbers run from 1 to GetBodyCount inclusive. The kind test must come before the cast to
// QmBrepData; bodies of other kinds, such as single wires, add nothing.
uint32_t QmContextSerializationHelper::GetFaceCount() const {
  uint32_t total = 0;
  for (QmContextSerialData* record : m_aRecords)
    for (uint32_t b = 1; b <= record->GetBodyCount(); ++b)
      if (QmBody* body = record->GetBody(b); body != nullptr && body->IsKindOf(1000012))
        total += static_cast<QmBrepData*>(body)->GetNumberOfFaces();
  return total;
}

// ---- reading ---------------------------------------------------------------------------------

void QmContextSerializationHelper::AddPendingLink(uint32_t contextIndex, uint32_t bodyIndex, QmPRCAllBase* item) {
  // The last member stays empty, so this link does not keep the item alive: something else must
  // hold it until the links have been resolved or cleared.
  m_aPendingLinks.push_back({contextIndex, bodyIndex, item, QmCstPtr<QmPRCAllBase>()});
}

void QmContextSerializationHelper::AddHeldPendingLink(uint32_t contextIndex, uint32_t bodyIndex, QmPRCAllBase* item) {
  m_aPendingLinks.push_back({contextIndex, bodyIndex, item, QmCstPtr<QmPRCAllBase>(item)});
}

int QmContextSerializationHelper::PrepareLinks(uint32_t contextCount) {
  // The sort is stable so that links to the same body keep the order in which they were recorded.
  // For two curves on one body, the later one is therefore the last to be set as its owner.
  std::stable_sort(m_aPendingLinks.begin(), m_aPendingLinks.end(), [](const PendingLink& a, const PendingLink& b) {
    return a.m_uiContextIndex != b.m_uiContextIndex ? a.m_uiContextIndex < b.m_uiContextIndex
                                                    : a.m_uiBodyIndex < b.m_uiBodyIndex;
  });
  // No links is a success, and the test must precede back(), which is undefined on an empty
  // vector. After the sort the last link has the largest context number, so one comparison covers
  // the upper bound for all: contexts 1, 3, 2 with a count of 2 fail on the 3.
  if (m_aPendingLinks.empty()) return 1;
  const uint32_t largest = m_aPendingLinks.back().m_uiContextIndex;
  if (largest == 0 || largest > contextCount) {
    QmKGeomTraceError(20, kSource, __LINE__, 0);
    return 0;
  }
  return 1;
}

void QmContextSerializationHelper::ImportBodyLinks(QmDeserialization& reader) {
  // The geometry and extra-geometry readers both call this; without the flag, reading both
  // sections would append each link twice.
  if (m_bLinksImported) return;
  m_bLinksImported = true;
  QmDeserializationHelper* data = reader.GetFileReadData();
  if (data == nullptr) return;
  // The read data keeps holding the items.
  for (const QmDeserializationHelper::BodyLink& link : data->GetBodyLinks())
    AddPendingLink(link.m_uiContext, link.m_uiBody, link.m_pItem.Get());
}

int QmContextSerializationHelper::DeserializeGeometry(QmDeserialization& reader) {
  ImportBodyLinks(reader);
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return QM_FAIL(reader);
  // With no contexts there are no bodies to find, so the links are passed over without error. They
  // still count as resolved, which stops the extra-geometry section from making empty bodies for
  // them.
  if (count == 0) return ResolvePendingLinks(reader);
  if (!PrepareLinks(count)) return QM_FAIL(reader);
  // Records are made as contexts are read: a count beyond the stream ends
  // with the stream.
  for (uint32_t i = 0; i < count; ++i) {
    // A record already at this position is reused, which is how both sections fill the same record
    // for context i. Reading does not fill the context map, so records read are found by position
    // and not through FindBody.
    if (i >= m_aRecords.size()) {
      auto* record = new QmContextSerialData(0, nullptr);
      if (record == nullptr) {
        reader.SetErrorOnce(2);
        return 0;
      }
      record->AddReference();
      m_aRecords.push_back(record);
    }
    m_pCurrent = m_aRecords[i];
    const int ok = m_pCurrent->DeserializeContext(reader);
    // Reset before the result is tested, so a failed read does not leave a current record behind
    // either.
    m_pCurrent = nullptr;
    if (!ok) return 0;
  }
  return ResolvePendingLinks(reader);
}

int QmContextSerializationHelper::DeserializeSingleContext(QmDeserialization& reader) {
  // The stream holds a single context that links call number 1, so it has to become the first
  // record. Links must have been added beforehand, as the read data's links are not imported here.
  if (!m_aRecords.empty()) return 0;
  if (!PrepareLinks(1)) return QM_FAIL(reader);
  // SerializeSingleContext always writes 1 here; the value is read only to move past it.
  uint32_t unused = 0;
  if (!reader.ReadUnsignedInteger(&unused)) return QM_FAIL(reader);
  auto* record = new QmContextSerialData(0, nullptr);
  record->AddReference();
  m_aRecords.push_back(record);
  m_pCurrent = record;
  const int ok = record->DeserializeContext(reader);
  m_pCurrent = nullptr;
  if (!ok) return 0;
  return ResolvePendingLinks(reader);
}

int QmContextSerializationHelper::DeserializeExtraGeometry(QmDeserialization& reader) {
  ImportBodyLinks(reader);
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return QM_FAIL(reader);
  // Must match the version test in SerializeExtraGeometry, or the reader would take graphics data
  // for a summary or the reverse.
  const bool withSummary = reader.GetVersion() >= 7045;
  for (uint32_t i = 0; i < count; ++i) {
    if (i >= m_aRecords.size()) {
      auto* record = new QmContextSerialData(0, nullptr);
      if (record == nullptr) {
        reader.SetErrorOnce(2);
        return 0;
      }
      record->AddReference();
      m_aRecords.push_back(record);
    }
    m_pCurrent = m_aRecords[i];
    int ok = 1;
    if (withSummary) ok = m_pCurrent->DeserializeGeometrySummary(reader);
    if (ok) ok = m_pCurrent->DeserializeContextGraphics(reader);
    if (ok && withSummary) ok = m_pCurrent->ApplyFaceGraphics();
    m_pCurrent = nullptr;
    if (!ok) return QM_FAIL(reader);
  }
  // Without a summary this section supplies no serial types, so older streams skip the step that
  // makes empty bodies and adds tolerances.
  if (withSummary) return ApplyDeferredTolerances(reader);
  return 1;
}

namespace {

// A tessellation read from the file (held until it is converted) shows
// the item as well as a computed one.
bool HasTessellation(const QmRepresentationItem& item) {
  return item.GetTessellation() != nullptr || item.GetStoredTessellation() != nullptr;
}

// The exact B-rep part of a legacy solid or surface model, null for any
// other item.
const QmRepresentationItem* LegacyBrepPart(const QmRepresentationItem& item) {
  if (item.IsKindOf(qm::ident::TypeOf<qm::ident::QmOldSolidModel>()))
    return static_cast<const QmOldSolidModel&>(item).GetOldBrep();
  if (item.IsKindOf(qm::ident::TypeOf<qm::ident::QmOldSurfaceModel>()))
    return static_cast<const QmOldSurfaceModel&>(item).GetOldBrep();
  return nullptr;
}

}  // namespace

// Looks only at the links already in this helper, so ImportBodyLinks has to come first for the
// read data's links to count. With no links the answer is true.
bool QmContextSerializationHelper::CanDeferGeometry() const {
  for (const PendingLink& link : m_aPendingLinks) {
    const QmPRCAllBase* item = link.m_pItem;
    if (item == nullptr || !item->IsKindOf(1000050) || item->GetType() == 1000055) continue;
    const auto& representation = static_cast<const QmRepresentationItem&>(*item);
    if (HasTessellation(representation)) continue;
    // A legacy model is shown by the tessellation of its B-rep part, also
    // one the part holds from the file.
    const QmRepresentationItem* part = LegacyBrepPart(representation);
    if (part != nullptr && HasTessellation(*part)) continue;
    return false;
  }
  return true;
}

QmBody* QmContextSerializationHelper::GetBody(uint32_t contextIndex, uint32_t bodyIndex) const {
  if (contextIndex == 0 || contextIndex > m_aRecords.size()) return nullptr;
  return m_aRecords[contextIndex - 1]->GetBody(bodyIndex);
}

int QmContextSerializationHelper::ResolvePendingLinks(QmDeserialization& reader) {
  // Set before the loop, so ApplyDeferredTolerances does nothing afterwards even when a link
  // fails.
  m_bLinksResolved = true;
  for (const PendingLink& link : m_aPendingLinks)
    if (!LinkItemToBody(reader, link.m_uiContextIndex, link.m_uiBodyIndex, link.m_pItem, 0)) return 0;
  return 1;
}

// Picks the way to attach the body by testing the item's kind, first match wins. A missing body, a
// null item or a kind without a rule is a success with nothing linked; only a body of the wrong
// kind for its item is an error.
int QmContextSerializationHelper::LinkItemToBody(QmDeserialization& reader, uint32_t contextIndex,
                                                 uint32_t bodyIndex, QmPRCAllBase* item, int mode) {
  QmBody* body = GetBody(contextIndex, bodyIndex);
  if (body == nullptr && mode == 1 && contextIndex != 0 && contextIndex <= m_aRecords.size())
    body = m_aRecords[contextIndex - 1]->GetOrCreateBody(bodyIndex, item);
  if (body == nullptr || item == nullptr) return 1;
  if (item->IsKindOf(1000052)) {
    // The body's kind is checked before each static_cast, because the numbers come from the stream
    // and may pair an item with any body.
    if (!body->IsKindOf(1000018)) return QM_FAIL(reader);
    auto* curve = static_cast<QmCurve*>(item);
    curve->m_pBody = static_cast<QmSingleWireBody*>(body);
    // Curve and body are tied in both directions, whereas the reference item below only receives
    // the body pointer.
    body->SetOwner(curve);
    return 1;
  }
  if (item->IsKindOf(1000077)) {
    if (!body->IsKindOf(1000012)) return QM_FAIL(reader);
    static_cast<QmReferenceOnTopoItem*>(item)->m_pBody = body;
    return 1;
  }
  // A B-rep model (planes included) gets the body and a face wrapper per
  // face.
  if (item->IsKindOf(1000065)) {
    if (!body->IsKindOf(1000012)) return QM_FAIL(reader);
    auto* model = static_cast<QmBrepModel*>(item);
    model->SetBrepData(static_cast<QmBrepData*>(body));
    model->RebuildPureFaces(0xFFFFFFFFu);
    // The model was counted before its body came: its faces count now.
    if (mode == 0) QmReadLogManager::CountReadFaces(reader, *model);
    return 1;
  }
  // Legacy solids and surface models hand the body to the B-rep item they
  // hold; legacy pure B-reps and surfaces take it themselves.
  QmOldPureBrep* pure = nullptr;
  bool legacy = false;
  // Items of these kinds contain the B-rep rather than being one. The pointer stays null when the
  // item holds no B-rep or one of another class, yet the item still counts as legacy, so its body
  // is checked.
  for (uint32_t kind : {1000026u, 1000028u, 1000105u, 1000200u}) {
    if (!item->IsKindOf(kind)) continue;
    legacy = true;
    QmRepresentationItem* held = nullptr;
    if (auto* solid = dynamic_cast<QmOldSolidModel*>(item)) held = solid->GetOldBrep();
    else if (auto* surface = dynamic_cast<QmOldSurfaceModel*>(item)) held = surface->GetOldBrep();
    pure = dynamic_cast<QmOldPureBrep*>(held);
    break;
  }
  // Here the item itself takes the body. An item of kind 1000057, for example, matches none of the
  // four kinds above, matches here, and becomes the target of SetBrepData.
  if (!legacy) {
    for (uint32_t kind : {1000031u, 1000057u, 1000058u}) {
      if (!item->IsKindOf(kind)) continue;
      legacy = true;
      pure = dynamic_cast<QmOldPureBrep*>(item);
      break;
    }
  }
  if (!legacy) return 1;
  if (!body->IsKindOf(1000012)) return QM_FAIL(reader);
  if (pure == nullptr) return 1;
  pure->SetBrepData(static_cast<QmBrepData*>(body));
  pure->RebuildPureFaces(0xFFFFFFFFu);
  return 1;
}

int QmContextSerializationHelper::ApplyDeferredTolerances(QmDeserialization& reader) {
  if (m_bLinksResolved) return 1;
  for (const PendingLink& link : m_aPendingLinks) {
    LinkItemToBody(reader, link.m_uiContextIndex, link.m_uiBodyIndex, link.m_pItem, 1);
    // PrepareLinks does not run on this path, so each context number is checked here before it is
    // used as an index.
    if (link.m_uiContextIndex == 0 || link.m_uiContextIndex > m_aRecords.size() || link.m_pItem == nullptr) continue;
    uint32_t serialType = 0;
    // A negative value stands for no tolerance. Serial type 0 adds no data at all; a non-zero type
    // with 0.001 adds data holding that one number, and with -1.0 it adds data with an empty list.
    double tolerance = -1.0;
    if (!m_aRecords[link.m_uiContextIndex - 1]->GetBodySerialInfo(link.m_uiBodyIndex, serialType, tolerance))
      return QM_FAIL(reader);
    if (serialType == 0) continue;
    auto* data = new QmgAdditionalDataBaseTypes(kToleranceKind);
    if (tolerance >= 0.0) data->m_adDoubles.Append(tolerance);
    link.m_pItem->AddAdditionalData(data);
  }
  return 1;
}

// ---- reference tables ----------------------------------------------------------------------

uint32_t QmContextSerializationHelper::GetOrAddReferenceIndexA(QmgObjectWithAdditionalData* entity, bool& isNew) {
  // With no current record the entity is reported as new on every call and is not remembered, so
  // index 0 cannot be used to find it again. The B and C variants behave alike.
  if (m_pCurrent == nullptr) {
    isNew = true;
    return 0;
  }
  return m_pCurrent->GetOrAddReferenceIndexA(entity, isNew);
}

uint32_t QmContextSerializationHelper::GetOrAddReferenceIndexB(QmgObjectWithAdditionalData* entity, bool& isNew) {
  if (m_pCurrent == nullptr) {
    isNew = true;
    return 0;
  }
  return m_pCurrent->GetOrAddReferenceIndexB(entity, isNew);
}

uint32_t QmContextSerializationHelper::GetOrAddReferenceIndexC(QmgObjectWithAdditionalData* entity, bool& isNew) {
  if (m_pCurrent == nullptr) {
    isNew = true;
    return 0;
  }
  return m_pCurrent->GetOrAddReferenceIndexC(entity, isNew);
}

uint32_t QmContextSerializationHelper::FindReferenceIndex(const QmgObjectWithAdditionalData* entity) const {
  return m_pCurrent != nullptr ? m_pCurrent->FindReferenceIndex(entity) : 0;
}

QmgObjectWithAdditionalData* QmContextSerializationHelper::GetReferenceA(uint32_t index) const {
  return m_pCurrent != nullptr ? m_pCurrent->GetReferenceA(index) : nullptr;
}
QmgObjectWithAdditionalData* QmContextSerializationHelper::GetReferenceC(uint32_t index) const {
  return m_pCurrent != nullptr ? m_pCurrent->GetReferenceC(index) : nullptr;
}
QmgObjectWithAdditionalData* QmContextSerializationHelper::GetReferenceB(uint32_t index) const {
  return m_pCurrent != nullptr ? m_pCurrent->GetReferenceB(index) : nullptr;
}
// The caller chooses the index, which is passed on unchanged. With no current record the entity is
// not stored, and the 0 returned is the only sign of it.
uint32_t QmContextSerializationHelper::AddReferenceA(QmgObjectWithAdditionalData* entity, uint32_t index) {
  return m_pCurrent != nullptr ? m_pCurrent->AddReferenceA(entity, index) : 0;
}
uint32_t QmContextSerializationHelper::AddReferenceC(QmgObjectWithAdditionalData* entity, uint32_t index) {
  return m_pCurrent != nullptr ? m_pCurrent->AddReferenceC(entity, index) : 0;
}
uint32_t QmContextSerializationHelper::AddReferenceB(QmgObjectWithAdditionalData* entity, uint32_t index) {
  return m_pCurrent != nullptr ? m_pCurrent->AddReferenceB(entity, index) : 0;
}
