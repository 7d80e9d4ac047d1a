#pragma once
// One loop of a face in the face's point pool: the UV polylines of its
// co-edges with the 3D points of their edges' tessellations (not surface
// evaluations, so that the faces on both sides of an edge share their 3D
// points), chained and closed.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgDomain.h"
#include "tessellation/quadtreetessellation/EdgeTessellation.h"
#include "tessellation/quadtreetessellation/PoolOfEvaluatedSurfacePoint.h"

class QmgSurface;

namespace kernel::tessellation::quadtreetessellation {

class QM_KERNEL_API PolyLoop {
 public:
  explicit PolyLoop(PoolOfEvaluatedSurfacePoint& pool) : pointPool(&pool) {}

  // Appends a co-edge in loop order: n UV points and m 3D points with n = m,
  // or n = m + 1 (a start joined at a pole: its first two UV points share
  // the first 3D point); 20 otherwise.
  int32_t AppendCoEdge(const UVPolyline& uv, const std::vector<QmgVector3d>& points, bool forwardUV, bool forward3D,
                       const QmgSurface& surface);
  // Chains the polylines into the closed loop (a closing segment added
  // where the chain ends short of its start) and takes its box; -1 when
  // there is nothing to close or the pieces do not chain into one.
  int32_t Close();
  // Inside or on the boundary (tolerance 1e-12).
  bool Contains(const QmgVector2d& uv) const;
  void MarkUsedPoints(UsedPointBits& bits) const;

  std::vector<std::vector<uint32_t>> polylines;
  std::vector<uint32_t> loop;
  QmgDomain box;
  // Close added the closing segment (the last polyline, the loop's last
  // step).
  bool closingSegment = false;

 private:
  PoolOfEvaluatedSurfacePoint* pointPool;
};

}  // namespace kernel::tessellation::quadtreetessellation
