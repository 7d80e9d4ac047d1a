/*
 * Sorts a fixed set of boxes into a uniform grid kept in flat arrays, so that a query reads only
 * the cells it covers. Build takes the extent of the finite boxes, lets LayOutCells choose columns
 * and rows, then counts the entries of the cells, sums the counts into offsets and enters the box
 * numbers. Near maps its corners through the same Column and Row, so both sides agree on the
 * cells. A column count of zero means no grid: Near then answers every number.
 */
#include "tessellation/delaunay2/ParameterBoxGrid.h"

#include <algorithm>
#include <cmath>

namespace qmdelaunay {
namespace {

bool IsFinite(const ParameterBoxGrid::Box& b) {
  return std::isfinite(b[0]) && std::isfinite(b[1]) && std::isfinite(b[2]) && std::isfinite(b[3]);
}

// The cell of a parameter: each step rounds monotonically, so a point
// inside a box lies in a cell between those of the box's corners.
uint32_t CellOf(double x, double origin, double scale, uint32_t count) {
  const double c = (x - origin) * scale;
  // The negated tests also catch NaN, and clamping comes before the cast because converting a
  // double out of range is undefined. With 4 cells, a box on the upper end gives 4.0 and lands in
  // cell 3.
  if (!(c > 0.0)) return 0;
  if (!(c < double(count - 1))) return count - 1;
  return static_cast<uint32_t>(c);
}

}  // namespace

ParameterBoxGrid::Box WidenedSegmentBox(const std::array<double, 4>& s, double share) {
  const double length = std::hypot(s[2] - s[0], s[3] - s[1]);
  const double largest = std::max({std::fabs(s[0]), std::fabs(s[1]), std::fabs(s[2]), std::fabs(s[3])});
  // For (0, 0) to (3, 4) and a share of 0.1 the length is 5 and w about 1. The last term still
  // widens a segment of no length away from the origin.
  const double w = 2.0 * share * length + 1e-9 * length + 1e-12 * largest;
  return {std::min(s[0], s[2]) - w, std::min(s[1], s[3]) - w, std::max(s[0], s[2]) + w, std::max(s[1], s[3]) + w};
}

uint32_t ParameterBoxGrid::Column(double u) const { return CellOf(u, m_origin[0], m_scale[0], m_columns); }
uint32_t ParameterBoxGrid::Row(double v) const { return CellOf(v, m_origin[1], m_scale[1], m_rows); }

void ParameterBoxGrid::LayOutCells(const Box& extent, uint32_t finite, double cellSide) {
  const double width = extent[2] - extent[0], height = extent[3] - extent[1];
  // The difference of two finite ends can overflow; returning here leaves the column count at
  // zero.
  if (!std::isfinite(width) || !std::isfinite(height)) return;
  double columns = 1.0, rows = 1.0;
  if (cellSide > 0.0) {
    // Cells about the side given, at most about four a box.
    if (!(width > 0.0) || !(height > 0.0)) return;
    const double most = 4.0 * finite + 1024.0;
    double cell = cellSide;
    // 100 finite boxes allow 1424 cells. A side that asks for more is replaced by the one whose
    // square fits that often into the extent, and the rows are then held to what the columns
    // leave.
    if (!std::isfinite(cell) || (width / cell + 1.0) * (height / cell + 1.0) > most) cell = std::sqrt(width * height / most);
    columns = std::clamp(std::ceil(width / cell), 1.0, most);
    rows = std::clamp(std::ceil(height / cell), 1.0, std::max(1.0, std::floor(most / columns)));
  } else {
    // About one box a cell, the cells as near square as the extent allows.
    const double n = static_cast<double>(m_count);
    // 100 boxes over an extent of 4 by 1 give 20 columns and 5 rows; an extent flat in one
    // direction gets a single line of cells.
    columns = width > 0.0 && height > 0.0 ? std::sqrt(n * width / height) : width > 0.0 ? n : 1.0;
    columns = std::clamp(std::round(columns), 1.0, n);
    rows = std::clamp(std::round(n / columns), 1.0, n);
  }
  m_columns = static_cast<uint32_t>(columns);
  m_rows = static_cast<uint32_t>(rows);
  m_origin[0] = extent[0];
  m_origin[1] = extent[1];
  m_end[0] = extent[2];
  m_end[1] = extent[3];
  // A scale of zero puts every parameter of a flat direction into cell 0.
  m_scale[0] = width > 0.0 ? m_columns / width : 0.0;
  m_scale[1] = height > 0.0 ? m_rows / height : 0.0;
  if (!std::isfinite(m_scale[0]) || !std::isfinite(m_scale[1])) m_columns = m_rows = 0;
}

void ParameterBoxGrid::Build(const std::vector<Box>& boxes, double cellSide) {
  m_count = static_cast<uint32_t>(boxes.size());
  m_columns = m_rows = 0;
  m_aside.clear();
  m_starts.clear();
  m_members.clear();
  if (boxes.size() < kListSize) return;
  // The finite boxes' extent.
  bool any = false;
  Box extent{0.0, 0.0, 0.0, 0.0};
  uint32_t finite = 0;
  for (const Box& b : boxes) {
    if (!IsFinite(b)) continue;
    if (!any) {
      extent = b;
      any = true;
    }
    extent[0] = std::min(extent[0], b[0]);
    extent[1] = std::min(extent[1], b[1]);
    extent[2] = std::max(extent[2], b[2]);
    extent[3] = std::max(extent[3], b[3]);
    ++finite;
  }
  if (!any) return;
  LayOutCells(extent, finite, cellSide);
  if (m_columns == 0) return;
  // Each box's cell range, counted, then entered.
  struct Range {
    uint32_t c0, c1, r0, r1;
  };
  // The default range is empty, so the second pass enters nothing for boxes set aside.
  std::vector<Range> ranges(boxes.size(), Range{1, 0, 1, 0});
  m_starts.assign(size_t{m_columns} * m_rows + 1, 0);
  for (uint32_t k = 0; k < boxes.size(); ++k) {
    const Box& b = boxes[k];
    // A box that is not finite may still meet a query by the caller's
    // comparisons: such boxes are answered always.
    if (!IsFinite(b)) {
      m_aside.push_back(k);
      continue;
    }
    const Range r{Column(b[0]), Column(b[2]), Row(b[1]), Row(b[3])};
    if (uint64_t{r.c1 - r.c0 + 1} * (r.r1 - r.r0 + 1) > kMostCellsABox) {
      m_aside.push_back(k);
      continue;
    }
    ranges[k] = r;
    for (uint32_t row = r.r0; row <= r.r1; ++row)
      for (uint32_t c = r.c0; c <= r.c1; ++c) ++m_starts[size_t{row} * m_columns + c + 1];
  }
  // Counts were stored one slot late, so the running sum gives starts: counts 2, 0, 3 become 0, 2,
  // 2, 5.
  for (size_t c = 1; c < m_starts.size(); ++c) m_starts[c] += m_starts[c - 1];
  m_members.resize(m_starts.back());
  // A separate write position per cell leaves the starts intact for Near.
  std::vector<uint32_t> next(m_starts.begin(), m_starts.end() - 1);
  for (uint32_t k = 0; k < boxes.size(); ++k) {
    const Range& r = ranges[k];
    for (uint32_t row = r.r0; row <= r.r1; ++row)
      for (uint32_t c = r.c0; c <= r.c1; ++c) m_members[next[size_t{row} * m_columns + c]++] = k;
  }
}

void ParameterBoxGrid::Near(const double lo[2], const double hi[2], std::vector<uint32_t>& out) const {
  out.clear();
  auto every = [&] {
    out.clear();
    for (uint32_t k = 0; k < m_count; ++k) out.push_back(k);
  };
  if (m_columns == 0 || !std::isfinite(lo[0]) || !std::isfinite(lo[1]) || !std::isfinite(hi[0]) ||
      !std::isfinite(hi[1]))
    return every();
  out = m_aside;
  // Beyond the extent only the boxes kept aside may meet it.
  if (hi[0] < m_origin[0] || lo[0] > m_end[0] || hi[1] < m_origin[1] || lo[1] > m_end[1]) return;
  const uint32_t c0 = Column(lo[0]), c1 = Column(hi[0]), r0 = Row(lo[1]), r1 = Row(hi[1]);
  // Walking more cells than there are boxes would cost more than the full list, which replaces the
  // numbers already copied.
  if (uint64_t{c1 - c0 + 1} * (r1 - r0 + 1) > m_count) return every();
  for (uint32_t r = r0; r <= r1; ++r)
    for (uint32_t c = c0; c <= c1; ++c) {
      const size_t cell = size_t{r} * m_columns + c;
      // A box entered in two covered cells is appended twice.
      out.insert(out.end(), m_members.begin() + m_starts[cell], m_members.begin() + m_starts[cell + 1]);
    }
}

}  // namespace qmdelaunay
