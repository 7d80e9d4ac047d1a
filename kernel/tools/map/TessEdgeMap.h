#pragma once
// QmKernelTools::Map::TessEdgeMap: the segments of the tessellated wires of
// a 3D tessellation, each an unordered pair of points (coordinate offsets,
// three times the point number) with the id of the wire it lies on. Records
// come from blocks of a thousand and are freed only with their block.
#include <cstdint>
#include <map>
#include <memory>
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

  // Every segment as (lower point, higher point, id), by lower point then
  // list order.
  template <class Visit>
  void ForEachSegment(Visit visit) const {
    for (const auto& [low, first] : m_mLists)
      for (const TessEdgeSegment* s = first; s != nullptr; s = s->m_pNext) visit(low, s->m_uiOtherPoint, s->m_uiId);
  }
  size_t GetNumberOfBlocks() const { return m_aBlocks.size(); }

 private:
  TessEdgeSegment* NewSegment();
  int32_t AllocateBlock(uint32_t count);

  std::vector<std::unique_ptr<TessEdgeSegment[]>> m_aBlocks;
  TessEdgeSegment* m_pNextRecord = nullptr;
  uint32_t m_uiRecordsLeft = 0;
  uint32_t m_uiLastId = kNoId;
  std::map<uint32_t, TessEdgeSegment*> m_mLists;
};

}  // namespace QmKernelTools::Map
