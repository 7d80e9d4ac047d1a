#pragma once
// PointOnSegment: the address of a point on a loop segment of a planar
// boolean face: the loop, the segment (from vertex uiSeg to vertex
// uiSeg + 1) and the parameter on it, 0 at its start and below 1.
// All ones means no loop or no segment.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector3d.h"

class QmPoolOfPoints;

namespace QmKernelTools::Boolean::Tessellated {

class LoopPolygonContainer;

inline constexpr uint64_t kNoIndex = ~uint64_t{0};

struct QM_KERNEL_API PointOnSegment {
  uint64_t uiLoop = kNoIndex;
  uint64_t uiSeg = kNoIndex;
  double dSegParam = 0.0;

  // Loop, segment and parameter, compared exactly.
  bool operator==(const PointOnSegment& o) const {
    return uiLoop == o.uiLoop && uiSeg == o.uiSeg && dSegParam == o.dSegParam;
  }
  // By loop, then segment, then parameter.
  bool operator<(const PointOnSegment& o) const {
    if (uiLoop != o.uiLoop) return uiLoop < o.uiLoop;
    if (uiSeg != o.uiSeg) return uiSeg < o.uiSeg;
    return dSegParam < o.dSegParam;
  }
  bool operator>(const PointOnSegment& o) const { return !(*this == o) && !(*this < o); }

  bool IsAtSegmentStart() const { return dSegParam == 0.0; }
  // 0 when the point lies strictly within the tolerance of the addressed
  // place; -1 when it does not, or (traced) for a loop or segment that does
  // not exist, a parameter outside [0, 1), a point past the pool or no pool.
  int32_t Check(const LoopPolygonContainer& loops, QmPoolOfPoints* pool, const QmgVector3d& point,
                double tolerance) const;
  // The start of the following segment of the loop, the last wrapping to
  // segment 0. The loop must exist (std::out_of_range otherwise) and have a
  // segment.
  PointOnSegment NextSegmentStart(const LoopPolygonContainer& loops) const;
};

}  // namespace QmKernelTools::Boolean::Tessellated
