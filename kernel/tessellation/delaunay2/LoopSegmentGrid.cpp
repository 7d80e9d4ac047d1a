/*
 * Sorts line segments into a uniform grid over the parameter plane, so that a point is tested
 * against a few segments instead of the whole list. Build enters each segment in the cells its
 * widened box touches, packed as one member array with a start offset per cell. Candidates looks
 * up the point's cell and adds the segments kept aside. The answer is a superset by boxes, so the
 * caller still has to make the exact test. Without a grid, it is the full list of indices.
 */
#include "tessellation/delaunay2/LoopSegmentGrid.h"

#include <algorithm>
#include <cmath>

namespace qmdelaunay {
namespace {

bool IsFinite(const std::array<double, 4>& s) {
  return std::isfinite(s[0]) && std::isfinite(s[1]) && std::isfinite(s[2]) && std::isfinite(s[3]);
}

// How far a segment's box is widened: the share of its length, with room
// for the rounding of a caller's test near it.
double Widening(const std::array<double, 4>& s, double share) {
  const double length = std::hypot(s[2] - s[0], s[3] - s[1]);
  const double largest = std::max({std::fabs(s[0]), std::fabs(s[1]), std::fabs(s[2]), std::fabs(s[3])});
  // For length 10 and share 0.01 the first term gives 0.2; the other two cover rounding, the last
  // one for short segments far from the origin.
  return 2.0 * share * length + 1e-9 * length + 1e-12 * largest;
}

// The cell of a parameter: each step rounds monotonically, so a point
// inside a box lies in a cell between those of the box's corners.
uint32_t CellOf(double x, double origin, double scale, uint32_t count) {
  const double c = (x - origin) * scale;
  // Clamping comes before the cast, which is undefined for values out of range, and the negated
  // tests send NaN to cell 0. With origin 0, scale 2 and 8 cells, 1.3 gives cell 2 and the far
  // border 4 gives cell 7.
  if (!(c > 0.0)) return 0;
  if (!(c < double(count - 1))) return count - 1;
  return static_cast<uint32_t>(c);
}

}  // namespace

uint32_t LoopSegmentGrid::Column(double u) const { return CellOf(u, m_origin[0], m_scale[0], m_columns); }
uint32_t LoopSegmentGrid::Row(double v) const { return CellOf(v, m_origin[1], m_scale[1], m_rows); }

void LoopSegmentGrid::Build(const std::vector<std::array<double, 4>>& segments, double share) {
  m_count = static_cast<uint32_t>(segments.size());
  // Zero columns mark that there is no grid. The count is already set, so each early return below
  // leaves Candidates able to list every segment.
  m_columns = m_rows = 0;
  m_aside.clear();
  m_starts.clear();
  m_members.clear();
  if (segments.size() < kListSize || !(share >= 0.0) || !std::isfinite(share)) return;
  // The widened boxes' extent and the segments' mean length.
  bool any = false;
  double box[4] = {0.0, 0.0, 0.0, 0.0};
  double total = 0.0;
  uint32_t finite = 0;
  for (const std::array<double, 4>& s : segments) {
    if (!IsFinite(s)) continue;
    const double w = Widening(s, share);
    const double lo[2] = {std::min(s[0], s[2]) - w, std::min(s[1], s[3]) - w};
    const double hi[2] = {std::max(s[0], s[2]) + w, std::max(s[1], s[3]) + w};
    if (!any) {
      box[0] = lo[0];
      box[1] = lo[1];
      box[2] = hi[0];
      box[3] = hi[1];
      any = true;
    }
    box[0] = std::min(box[0], lo[0]);
    box[1] = std::min(box[1], lo[1]);
    box[2] = std::max(box[2], hi[0]);
    box[3] = std::max(box[3], hi[1]);
    total += std::hypot(s[2] - s[0], s[3] - s[1]);
    ++finite;
  }
  const double width = box[2] - box[0], height = box[3] - box[1];
  if (!any || !(width > 0.0) || !(height > 0.0) || !std::isfinite(width) || !std::isfinite(height) ||
      !std::isfinite(total))
    return;
  // Cells about a mean segment long, at most about four a segment.
  const double most = 4.0 * finite + 1024.0;
  double cell = total / finite;
  // For 100 segments of mean length 1 over 100 by 100, 101 * 101 cells exceed the limit of 1424,
  // so the cell grows to about 2.65, giving 38 columns and, capped by the next lines, 37 rows.
  if (!(cell > 0.0) || (width / cell + 1.0) * (height / cell + 1.0) > most) cell = std::sqrt(width * height / most);
  const double columns = std::clamp(std::ceil(width / cell), 1.0, most);
  const double rows = std::clamp(std::ceil(height / cell), 1.0, std::max(1.0, std::floor(most / columns)));
  m_columns = static_cast<uint32_t>(columns);
  m_rows = static_cast<uint32_t>(rows);
  m_origin[0] = box[0];
  m_origin[1] = box[1];
  m_end[0] = box[2];
  m_end[1] = box[3];
  // Scaled by the rounded counts, so the cells divide the extent exactly.
  m_scale[0] = m_columns / width;
  m_scale[1] = m_rows / height;
  if (!std::isfinite(m_scale[0]) || !std::isfinite(m_scale[1])) {
    m_columns = m_rows = 0;
    return;
  }
  // Each segment's cell range, counted, then entered.
  struct Range {
    uint32_t c0, c1, r0, r1;
  };
  // These start as empty ranges, so a segment kept aside enters no cell in the second pass.
  std::vector<Range> ranges(segments.size(), Range{1, 0, 1, 0});
  m_starts.assign(size_t{m_columns} * m_rows + 1, 0);
  for (uint32_t k = 0; k < segments.size(); ++k) {
    const std::array<double, 4>& s = segments[k];
    if (!IsFinite(s)) {
      m_aside.push_back(k);
      continue;
    }
    const double w = Widening(s, share);
    const Range r{Column(std::min(s[0], s[2]) - w), Column(std::max(s[0], s[2]) + w),
                  Row(std::min(s[1], s[3]) - w), Row(std::max(s[1], s[3]) + w)};
    // A segment across very many cells would swell the member array; it is returned with every
    // query instead.
    if (uint64_t{r.c1 - r.c0 + 1} * (r.r1 - r.r0 + 1) > kMostCellsASegment) {
      m_aside.push_back(k);
      continue;
    }
    ranges[k] = r;
    for (uint32_t row = r.r0; row <= r.r1; ++row)
      for (uint32_t c = r.c0; c <= r.c1; ++c) ++m_starts[size_t{row} * m_columns + c + 1];
  }
  // Counts were stored one place late, so the running sum yields starts: cells holding 2, 0 and 3
  // members give 0, 2, 2, 5.
  for (size_t c = 1; c < m_starts.size(); ++c) m_starts[c] += m_starts[c - 1];
  m_members.resize(m_starts.back());
  // Write positions advance in a copy, because the starts must survive for the lookup.
  std::vector<uint32_t> next(m_starts.begin(), m_starts.end() - 1);
  for (uint32_t k = 0; k < segments.size(); ++k) {
    const Range& r = ranges[k];
    for (uint32_t row = r.r0; row <= r.r1; ++row)
      for (uint32_t c = r.c0; c <= r.c1; ++c) m_members[next[size_t{row} * m_columns + c]++] = k;
  }
}

void LoopSegmentGrid::Candidates(const double point[2], std::vector<uint32_t>& out) const {
  out.clear();
  // A point that is not finite has no cell, so it gets every segment too.
  if (m_columns == 0 || !std::isfinite(point[0]) || !std::isfinite(point[1])) {
    for (uint32_t k = 0; k < m_count; ++k) out.push_back(k);
    return;
  }
  out = m_aside;
  // Beyond every widened box only the segments kept aside may hold it.
  if (point[0] < m_origin[0] || point[0] > m_end[0] || point[1] < m_origin[1] || point[1] > m_end[1]) return;
  const size_t cell = size_t{Row(point[1])} * m_columns + Column(point[0]);
  out.insert(out.end(), m_members.begin() + m_starts[cell], m_members.begin() + m_starts[cell + 1]);
}

}  // namespace qmdelaunay
