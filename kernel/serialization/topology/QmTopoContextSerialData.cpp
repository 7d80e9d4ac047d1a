/*
 * Gathers the bodies, surfaces and curves that belong to one topology context and writes or reads
 * them as a unit. Entities are registered through AddEntity; Serialize then marks what they reach
 * and writes the context, two body sets, the surfaces and the curves, and Deserialize reads them
 * in that same order. During either pass the unit is set as the helper's current one, and the
 * former unit is put back at the end. The numbers, the reach marks and the read lists serve a
 * single pass and are dropped after it, while the registered sets stay.
 */
#include "serialization/topology/QmTopoContextSerialData.h"

#include <memory>
#include <optional>

#include "core/QmStepOnDisk.h"
#include "core/QmTopoContextMemoryGuard.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgOlderGeometryRecords.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "serialization/topology/QmContextSerializationHelper.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/topology/QmTopologyNative.h"
#include "serialization/topology/QmTopologyPRC.h"
#include "topology/QmBody.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmTopoContext.h"
#include "topology/QmWireBody.h"
#include "topology/QmWireEdge.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialbrep";
constexpr uint32_t kBodyTypeId = 1000020;
constexpr uint32_t kBrepDataTypeId = 1000012;
constexpr uint32_t kWireBodyTypeId = 1000019;
constexpr uint32_t kOldSurfaceTypeId = 1000053;
constexpr uint32_t kCurveItemTypeId = 1000052;
constexpr uint32_t kContextDataVersion = 5272;
// Sizing of the maps of a unit written: entries per face of the context.
constexpr uint64_t kNumbersPerFace = 50;
constexpr uint64_t kReachablePerFace = 10;

int Fail(QmgDeserialization& reader, int line) {
  QmKGeomTraceError(0xFFFFFFFFu, kSource, line, 0);
  reader.SetErrorOnce(1);
  return 0;
}

// Small integers are kept in the pointer slots of the maps. What is stored is the number plus one,
// so that an empty slot, read as 0, differs from number 0: position 0 is stored as 1 and comes
// back as 0, while an absent key gives -1.
void* AsValue(uint64_t value) { return reinterpret_cast<void*>(static_cast<uintptr_t>(value)); }

int64_t FromValue(const QmMapPtrToPtr& map, const void* key) {
  return static_cast<int64_t>(reinterpret_cast<uintptr_t>(map.GetValueAt(const_cast<void*>(key))));
}

// The position kept in a set's map (position + 1), -1 when absent.
int32_t PositionIn(const QmMapPtrToPtr& map, const void* key) {
  return key != nullptr ? static_cast<int32_t>(FromValue(map, key) - 1) : -1;
}

// Protects a context that stays on disk while its unit is written or read.
std::optional<QmStepProtectedOnDisk> ProtectOnDisk(QmTopoContext* context, uint32_t version, bool currentWrite) {
  // Protection takes all of these together: a context, version 5272 or later, data neither in
  // memory nor compressed, and the caller's flag. Otherwise the result is empty, which Serialize
  // takes as the sign to load the context.
  if (context == nullptr || version < kContextDataVersion || context->IsInMemory() || context->IsCompressed() ||
      !currentWrite)
    return std::nullopt;
  // Built in place, so the protecting object begins its life inside the optional and is neither
  // copied nor moved.
  return std::optional<QmStepProtectedOnDisk>(std::in_place, context);
}

uint64_t CountContextFaces(const QmTopoContext& context) {
  uint64_t faces = 0;
  for (int32_t i = 0; i < context.GetNumberOfBodies(); ++i) {
    const QmBody* body = context.GetBody(i);
    if (body != nullptr && body->IsKindOf(kBrepDataTypeId)) faces += static_cast<const QmBrepData*>(body)->CountFaces();
  }
  return faces;
}

}  // namespace

// Picks a table size for small maps and leaves the map as it is for 0 or more than 100 entries. A
// count of 7 gives 13, a count of 60 gives 133, and a count of 1 gives 1 or 13 depending on the
// flag.
void ReserveMapForCount(QmMapPtrToPtr& map, uint64_t count, bool oneBucketForOne) {
  if (count == 0 || count > 100) return;
  if (count == 1 && oneBucketForOne)
    map.InitHashTable(1, false);
  else if (count <= 10)
    map.InitHashTable(13, false);
  else
    map.InitHashTable(133, false);
}

QmTopoContextSerialData::QmTopoContextSerialData(uint8_t mode, QmTopoContext* context)
    : m_ucMode(mode), m_pContext(context) {}

QmTopoContextSerialData::~QmTopoContextSerialData() = default;

bool QmTopoContextSerialData::IsContextInMemory() const { return m_pContext && m_pContext->IsInMemory(); }

// ---- registration -------------------------------------------------------------------------

void QmTopoContextSerialData::AppendBody(BodySet& set, QmBody* body) {
  // The size is taken before the append, so the stored value is the new position plus one.
  // Duplicates are not looked for here; AddEntity does that before it calls.
  set.m_oPositions.SetAt(body, AsValue(set.m_aBodies.size() + 1));
  set.m_aBodies.emplace_back(body);
}

bool QmTopoContextSerialData::AppendGeometry(std::vector<QmCstPtr<QmgObjectWithAdditionalData>>& list,
                                             QmMapPtrToPtr& positions, QmgObjectWithAdditionalData* entity) {
  // An entity that is already listed keeps its first position.
  if (PositionIn(positions, entity) >= 0) return false;
  positions.SetAt(entity, AsValue(list.size() + 1));
  list.emplace_back(entity);
  return true;
}

// Sorts an entity into the unit by its kind; null and other kinds are ignored. The flags and
// scales matter for bodies alone, and first does no more than ask for the maps to be sized.
void QmTopoContextSerialData::AddEntity(QmgObjectWithAdditionalData* entity, bool first, bool toFirstSet,
                                        double sharedScale, double bodyScale) {
  if (entity == nullptr) return;
  if (entity->IsKindOf(kBodyTypeId)) {
    auto* body = static_cast<QmBody*>(entity);
    if (first && m_pContext) {
      const auto bodies = static_cast<uint64_t>(m_pContext->GetNumberOfBodies());
      // Both maps are sized for the full body count, since it is not yet known how the bodies will
      // divide between the sets.
      for (BodySet& set : m_aSets) ReserveMapForCount(set.m_oPositions, bodies, true);
    }
    // A body belongs to one set at most. Adding it again, even for the other set, changes nothing,
    // and the scales given with the repeated call are dropped.
    if (PositionIn(m_aSets[0].m_oPositions, body) >= 0 || PositionIn(m_aSets[1].m_oPositions, body) >= 0) return;
    BodySet& set = m_aSets[toFirstSet ? 0 : 1];
    const std::size_t position = set.m_aBodies.size();
    AppendBody(set, body);
    // There is one shared scale for the whole unit, so the body added last decides it.
    m_dSharedScale = sharedScale;
    // Bodies that came from a stream have no scale entry, so the list can be shorter than the set.
    // With two bodies read and a third added, position is 2 and the list grows to 1.0, 1.0 and the
    // new scale.
    if (set.m_aScales.size() < position + 1) set.m_aScales.resize(position + 1, 1.0);
    set.m_aScales[position] = bodyScale;
    return;
  }
  if (entity->IsKindOf(kQmgTypeParametricSurface))
    AppendGeometry(m_aSurfaces, m_oSurfacePositions, entity);
  else if (entity->IsKindOf(kQmgTypeParametricCurve))
    AppendGeometry(m_aCurves, m_oCurvePositions, entity);
}

void QmTopoContextSerialData::AddBody(QmBody* body) { AddEntity(body, false, true, 1.0, 1.0); }

// ---- the sets --------------------------------------------------------------------------------

uint32_t QmTopoContextSerialData::GetBodyCount() const { return GetBodyCount(true) + GetBodyCount(false); }

uint32_t QmTopoContextSerialData::GetBodyCount(bool firstSet) const {
  return static_cast<uint32_t>(m_aSets[firstSet ? 0 : 1].m_aBodies.size());
}

// Treats the two sets as one sequence, the first set in front. With 3 and 2 bodies, index 4 is
// position 1 of the second set and index 5 gives null.
QmBody* QmTopoContextSerialData::GetBody(uint32_t index) const {
  const uint32_t first = GetBodyCount(true);
  if (index < first) return m_aSets[0].m_aBodies[index].Get();
  index -= first;
  return index < GetBodyCount(false) ? m_aSets[1].m_aBodies[index].Get() : nullptr;
}

// For a body this is the inverse of GetBody. Surfaces and curves are counted in their own lists,
// so an index says nothing without the kind of entity it was asked for.
int32_t QmTopoContextSerialData::GetBodyIndex(const QmgObjectWithAdditionalData* entity) const {
  if (entity == nullptr) return -1;
  if (entity->IsKindOf(kBodyTypeId)) {
    if (const int32_t position = PositionIn(m_aSets[0].m_oPositions, entity); position >= 0) return position;
    const int32_t position = PositionIn(m_aSets[1].m_oPositions, entity);
    return position >= 0 ? static_cast<int32_t>(GetBodyCount(true)) + position : -1;
  }
  if (entity->IsKindOf(kQmgTypeParametricSurface)) return PositionIn(m_oSurfacePositions, entity);
  if (entity->IsKindOf(kQmgTypeParametricCurve)) return PositionIn(m_oCurvePositions, entity);
  return -1;
}

QmgObjectWithAdditionalData* QmTopoContextSerialData::GetEntity(uint32_t typeId, uint32_t index) const {
  switch (typeId) {
    case kBrepDataTypeId:
    case kWireBodyTypeId: {
      QmBody* body = GetBody(index);
      // The body at the index must also be of the type asked for: a wire body is not returned for
      // the B-rep type id, although its index is valid.
      return body != nullptr && body->IsKindOf(typeId) ? body : nullptr;
    }
    case kOldSurfaceTypeId:
    case kQmgTypeParametricSurface: return index < m_aSurfaces.size() ? m_aSurfaces[index].Get() : nullptr;
    case kCurveItemTypeId:
    case kQmgTypeParametricCurve: return index < m_aCurves.size() ? m_aCurves[index].Get() : nullptr;
    default: return nullptr;
  }
}

uint32_t QmTopoContextSerialData::GetNumberOfFaces() const {
  uint32_t faces = 0;
  for (const BodySet& set : m_aSets)
    for (const QmCstPtr<QmBody>& body : set.m_aBodies)
      if (body && body->IsKindOf(kBrepDataTypeId)) faces += static_cast<QmBrepData*>(body.Get())->GetNumberOfFaces();
  return faces;
}

double QmTopoContextSerialData::GetBodyScale(bool firstSet, uint32_t position) const {
  const std::vector<double>& scales = m_aSets[firstSet ? 0 : 1].m_aScales;
  // Bodies without a recorded scale count as unscaled.
  return position < scales.size() ? scales[position] : 1.0;
}

// ---- numbering -------------------------------------------------------------------------------

int32_t QmTopoContextSerialData::Find(const QmgObjectWithAdditionalData* entity) const {
  if (entity == nullptr) return -1;
  return static_cast<int32_t>(FromValue(m_oNumbers, entity) - 1);
}

// Each kind counts for itself, while one map holds the numbers of all kinds. The third entity of a
// kind is stored as 3 and the answer is 2, which is also what Find returns for it. An existing
// number is not looked up: a second call for the same entity replaces it.
uint32_t QmTopoContextSerialData::Number(QmNativeKind kind, QmgObjectWithAdditionalData* entity) {
  uint32_t& counter = m_auiCounters[static_cast<int>(kind)];
  m_oNumbers.SetAt(entity, AsValue(++counter));
  return counter - 1;
}

// The number is the place in the list of that kind, so the order of the calls decides it. Get
// takes the same number back and answers null beyond the end.
uint32_t QmTopoContextSerialData::Add(QmNativeKind kind, QmgObjectWithAdditionalData* entity) {
  auto& entries = m_aRead[static_cast<int>(kind)];
  entries.emplace_back(entity);
  return static_cast<uint32_t>(entries.size() - 1);
}

QmgObjectWithAdditionalData* QmTopoContextSerialData::Get(QmNativeKind kind, uint32_t number) const {
  const auto& entries = m_aRead[static_cast<int>(kind)];
  return number < entries.size() ? entries[number].Get() : nullptr;
}

void QmTopoContextSerialData::ClearNumbering() {
  m_oNumbers.RemoveAll();
  m_oReachable.RemoveAll();
  // Swapping with an empty vector gives back the storage as well, which clear alone need not do.
  for (auto& entries : m_aRead) std::vector<QmCstPtr<QmgObjectWithAdditionalData>>().swap(entries);
}

// ---- the unit --------------------------------------------------------------------------------

void QmTopoContextSerialData::PrepareEntities() {
  const QmTopoContextMemoryGuard guard(m_pContext.Get());
  if (m_pContext) m_pContext->LoadFromDisk();
  // Answers true only at the first visit. The walk below relies on this to expand a shared item
  // once and to come to an end.
  auto reach = [this](void* entity) {
    if (entity == nullptr || m_oReachable.GetValueAt(entity) != nullptr) return false;
    m_oReachable.SetAt(entity, entity);
    return true;
  };
  // An explicit stack takes the place of recursion, so a deep topology does not use up the call
  // stack. Both vectors stand outside the loops to reuse their storage.
  std::vector<QmTopoItem*> pending;
  std::vector<QmTopoItem*> children;
  for (const BodySet& set : m_aSets)
    for (const QmCstPtr<QmBody>& body : set.m_aBodies) {
      if (!body || !reach(body.Get())) continue;
      // Wire bodies skip the general walk: their edges and the curves of those edges are marked
      // directly.
      if (body->IsKindOf(kWireBodyTypeId)) {
        const auto& wires = static_cast<QmWireBody*>(body.Get())->GetWireEdgeStorage();
        for (uint32_t i = 0; i < wires.m_uiCount; ++i)
          if (QmWireEdge* wire = wires.m_pData[i].Get(); wire != nullptr && reach(wire)) reach(wire->GetCurve());
        continue;
      }
      pending.push_back(body.Get());
      while (!pending.empty()) {
        QmTopoItem* item = pending.back();
        pending.pop_back();
        children.clear();
        QmBrepData::CollectChildren(item, children);
        for (QmTopoItem* child : children) {
          // An edge met through two coedges, for example, is marked at the first one and skipped
          // at the second, together with all below it.
          if (child == nullptr || !reach(child)) continue;
          // The geometry is fetched here from the face, coedge or edge that carries it. It is
          // marked but not put on the stack, as it has no topology below it to walk.
          if (child->IsKindOf(1000009)) reach(static_cast<QmFace*>(child)->GetSurface());
          if (child->IsKindOf(1000007)) reach(static_cast<QmCoEdge*>(child)->GetUVCurve());
          if (child->IsKindOf(1000006)) reach(static_cast<QmEdge*>(child)->GetCurve());
          pending.push_back(child);
        }
      }
    }
  // Surfaces and curves registered on their own hang on no body, so the walk above would not mark
  // them.
  for (const auto* list : {&m_aSurfaces, &m_aCurves})
    for (const QmCstPtr<QmgObjectWithAdditionalData>& geometry : *list) reach(geometry.Get());
}

// Gives a meaningful answer only between PrepareEntities and ClearNumbering; outside that span
// nothing is marked.
bool QmTopoContextSerialData::IsReachable(const void* entity) const {
  return entity != nullptr && m_oReachable.GetValueAt(const_cast<void*>(entity)) != nullptr;
}

// Writes the count, then the bodies. With checkBefore the stream is tested ahead of each body, so
// no test follows the last one; without it the test comes after each body, and trouble in the last
// one also sets stopped.
void QmTopoContextSerialData::WriteBodySet(QmSerialization& writer, BodySet& set, bool checkBefore, bool& stopped) {
  writer.WriteUnsignedInteger(static_cast<uint32_t>(set.m_aBodies.size()));
  for (std::size_t i = 0; i < set.m_aBodies.size(); ++i) {
    if (checkBefore && writer.IsCancelledOrFailed()) {
      stopped = true;
      return;
    }
    // The factors are state of the writer, not arguments of the write, so they have to be set anew
    // ahead of each body.
    writer.SetBodyScaleFactors(i < set.m_aScales.size() ? set.m_aScales[i] : 1.0, m_dSharedScale);
    QmTopologyNative::Write(*set.m_aBodies[i], writer);
    if (!checkBefore && writer.IsCancelledOrFailed()) {
      stopped = true;
      return;
    }
  }
}

uint32_t QmTopoContextSerialData::Serialize(QmSerialization& writer) {
  QmTopoContext* context = m_pContext.Get();
  // A missing context is the one case that answers 0. A write that was cancelled or failed midway
  // still answers 1, so the caller has to look at the writer's state.
  if (context == nullptr) return 0;
  // A context kept on disk for an uncompressed current-version write stays
  // there (its swap data follows the table); any other is brought in.
  const std::optional<QmStepProtectedOnDisk> onDisk =
      ProtectOnDisk(context, writer.GetVersion(), writer.IsUncompressedCurrentVersionWrite());
  // Declared outside the condition so that the guard lasts until the function ends, not just while
  // the context is loaded.
  std::optional<QmTopoContextMemoryGuard> inMemory;
  if (!onDisk) {
    inMemory.emplace(context);
    context->LoadFromDisk();
    const uint64_t faces = CountContextFaces(*context);
    // Two faces ask for 100 entries and get the larger table; three ask for 150, above the limit,
    // and the map keeps its default.
    ReserveMapForCount(m_oNumbers, faces * kNumbersPerFace, false);
    ReserveMapForCount(m_oReachable, faces * kReachablePerFace, false);
  }
  PrepareEntities();

  QmContextSerializationHelper* helper = QmTopologyPRC::GetContextHelper(writer);
  // Remembered so that a unit written from within another one hands the helper back to the outer
  // unit.
  QmTopoContextSerialData* previous = helper != nullptr ? helper->GetCurrentUnit() : nullptr;
  if (helper != nullptr) helper->SetCurrentUnit(this);
  QmTopologyNative::WriteContext(*context, writer);
  bool stopped = false;
  WriteBodySet(writer, m_aSets[0], true, stopped);
  if (!stopped) WriteBodySet(writer, m_aSets[1], false, stopped);
  if (!stopped) {
    writer.WriteUnsignedInteger(static_cast<uint32_t>(m_aSurfaces.size()));
    for (const QmCstPtr<QmgObjectWithAdditionalData>& surface : m_aSurfaces) {
      QmKGeomSerializeOlderSurface(writer, static_cast<const QmgSurface*>(surface.Get()));
      if (writer.IsCancelledOrFailed()) {
        stopped = true;
        break;
      }
    }
  }
  if (!stopped) {
    writer.WriteUnsignedInteger(static_cast<uint32_t>(m_aCurves.size()));
    for (const QmCstPtr<QmgObjectWithAdditionalData>& curve : m_aCurves) {
      QmKGeomSerializeOlderCurve(writer, static_cast<const QmgCurve*>(curve.Get()));
      if (writer.IsCancelledOrFailed()) break;
    }
  }
  // Reached on the stopped paths too: nothing returns between the change of the current unit and
  // here, so the helper is not left pointing at this unit.
  ClearNumbering();
  if (helper != nullptr) helper->SetCurrentUnit(previous);
  return 1;
}

int QmTopoContextSerialData::Deserialize(QmDeserialization& reader) {
  QmContextSerializationHelper* helper = QmTopologyPRC::GetContextHelper(reader);
  QmTopoContextSerialData* previous = helper != nullptr ? helper->GetCurrentUnit() : nullptr;
  if (helper != nullptr) helper->SetCurrentUnit(this);
  // The reading proper is a separate method so that its early returns all pass through the
  // restoring and clearing below.
  const int result = DeserializeUnit(reader);
  if (helper != nullptr) helper->SetCurrentUnit(previous);
  ClearNumbering();
  return result;
}

int QmTopoContextSerialData::ReadBodySet(QmDeserialization& reader, BodySet& set) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  ReserveMapForCount(set.m_oPositions, count, true);
  // Read one by one: a count beyond the stream ends with the stream.
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmTopoItem> entity;
    if (!QmTopologyNative::ReadNativeTopologyEntity(reader, entity)) return 0;
    // The record may hold some other kind of topology entity; only a body can go into the set, and
    // the cast below depends on this test.
    if (!entity || !entity->IsKindOf(kBodyTypeId)) return Fail(reader, __LINE__);
    AppendBody(set, static_cast<QmBody*>(entity.Get()));
    if (reader.IsCancelled()) return Fail(reader, __LINE__);
  }
  return 1;
}

int QmTopoContextSerialData::ReadGeometrySet(QmDeserialization& reader, bool surfaces) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  QmMapPtrToPtr& positions = surfaces ? m_oSurfacePositions : m_oCurvePositions;
  ReserveMapForCount(positions, count, true);
  for (uint32_t i = 0; i < count; ++i) {
    QmgObjectWithAdditionalData* read = nullptr;
    bool ok = false;
    if (surfaces) {
      QmgSurface* surface = nullptr;
      ok = QmKGeomDeserializeSurfaceToPointer(reader, &surface);
      read = surface;
    } else {
      QmgCurve* curve = nullptr;
      ok = QmKGeomDeserializeCurveToPointer(reader, &curve);
      read = curve;
    }
    if (read != nullptr) {
      // Stored before the release below, since dropping the reference from the read call first
      // could free the object. Both steps come ahead of the failure test, so an object from a read
      // that reports failure is not leaked.
      AppendGeometry(surfaces ? m_aSurfaces : m_aCurves, positions, read);
      QmgCountedObject::Release(read);
    }
    if (!ok || read == nullptr) return Fail(reader, __LINE__);
    if (reader.IsCancelled()) return Fail(reader, __LINE__);
  }
  return 1;
}

int QmTopoContextSerialData::DeserializeUnit(QmDeserialization& reader) {
  // Replaces the context that the unit was constructed with; the bodies read below belong to the
  // new one.
  m_pContext = new QmTopoContext(0);
  if (!QmTopologyNative::ReadContext(*m_pContext, reader)) return 0;
  // A context that its record keeps on disk is not brought in while its
  // bodies are read.
  const std::optional<QmStepProtectedOnDisk> onDisk = ProtectOnDisk(m_pContext.Get(), reader.GetVersion(), true);
  // The operands run from left to right and stop at the first failure, which keeps the reading in
  // the order of Serialize.
  if (!ReadBodySet(reader, m_aSets[0]) || !ReadBodySet(reader, m_aSets[1])) return 0;
  if (!ReadGeometrySet(reader, true) || !ReadGeometrySet(reader, false)) return 0;
  return 1;
}
