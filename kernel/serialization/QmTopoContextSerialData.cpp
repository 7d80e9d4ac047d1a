/*
 * Writes and reads one topology context with its bodies, and keeps the tables that turn shared
 * entities into numbers. Writing uses a pointer map through Find and Number; reading uses one list
 * for each kind through Add and Get. Serialize and Deserialize make this object the helper's
 * current unit while the QmTopologyNative calls run, then put the previous unit back and empty the
 * tables they used.
 */
#include "serialization/QmTopoContextSerialData.h"

#include "core/QmTopoContextMemoryGuard.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgOlderGeometryRecords.h"
#include "qmkgeom/QmgSurface.h"
#include "serialization/QmContextSerializationHelper.h"
#include "serialization/QmDeserialization.h"
#include "serialization/QmSerialization.h"
#include "serialization/QmTopologyNative.h"
#include "serialization/QmTopologyPRC.h"
#include "topology/QmBody.h"
#include "topology/QmTopoContext.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialbrep";

// Traces the caller's line, sets the stream error and gives 0, so that a reading step can return
// the result directly.
int Fail(QmgDeserialization& reader, int line) {
  QmKGeomTraceError(0xFFFFFFFFu, kSource, line, 0);
  reader.SetErrorOnce(1);
  return 0;
}

}  // namespace

QmTopoContextSerialData::QmTopoContextSerialData(uint8_t mode, QmTopoContext* context)
    : m_ucMode(mode), m_pContext(context) {}

QmTopoContextSerialData::~QmTopoContextSerialData() = default;

void QmTopoContextSerialData::AddBody(QmBody* body) {
  if (body == nullptr) return;
  for (const QmCstPtr<QmBody>& held : m_aBodies)
    if (held.Get() == body) return;
  m_aBodies.emplace_back(body);
}

QmBody* QmTopoContextSerialData::GetBody(uint32_t index) const {
  return index < m_aBodies.size() ? m_aBodies[index].Get() : nullptr;
}

int32_t QmTopoContextSerialData::Find(const QmgObjectWithAdditionalData* entity) const {
  if (entity == nullptr) return -1;
  auto found = m_oNumbers.find(entity);
  // The map holds number + 1: the first edge is stored as 1 and found as 0, while -1 stays free
  // for an absent entity.
  return found != m_oNumbers.end() ? static_cast<int32_t>(found->second) - 1 : -1;
}

uint32_t QmTopoContextSerialData::Number(QmNativeKind kind, QmgObjectWithAdditionalData* entity) {
  uint32_t& counter = m_auiCounters[static_cast<int>(kind)];
  m_oNumbers[entity] = ++counter;
  return counter - 1;
}

uint32_t QmTopoContextSerialData::Add(QmNativeKind kind, QmgObjectWithAdditionalData* entity) {
  auto& entries = m_aRead[static_cast<int>(kind)];
  entries.emplace_back(entity);
  // The position in the list is the number, so entities must be added in the order in which the
  // writer numbered them.
  return static_cast<uint32_t>(entries.size() - 1);
}

QmgObjectWithAdditionalData* QmTopoContextSerialData::Get(QmNativeKind kind, uint32_t number) const {
  const auto& entries = m_aRead[static_cast<int>(kind)];
  return number < entries.size() ? entries[number].Get() : nullptr;
}

uint32_t QmTopoContextSerialData::Serialize(QmSerialization& writer) {
  QmTopoContext* context = m_pContext.Get();
  if (context == nullptr) return 0;
  const QmTopoContextMemoryGuard guard(context);
  context->LoadFromDisk();
  QmContextSerializationHelper* helper = QmTopologyPRC::GetContextHelper(writer);
  QmTopoContextSerialData* previous = helper != nullptr ? helper->GetCurrentUnit() : nullptr;
  if (helper != nullptr) helper->SetCurrentUnit(this);
  QmTopologyNative::WriteContext(*context, writer);
  // The first of the four counts that DeserializeUnit expects: two body sets, surfaces, curves.
  // The three zeros below stand for the others and are left out when the loop stops early.
  writer.WriteUnsignedInteger(static_cast<uint32_t>(m_aBodies.size()));
  bool stopped = false;
  for (const QmCstPtr<QmBody>& body : m_aBodies) {
    if (writer.IsCancelledOrFailed()) {
      stopped = true;
      break;
    }
    QmTopologyNative::Write(*body, writer);
  }
  // No body of the second set, no surface or curve used by items alone.
  if (!stopped)
    for (int i = 0; i < 3; ++i) writer.WriteUnsignedInteger(0);
  // The keys are plain pointers that keep no entity alive, so they are not kept beyond the unit.
  m_oNumbers.clear();
  if (helper != nullptr) helper->SetCurrentUnit(previous);
  return 1;
}

int QmTopoContextSerialData::Deserialize(QmDeserialization& reader) {
  QmContextSerializationHelper* helper = QmTopologyPRC::GetContextHelper(reader);
  QmTopoContextSerialData* previous = helper != nullptr ? helper->GetCurrentUnit() : nullptr;
  if (helper != nullptr) helper->SetCurrentUnit(this);
  // The reading is a method of its own so that its early returns still pass through the restore
  // and the clearing below.
  const int result = DeserializeUnit(reader);
  if (helper != nullptr) helper->SetCurrentUnit(previous);
  m_oNumbers.clear();
  // Lets go of the entities held for number lookup; the bodies stay held in m_aBodies.
  for (auto& entries : m_aRead) entries.clear();
  return result;
}

int QmTopoContextSerialData::DeserializeUnit(QmDeserialization& reader) {
  m_pContext = new QmTopoContext(0);
  if (!QmTopologyNative::ReadContext(*m_pContext, reader)) return 0;
  // Both body sets end up in the same list, the second after the first.
  for (int set = 0; set < 2; ++set) {
    uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
    // Read one by one: a count beyond the stream ends with the stream.
    for (uint32_t i = 0; i < count; ++i) {
      QmCstPtr<QmTopoItem> entity;
      if (!QmTopologyNative::ReadNativeTopologyEntity(reader, entity)) return 0;
      // The kind is tested before the static_cast below, which checks nothing itself.
      if (!entity || !entity->IsKindOf(1000020)) return Fail(reader, __LINE__);
      m_aBodies.emplace_back(static_cast<QmBody*>(entity.Get()));
      if (reader.IsCancelled()) return Fail(reader, __LINE__);
    }
  }
  for (int set = 0; set < 2; ++set) {
    uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
    for (uint32_t i = 0; i < count; ++i) {
      bool ok = false;
      if (set == 0) {
        QmgSurface* surface = nullptr;
        ok = QmKGeomDeserializeSurfaceToPointer(reader, &surface) && surface != nullptr;
        // The geometry is read only to move past it in the stream, so its reference is given back
        // at once, also when the read reported a failure.
        if (surface != nullptr) QmgCountedObject::Release(surface);
      } else {
        QmgCurve* curve = nullptr;
        ok = QmKGeomDeserializeCurveToPointer(reader, &curve) && curve != nullptr;
        if (curve != nullptr) QmgCountedObject::Release(curve);
      }
      if (!ok) return Fail(reader, __LINE__);
    }
  }
  return 1;
}
