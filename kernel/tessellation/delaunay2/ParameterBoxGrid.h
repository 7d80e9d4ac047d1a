#pragma once
// ParameterBoxGrid: a fixed set of boxes of the parameter plane (a point is
// a box of no size) in a uniform grid of cells, each box entered in every
// cell it touches, so that the boxes that may meet a query box are found
// from the cells it covers. Built once for a set that does not change (a
// face's loop segments, widened, while its interior points are tested
// against them; a face's interior points while its loop segments are tested
// against them). Queries give a superset of the boxes that meet the query,
// in no particular order and possibly repeated, and the caller applies its
// own test. Small sets, and queries that are not finite or cover more cells
// than there are boxes, are answered by the list of every box; boxes that
// are not finite or touch many cells are answered always.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"

namespace qmdelaunay {

class QM_KERNEL_API ParameterBoxGrid {
 public:
  // Lowest u, lowest v, highest u, highest v.
  using Box = std::array<double, 4>;
  // Below this many boxes every query returns all of them.
  static constexpr size_t kListSize = 32;
  // A box touching more cells than this is answered always.
  static constexpr uint64_t kMostCellsABox = 64;

  // The boxes, in cells of about the given side (at most about four cells
  // a box), or, for a side that is not positive, about one box a cell, the
  // cells as near square as the boxes' extent allows.
  void Build(const std::vector<Box>& boxes, double cellSide);
  // The numbers of the boxes that may meet the query box (lo, hi); a point
  // is the box lo = hi.
  void Near(const double lo[2], const double hi[2], std::vector<uint32_t>& out) const;

 private:
  void LayOutCells(const Box& extent, uint32_t finite, double cellSide);
  uint32_t Column(double u) const;
  uint32_t Row(double v) const;

  uint32_t m_count = 0;    // boxes
  uint32_t m_columns = 0;  // 0: every query answers all boxes
  uint32_t m_rows = 0;
  double m_origin[2] = {0.0, 0.0};
  double m_end[2] = {0.0, 0.0};
  double m_scale[2] = {0.0, 0.0};
  std::vector<uint32_t> m_aside;
  std::vector<uint32_t> m_starts;  // per cell, then the end
  std::vector<uint32_t> m_members;
};

// The box of a segment (u0, v0, u1, v1) widened by the share of its length,
// with room for the rounding of a caller's test near it.
QM_KERNEL_API ParameterBoxGrid::Box WidenedSegmentBox(const std::array<double, 4>& segment, double share);

}  // namespace qmdelaunay
