#pragma once
// QmKernelTools::Map::TessEdgeMap: the segments of the tessellated wires of
// a 3D tessellation, each an unordered pair of points (coordinate offsets,
// three times the point number) with the id of the wire it lies on. Records
// come from blocks (of a thousand, or of the count reserved), each record
// made as it is taken, and are freed only with their block; the lists of
// each lower point are found through an open-addressed table.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class Qm3DTessData;

namespace QmKernelTools::Map {

struct TessEdgeSegment {
  TessEdgeSegment* m_pNext = nullptr;     // next record of the same lower point
  uint32_t m_uiOtherPoint = 0xFFFFFFFFu;  // the higher point
  uint32_t m_uiId = 0xFFFFFFFFu;          // the wire's id; none
};

class QM_KERNEL_API TessEdgeMap {
 public:
  static constexpr uint32_t kNoId = 0xFFFFFFFFu;
  static constexpr uint32_t kBlockSize = 1000;

  TessEdgeMap() = default;
  TessEdgeMap(const TessEdgeMap&) = delete;
  TessEdgeMap& operator=(const TessEdgeMap&) = delete;
  ~TessEdgeMap();

  // The next new id is id + 1.
  void SetLastId(uint32_t id) { m_uiLastId = id; }
  uint32_t GetLastId() const { return m_uiLastId; }

  // Records the segment {p0, p1}. *id in: the id to give a new segment, or
  // kNoId for a new id; out: the id of the recorded segment when *id was
  // kNoId (a recorded segment without id takes the caller's). A recorded id
  // is never replaced. Returns 0.
  int32_t AddSegment(uint32_t p0, uint32_t p1, uint32_t* id);
  // True with the segment's id, or false with kNoId.
  bool FindSegment(uint32_t p0, uint32_t p1, uint32_t* id) const;
  // Every point p becomes 3 x newNumber[p / 3], the ids kept; segments that
  // fall on one keep the id of the first in ascending order. -1 when a point
  // number lies past the array (nothing changed); else 0.
  int32_t Renumber(const QmTArray<uint32_t>& newNumber);
  // The wires of every face. With wireIds, the k-th wire takes wireIds[k]
  // and the walk stops at the end of the list; without, each wire of two
  // points or more gets a new id. outIds, when given, receives each visited
  // wire's id. 0, or -1 for a wire that leaves the wire index array.
  int32_t Build(const Qm3DTessData& tessellation, const QmTArray<uint32_t>* wireIds, QmTArray<uint32_t>* outIds);
  // The wires of one face, *counter the running wire number. 0, or -1 for a
  // face past the records, a wire past the wire index array or an empty id
  // list.
  int32_t AddFaceWires(const Qm3DTessData& tessellation, uint32_t face, uint32_t* counter,
                       const QmTArray<uint32_t>* wireIds, QmTArray<uint32_t>* outIds);

  // Room for count more segments without a new block or a larger table.
  void Reserve(uint32_t count);

  // Every segment as (lower point, higher point, id), by lower point then
  // list order.
  template <class Visit>
  void ForEachSegment(Visit visit) const {
    std::vector<std::pair<uint32_t, const TessEdgeSegment*>> lists;
    lists.reserve(m_uiListCount);
    for (const Slot& slot : m_aSlots)
      if (slot.m_pFirst != nullptr) lists.emplace_back(slot.m_uiLow, slot.m_pFirst);
    std::sort(lists.begin(), lists.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [low, first] : lists)
      for (const TessEdgeSegment* s = first; s != nullptr; s = s->m_pNext) visit(low, s->m_uiOtherPoint, s->m_uiId);
  }
  size_t GetNumberOfBlocks() const { return m_aBlocks.size(); }

 private:
  // One lower point's list; empty while m_pFirst is null.
  struct Slot {
    uint32_t m_uiLow = 0;
    TessEdgeSegment* m_pFirst = nullptr;
  };

  TessEdgeSegment* NewSegment();
  int32_t AllocateBlock(uint32_t count);
  // The slot of the lower point: its own, or the empty one where it goes.
  Slot& SlotOf(uint32_t low);
  const Slot* FindSlot(uint32_t low) const;
  // A table of at least twice the lists' count plus extra slots.
  void Rehash(uint32_t extra);

  // The blocks' room, uninitialised: most maps take a few of a block's
  // records, which are made as NewSegment hands them out.
  std::vector<std::unique_ptr<std::byte[]>> m_aBlocks;
  TessEdgeSegment* m_pNextRecord = nullptr;
  uint32_t m_uiRecordsLeft = 0;
  uint32_t m_uiLastId = kNoId;
  std::vector<Slot> m_aSlots;  // a power of two long, or empty
  uint32_t m_uiListCount = 0;
};

}  // namespace QmKernelTools::Map
