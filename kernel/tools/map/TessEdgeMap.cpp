/*
 * Files wire segments under their lower point and answers which wire a pair of points lies on, in
 * either order. Build walks the faces, AddFaceWires cuts their wires into pairs of neighbouring
 * points, and AddSegment records the pairs. A hash table leads from a lower point to a linked list
 * of records held in blocks, so a growing table moves only list heads. Renumber has to empty and
 * refill the map, because the points are the keys.
 */
#include "tools/map/TessEdgeMap.h"

#include <new>
#include <type_traits>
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

// A block's records are made one by one as they are taken and never
// destroyed: they hold nothing to release.
static_assert(std::is_trivially_destructible_v<TessEdgeSegment>);
static_assert(alignof(TessEdgeSegment) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

// Records still unused in the previous block are given up, as the cursor moves to the new one.
// Records already handed out stay put: growth of m_aBlocks moves the owning pointers, not the
// bytes.
int32_t TessEdgeMap::AllocateBlock(uint32_t count) {
  m_aBlocks.emplace_back(new std::byte[size_t{count} * sizeof(TessEdgeSegment)]);
  m_pNextRecord = reinterpret_cast<TessEdgeSegment*>(m_aBlocks.back().get());
  m_uiRecordsLeft = count;
  return 0;
}

// The record and slot steps below are taken at every segment recorded or
// found: inlined there.
[[gnu::always_inline]] inline TessEdgeSegment* TessEdgeMap::NewSegment() {
  if (m_uiRecordsLeft == 0) AllocateBlock(kBlockSize);
  --m_uiRecordsLeft;
  return new (m_pNextRecord++) TessEdgeSegment;
}

void TessEdgeMap::Reserve(uint32_t count) {
  if (count == 0) return;
  // Allows a new list for every segment, the worst case: 100 segments on an empty map want 200
  // slots and get 256.
  if (2 * (static_cast<uint64_t>(m_uiListCount) + count) > m_aSlots.size()) Rehash(count);
  if (count > m_uiRecordsLeft) AllocateBlock(count);
}

namespace {

size_t SlotStart(uint32_t low, size_t mask) {
  return static_cast<size_t>((low * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

}  // namespace

// Needs a table with at least one empty slot, or the probe for an absent point would not end. The
// reference is valid only until the next Rehash.
[[gnu::always_inline]] inline TessEdgeMap::Slot& TessEdgeMap::SlotOf(uint32_t low) {
  const size_t mask = m_aSlots.size() - 1;
  for (size_t k = SlotStart(low, mask);; k = (k + 1) & mask) {
    Slot& slot = m_aSlots[k];
    if (slot.m_pFirst == nullptr || slot.m_uiLow == low) return slot;
  }
}

void TessEdgeMap::Rehash(uint32_t extra) {
  const uint64_t wanted = 2 * (static_cast<uint64_t>(m_uiListCount) + extra);
  size_t size = 16;
  while (size < wanted) size *= 2;
  std::vector<Slot> old(size);
  old.swap(m_aSlots);
  // SlotOf already probes the new table here. Lists are placed again because their start depends
  // on the mask; the records themselves do not move.
  for (const Slot& slot : old)
    if (slot.m_pFirst != nullptr) SlotOf(slot.m_uiLow) = slot;
}

[[gnu::always_inline]] inline const TessEdgeMap::Slot* TessEdgeMap::FindSlot(uint32_t low) const {
  if (m_aSlots.empty()) return nullptr;
  const size_t mask = m_aSlots.size() - 1;
  for (size_t k = SlotStart(low, mask);; k = (k + 1) & mask) {
    const Slot& slot = m_aSlots[k];
    if (slot.m_pFirst == nullptr) return nullptr;
    if (slot.m_uiLow == low) return &slot;
  }
}

int32_t TessEdgeMap::AddSegment(uint32_t p0, uint32_t p1, uint32_t* id) {
  if (p0 > p1) std::swap(p0, p1);
  // At most half the table in use, so that a probe always meets an empty slot.
  if (2 * (static_cast<uint64_t>(m_uiListCount) + 1) > m_aSlots.size()) Rehash(m_uiListCount + 1);
  Slot& list = SlotOf(p0);
  TessEdgeSegment** tail = &list.m_pFirst;
  for (TessEdgeSegment* s = list.m_pFirst; s != nullptr; s = s->m_pNext) {
    if (s->m_uiOtherPoint == p1) {
      // A caller without an id adopts the recorded one, so a second wire along the same points
      // ends up with the first wire's id.
      if (*id == kNoId)
        *id = s->m_uiId;
      else if (s->m_uiId == kNoId)
        s->m_uiId = *id;
      return 0;
    }
    tail = &s->m_pNext;
  }
  TessEdgeSegment* fresh = NewSegment();
  // With the initial kNoId the increment wraps, so the first new id is 0.
  if (*id == kNoId) *id = ++m_uiLastId;
  fresh->m_uiId = *id;
  fresh->m_uiOtherPoint = p1;
  // Must be tested before the link below, since for an empty list tail points at m_pFirst itself.
  // The count is of lists, not segments.
  if (list.m_pFirst == nullptr) {
    list.m_uiLow = p0;
    ++m_uiListCount;
  }
  *tail = fresh;
  return 0;
}

bool TessEdgeMap::FindSegment(uint32_t p0, uint32_t p1, uint32_t* id) const {
  if (p0 > p1) std::swap(p0, p1);
  *id = kNoId;
  const Slot* list = FindSlot(p0);
  if (list == nullptr) return false;
  for (const TessEdgeSegment* s = list->m_pFirst; s != nullptr; s = s->m_pNext) {
    if (s->m_uiOtherPoint == p1) {
      *id = s->m_uiId;
      return true;
    }
  }
  return false;
}

int32_t TessEdgeMap::Renumber(const QmTArray<uint32_t>& newNumber) {
  // A point past the table would read outside it: refuse before any change.
  struct Record {
    uint32_t m_uiLow, m_uiHigh, m_uiId;
  };
  std::vector<Record> records;
  bool inside = true;
  // Copied out first, since the records vanish with their blocks. Offset 6 is point 2; if
  // newNumber[2] is 5, it becomes 15.
  ForEachSegment([&](uint32_t low, uint32_t high, uint32_t id) {
    if (low / 3 >= newNumber.GetCount() || high / 3 >= newNumber.GetCount()) inside = false;
    records.push_back({low, high, id});
  });
  if (!inside) {
    QmKGeomTraceError(200, kUnit, __LINE__, 0);
    return -1;
  }
  m_aSlots.clear();
  m_uiListCount = 0;
  m_aBlocks.clear();
  m_pNextRecord = nullptr;
  m_uiRecordsLeft = 0;
  Reserve(static_cast<uint32_t>(records.size()));
  for (const Record& r : records) {
    uint32_t id = r.m_uiId;
    AddSegment(3 * newNumber[r.m_uiLow / 3], 3 * newNumber[r.m_uiHigh / 3], &id);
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
    // Held in 64 bits so that first + count cannot wrap before it is compared.
    const uint64_t first = wire[1], count = wire[2];
    if (count > 0) {
      if (first + count > indexes.GetCount()) {
        QmKGeomTraceError(200, kUnit, __LINE__, 0);
        return -1;
      }
      // First 10 and count 4 give the pairs at 10-11, 11-12 and 12-13. The id settled by the first
      // pair serves the rest; a wire of one point records nothing.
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
  // Each wire index but a wire's first starts at most one segment.
  Reserve(tessellation.m_aWireIndexes.GetCount());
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
