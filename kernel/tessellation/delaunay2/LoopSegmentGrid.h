#pragma once
// LoopSegmentGrid: a fixed set of parameter-plane segments in a uniform
// grid of cells, each segment entered in every cell its box widened by a
// share of its length touches, so that the segments a point may lie on are
// found by one cell. Built once for a set that does not change (a face's
// loops while its interior points are tested); queries give a superset of
// the segments whose widened box holds the point, in no particular order,
// and the caller applies its own test. Small sets, segments that are not
// finite or that touch many cells, and points that are not finite are
// answered by the list of every segment concerned.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"

namespace qmdelaunay {

class QM_KERNEL_API LoopSegmentGrid {
 public:
  // Below this many segments every query returns all of them.
  static constexpr size_t kListSize = 32;
  // A segment touching more cells than this is answered always.
  static constexpr uint64_t kMostCellsASegment = 64;

  // The segments (u0, v0, u1, v1) and the share of its length by which
  // each segment's box is widened.
  void Build(const std::vector<std::array<double, 4>>& segments, double share);
  // The numbers of the segments whose widened box may hold the point.
  void Candidates(const double point[2], std::vector<uint32_t>& out) const;

 private:
  uint32_t Column(double u) const;
  uint32_t Row(double v) const;

  uint32_t m_count = 0;    // segments
  uint32_t m_columns = 0;  // 0: every query answers all segments
  uint32_t m_rows = 0;
  double m_origin[2] = {0.0, 0.0};
  double m_end[2] = {0.0, 0.0};
  double m_scale[2] = {0.0, 0.0};
  std::vector<uint32_t> m_aside;
  std::vector<uint32_t> m_starts;  // per cell, then the end
  std::vector<uint32_t> m_members;
};

}  // namespace qmdelaunay
