/*
 * Keeps two maps keyed by edge address: one owns a heap record per edge, the other holds the
 * edge's number in the pointer value itself. Records leave through Remove, which destroys them, or
 * Detach, which hands them to the caller. Store stamps a record with the current pass, and
 * RefreshIfOld compares that stamp to decide whether its pool indexes still hold. Storing,
 * attaching and numbering create the maps on demand.
 */
#include "tessellation/tessellationi/QmEdgeTessellationMap.h"

#include "core/QmCountedPtrLists.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"

namespace {
void* Key(const QmEdge* edge) { return const_cast<QmEdge*>(edge); }
}  // namespace

QmEdgeTessellationMap::~QmEdgeTessellationMap() {
  if (m_pEdges != nullptr) {
    QmTArray<void*> records;
    // The values are collected first, so records are not destroyed while the map is being walked.
    m_pEdges->GetValues(records);
    for (uint32_t i = 0; i < records.GetCount(); ++i)
      DestroyEdgeTessellation(static_cast<QmEdgeTessellation*>(records[i]), true);
    m_pEdges->RemoveAll();
  }
  FreeEdgeTessellationMaps(*this);
}

void QmEdgeTessellationMap::Init(uint64_t expectedEdges) {
  const uint32_t buckets = expectedEdges != 0 ? QmMapPtrToPtr::HashSizeFor(expectedEdges) : 0;
  for (QmMapPtrToPtr** map : {&m_pEdges, &m_pNumbers}) {
    // An existing map keeps its contents and size, so Init can be called before every write.
    if (*map != nullptr) continue;
    *map = new QmMapPtrToPtr(10);
    if (buckets != 0) (*map)->InitHashTable(buckets, false);
  }
}

QmEdgeTessellation* QmEdgeTessellationMap::Find(const QmEdge* edge) const {
  void* value = nullptr;
  if (m_pEdges == nullptr || !m_pEdges->Lookup(Key(edge), value)) return nullptr;
  return static_cast<QmEdgeTessellation*>(value);
}

QmEdgeTessellation* QmEdgeTessellationMap::Store(const QmEdge* edge) {
  Init();
  // SetAt alone would overwrite the only pointer to the former record and leak it.
  Remove(edge);
  auto* record = new QmEdgeTessellation;
  record->m_uiPass = m_uiPass;
  m_pEdges->SetAt(Key(edge), record);
  return record;
}

bool QmEdgeTessellationMap::Remove(const QmEdge* edge) {
  QmEdgeTessellation* record = Find(edge);
  if (record == nullptr) return false;
  m_pEdges->RemoveKey(Key(edge));
  DestroyEdgeTessellation(record, true);
  return true;
}

QmEdgeTessellation* QmEdgeTessellationMap::Detach(const QmEdge* edge) {
  QmEdgeTessellation* record = Find(edge);
  if (record != nullptr) m_pEdges->RemoveKey(Key(edge));
  return record;
}

void QmEdgeTessellationMap::Attach(const QmEdge* edge, QmEdgeTessellation* record) {
  if (record == nullptr) return;
  Init();
  // The record must not still be stored under this edge, or Remove would destroy it just before it
  // is put back.
  Remove(edge);
  m_pEdges->SetAt(Key(edge), record);
}

void QmEdgeTessellationMap::RefreshIfOld(const QmEdge* edge) {
  QmEdgeTessellation* record = Find(edge);
  if (record == nullptr || record->m_uiPass == m_uiPass) return;
  if (record->m_ucRebuild != 0) {
    Remove(edge);
    return;
  }
  // With the index cleared, AddEdgePointToStripe adds the point to the current pool at its next
  // use.
  for (uint32_t i = 0; i < record->m_aPoints.m_uiCount; ++i) record->m_aPoints.m_pData[i].m_uiPoolIndex = kQmNoPoolIndex;
  // The face result of the earlier pass is not the one this pass meshes.
  record->m_pFaceTessellation = nullptr;
  // The new stamp makes a second call in this pass do nothing, so indexes set by the first face
  // survive for the second.
  record->m_uiPass = m_uiPass;
}

void DestroyEdgeTessellation(QmEdgeTessellation* record, bool freeRecord) {
  if (record == nullptr) return;
  record->m_pFaceTessellation = nullptr;
  ClearCountedPtrArray(record->m_aStripes);
  FreeEdgeTessPoints(record->m_aPoints);
  // Without freeRecord the emptied record stays allocated, its pass and rebuild flag unchanged.
  if (freeRecord) delete record;
}

void FreeEdgeTessellationMaps(QmEdgeTessellationMap& map) {
  delete map.m_pEdges;
  map.m_pEdges = nullptr;
  delete map.m_pNumbers;
  map.m_pNumbers = nullptr;
}

uint32_t AssignEdgeNumber(QmEdgeTessellationMap& map, const QmEdge* edge) {
  map.Init();
  // Read before the insertion: with 3 edges numbered, the new one stores 3 and the count becomes
  // 4, so 3 is returned.
  const uint64_t before = map.m_pNumbers->GetCount();
  map.m_pNumbers->SetAt(Key(edge), reinterpret_cast<void*>(static_cast<uintptr_t>(before)));
  return static_cast<uint32_t>(map.m_pNumbers->GetCount() - 1);
}

uint32_t FindEdgeNumber(const QmEdgeTessellationMap& map, const QmEdge* edge) {
  void* value = nullptr;
  // Number 0 is stored as a null pointer, so only the result of Lookup tells whether the edge has
  // a number.
  if (map.m_pNumbers == nullptr || !map.m_pNumbers->Lookup(Key(edge), value)) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value));
}
