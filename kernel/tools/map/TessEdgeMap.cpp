#include "tools/map/TessEdgeMap.h"

#include <utility>

#include "qmkgeom/QmKGeomTrace.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmTessDataIterator.h"

namespace QmKernelTools::Map {

namespace {

constexpr const char16_t* kUnit = u"tools/map/map_tess_edge";

}  // namespace

TessEdgeMap::~TessEdgeMap() = default;

int32_t TessEdgeMap::AllocateBlock(uint32_t count) {
  m_aBlocks.emplace_back(new TessEdgeSegment[count]);
  m_pNextRecord = m_aBlocks.back().get();
  m_uiRecordsLeft = count;
  return 0;
}

TessEdgeSegment* TessEdgeMap::NewSegment() {
  if (m_uiRecordsLeft == 0) AllocateBlock(kBlockSize);
  --m_uiRecordsLeft;
  return m_pNextRecord++;
}

int32_t TessEdgeMap::AddSegment(uint32_t p0, uint32_t p1, uint32_t* id) {
  if (p0 > p1) std::swap(p0, p1);
  TessEdgeSegment** tail = nullptr;
  const auto list = m_mLists.find(p0);
  if (list != m_mLists.end()) {
    TessEdgeSegment* s = list->second;
    for (; s != nullptr; s = s->m_pNext) {
      if (s->m_uiOtherPoint == p1) {
        if (*id == kNoId)
          *id = s->m_uiId;
        else if (s->m_uiId == kNoId)
          s->m_uiId = *id;
        return 0;
      }
      if (s->m_pNext == nullptr) break;
    }
    tail = &s->m_pNext;
  }
  TessEdgeSegment* fresh = NewSegment();
  if (*id == kNoId) *id = ++m_uiLastId;
  fresh->m_uiId = *id;
  fresh->m_uiOtherPoint = p1;
  if (tail != nullptr)
    *tail = fresh;
  else
    m_mLists.emplace(p0, fresh);
  return 0;
}

bool TessEdgeMap::FindSegment(uint32_t p0, uint32_t p1, uint32_t* id) const {
  if (p0 > p1) std::swap(p0, p1);
  *id = kNoId;
  const auto list = m_mLists.find(p0);
  if (list == m_mLists.end()) return false;
  for (const TessEdgeSegment* s = list->second; s != nullptr; s = s->m_pNext) {
    if (s->m_uiOtherPoint == p1) {
      *id = s->m_uiId;
      return true;
    }
  }
  return false;
}

int32_t TessEdgeMap::Renumber(const QmTArray<uint32_t>& newNumber) {
  // A point past the table would read outside it: refuse before any change.
  bool inside = true;
  ForEachSegment([&](uint32_t low, uint32_t high, uint32_t) {
    if (low / 3 >= newNumber.GetCount() || high / 3 >= newNumber.GetCount()) inside = false;
  });
  if (!inside) {
    QmKGeomTraceError(200, kUnit, __LINE__, 0);
    return -1;
  }
  std::map<uint32_t, TessEdgeSegment*> oldLists;
  oldLists.swap(m_mLists);
  std::vector<std::unique_ptr<TessEdgeSegment[]>> oldBlocks;
  oldBlocks.swap(m_aBlocks);
  m_pNextRecord = nullptr;
  m_uiRecordsLeft = 0;
  for (const auto& [low, first] : oldLists) {
    for (const TessEdgeSegment* s = first; s != nullptr; s = s->m_pNext) {
      uint32_t id = s->m_uiId;
      AddSegment(3 * newNumber[low / 3], 3 * newNumber[s->m_uiOtherPoint / 3], &id);
    }
  }
  return 0;
}

int32_t TessEdgeMap::AddFaceWires(const Qm3DTessData& tessellation, uint32_t face, uint32_t* counter,
                                  const QmTArray<uint32_t>* wireIds, QmTArray<uint32_t>* outIds) {
  if (face >= tessellation.GetNumberOfFaces()) {
    QmKGeomTraceError(200, kUnit, __LINE__, 0);
    return -1;
  }
  const QmFaceTessData* record = tessellation.GetFaceTessData(face);
  if (record == nullptr || record->m_aSizesWire.GetCount() == 0) return 0;
  const QmTArray<unsigned int>& indexes = tessellation.m_aWireIndexes;
  QmTessDataIteratorWire wires(*record, const_cast<Qm3DTessData&>(tessellation));
  uint32_t wire[5];
  while (wires.GetNextWire(wire) == 0) {
    if (wireIds != nullptr && *counter >= wireIds->GetCount()) {
      QmKGeomTraceError(200, kUnit, __LINE__, 0);
      return -1;
    }
    uint32_t id = wireIds != nullptr ? (*wireIds)[*counter] : kNoId;
    const uint64_t first = wire[1], count = wire[2];
    if (count > 0) {
      if (first + count > indexes.GetCount()) {
        QmKGeomTraceError(200, kUnit, __LINE__, 0);
        return -1;
      }
      for (uint64_t k = first + 1; k < first + count; ++k)
        AddSegment(indexes[static_cast<uint32_t>(k - 1)], indexes[static_cast<uint32_t>(k)], &id);
    }
    if (outIds != nullptr) outIds->Append(id);
    ++*counter;
    if (wireIds != nullptr && *counter >= wireIds->GetCount()) {
      --*counter;
      break;
    }
  }
  return 0;
}

int32_t TessEdgeMap::Build(const Qm3DTessData& tessellation, const QmTArray<uint32_t>* wireIds,
                           QmTArray<uint32_t>* outIds) {
  uint32_t counter = 0;
  for (uint32_t f = 0; f < tessellation.GetNumberOfFaces(); ++f) {
    const int32_t status = AddFaceWires(tessellation, f, &counter, wireIds, outIds);
    if (status != 0) {
      QmKGeomTraceError(static_cast<uint32_t>(status), kUnit, __LINE__, 0);
      return status;
    }
  }
  return 0;
}

}  // namespace QmKernelTools::Map
