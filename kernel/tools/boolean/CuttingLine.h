#pragma once
// The cut of a planar boolean face by a face of the other solid: the
// CuttingLine where the two planes meet and its CuttingSegments, the pieces
// of that line inside the face, each between two line intervals, waiting to
// be inserted into the face's loops.
#include <cstdint>
#include <set>
#include <vector>

#include "base/QmKernelExport.h"
#include "tools/boolean/LineClassification.h"

class QmPoolOfPoints;

namespace QmKernelTools::Boolean::Tessellated {

class LoopPolygonContainer;

struct QM_KERNEL_API CuttingSegment {
  // The ends in the order the segment is taken.
  LineInterval& First() { return m_bReversed ? m_sEnd : m_sStart; }
  LineInterval& Second() { return m_bReversed ? m_sStart : m_sEnd; }
  const LineInterval& First() const { return m_bReversed ? m_sEnd : m_sStart; }
  const LineInterval& Second() const { return m_bReversed ? m_sStart : m_sEnd; }

  // Both ends reset, the removal mark cleared; the other flags and the
  // face sets stay.
  void Reset();
  // At a point within the closed range of the end parameters: this segment
  // ends there (Out) and secondOut, a copy of it, starts there (ToInsert);
  // 0. Outside the range 20 (traced), this segment unchanged and secondOut
  // a copy of it.
  int32_t Split(const LineInterval& point, CuttingSegment& secondOut);
  // Whether the loop position lies strictly inside the part of a loop
  // segment this segment covers: both ends on that segment, or one on it
  // and the other at the start of the segment that follows. 0, or the
  // failure to find the following segment.
  int32_t ContainsOnSegment(const LoopPolygonContainer& loops, const PointOnSegment& position,
                            bool& insideOut) const;

  LineInterval m_sStart;
  LineInterval m_sEnd;
  bool m_bReversed = false;
  bool m_bToRemove = false;
  bool m_bTreated = false;
  std::set<uint32_t> m_setCoplanarFaces;
  std::set<uint32_t> m_setOtherFaces;
};

struct QM_KERNEL_API CuttingLine {
  // Both ends of every segment, in the order each is taken: 0, or the first
  // failure (traced).
  int32_t Check(const LoopPolygonContainer& loops, QmPoolOfPoints* pool, double tolerance) const;
  // Drops the marked segments; the others keep their order.
  void RemoveMarkedSegments();

  uint64_t m_uiOtherFace = kNoIndex;
  LineFrame m_sLineFrame{};
  bool m_bCoplanar = false;
  std::vector<CuttingSegment> m_aSegments;
};

}  // namespace QmKernelTools::Boolean::Tessellated
