#pragma once
// QmNearestPointTree: the nearest of a fixed set of 3D points, each with a
// key, in logarithmic time on average (a balanced k-d tree built once by
// median splits, searched without recursion). Among points at the same
// distance the smallest key wins, so the answer is that of a scan over the
// points in key order keeping the first strictly nearer one. Points with a
// coordinate that is not finite are never answered; a query point that is
// not finite finds nothing.
#include <cstdint>
#include <utility>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector3d.h"

class QM_KERNEL_API QmNearestPointTree {
 public:
  static constexpr uint32_t kNone = 0xFFFFFFFFu;

  explicit QmNearestPointTree(std::vector<std::pair<QmgVector3d, uint32_t>> points);
  // The key of the nearest point, kNone when there is none.
  uint32_t Nearest(const QmgVector3d& point) const;

 private:
  std::vector<std::pair<QmgVector3d, uint32_t>> m_points;  // the tree, in place
};
