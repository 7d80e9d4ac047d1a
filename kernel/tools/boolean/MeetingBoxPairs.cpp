#include "tools/boolean/MeetingBoxPairs.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/spacepartitionning/SpacePartitionTree.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {
// Below this many boxes a plain walk is cheaper than a grid.
constexpr size_t kWalkBelow = 16;

// Within one list (first and second the same), only the pairs i < j.
int32_t CollectPairs(const std::vector<QmgBox>& first, const std::vector<QmgBox>& second, bool within,
                     std::vector<std::pair<uint32_t, uint32_t>>& pairs) {
  pairs.clear();
  if (first.empty() || second.empty()) return 0;
  if (second.size() < kWalkBelow) {
    for (uint32_t i = 0; i < first.size(); ++i)
      for (uint32_t j = within ? i + 1 : 0; j < second.size(); ++j)
        if (SpacePartition::BoxesMeet(first[i], second[j])) pairs.emplace_back(i, j);
    return 0;
  }
  // The second list's boxes in the cells of a regular grid over them, as
  // many cells as boxes at most, the cells about as large as the boxes; a
  // box of the first list meets only boxes of the cells it covers (cell
  // numbers grow with the coordinate, so two meeting boxes share the cell
  // of a common point), and boxes over many cells are kept apart and
  // tested against every box, as are boxes without finite bounds (they
  // stay out of the grid's region). Invalid boxes meet nothing.
  auto bounded = [](const QmgBox& box) {
    return std::isfinite(box.m_min.m_dX) && std::isfinite(box.m_min.m_dY) && std::isfinite(box.m_min.m_dZ) &&
           std::isfinite(box.m_max.m_dX) && std::isfinite(box.m_max.m_dY) && std::isfinite(box.m_max.m_dZ);
  };
  QmgBox region;
  double sides = 0.0;
  uint32_t valid = 0;
  for (const QmgBox& box : second) {
    if (!box.IsValid() || !bounded(box)) continue;
    region.Extend(box);
    const double side = std::max({box.m_max.m_dX - box.m_min.m_dX, box.m_max.m_dY - box.m_min.m_dY,
                                  box.m_max.m_dZ - box.m_min.m_dZ});
    if (std::isfinite(side)) sides += side;
    ++valid;
  }
  const double origin[3] = {region.m_min.m_dX, region.m_min.m_dY, region.m_min.m_dZ};
  double extent[3] = {region.m_max.m_dX - origin[0], region.m_max.m_dY - origin[1], region.m_max.m_dZ - origin[2]};
  bool finite = valid > 0 && std::isfinite(origin[0]) && std::isfinite(origin[1]) && std::isfinite(origin[2]);
  for (double& e : extent) finite = finite && std::isfinite(e);
  uint64_t cells[3] = {1, 1, 1};
  const uint64_t most = 2 * uint64_t{valid} + 64;
  // Cells no smaller than a part of the widest extent that no axis holds
  // more of than the count allowed, whatever the boxes' sizes (point
  // boxes, small boxes far apart): the growth below then reaches the
  // allowed count in a few rounds.
  const double widest = std::max({extent[0], extent[1], extent[2]});
  double cell = std::max({valid > 0 ? sides / valid : 0.0, widest / static_cast<double>(most), 1e-300});
  for (int round = 0; finite; ++round) {
    uint64_t count = 1;
    for (int a = 0; a < 3; ++a) {
      cells[a] = static_cast<uint64_t>(std::clamp(std::ceil(extent[a] / cell), 1.0, 1e6));
      count *= cells[a];
    }
    if (count <= most) break;
    if (round == 200) finite = false;
    cell *= 1.5;
  }
  if (!finite) cells[0] = cells[1] = cells[2] = 1;
  // The position below the first cell's start and past the last cell's is
  // clamped first: one left between them is not negative, so that its
  // truncation is its floor. The product by the inverse cell size grows
  // with the coordinate as the quotient does, which is all the grid needs.
  const double inverse = 1.0 / cell;
  const double last[3] = {static_cast<double>(cells[0] - 1), static_cast<double>(cells[1] - 1),
                          static_cast<double>(cells[2] - 1)};
  auto cellOf = [&](double coordinate, int a) {
    const double at = (coordinate - origin[a]) * inverse;
    if (!(at > 0.0)) return uint64_t{0};
    return at >= last[a] ? cells[a] - 1 : static_cast<uint64_t>(at);
  };
  auto range = [&](const QmgBox& box, uint64_t low[3], uint64_t high[3]) {
    const double lo[3] = {box.m_min.m_dX, box.m_min.m_dY, box.m_min.m_dZ};
    const double hi[3] = {box.m_max.m_dX, box.m_max.m_dY, box.m_max.m_dZ};
    uint64_t covered = 1;
    for (int a = 0; a < 3; ++a) {
      low[a] = cellOf(lo[a], a);
      high[a] = cellOf(hi[a], a);
      covered *= high[a] - low[a] + 1;
    }
    return covered;
  };
  constexpr uint64_t kManyCells = 64;
  const uint64_t total = cells[0] * cells[1] * cells[2];
  std::vector<uint32_t> start(total + 1, 0), members, apart;
  uint64_t low[3], high[3];
  auto forCells = [&](const uint64_t lo[3], const uint64_t hi[3], auto&& visit) {
    for (uint64_t x = lo[0]; x <= hi[0]; ++x)
      for (uint64_t y = lo[1]; y <= hi[1]; ++y)
        for (uint64_t z = lo[2]; z <= hi[2]; ++z) visit((x * cells[1] + y) * cells[2] + z);
  };
  // The cells of each box of the second list in the grid, measured once
  // for both the count and the filling (kApart for a box kept apart, an
  // invalid one too).
  constexpr uint32_t kApart = 0xFFFFFFFFu;
  std::vector<std::array<uint32_t, 6>> spans(second.size());
  for (uint32_t j = 0; j < second.size(); ++j) {
    std::array<uint32_t, 6>& span = spans[j];
    const QmgBox& box = second[j];
    if (!box.IsValid() || !bounded(box) || range(box, low, high) > kManyCells) {
      span[0] = kApart;
      if (box.IsValid()) apart.push_back(j);
      continue;
    }
    for (int a = 0; a < 3; ++a) {
      span[a] = static_cast<uint32_t>(low[a]);
      span[3 + a] = static_cast<uint32_t>(high[a]);
    }
    forCells(low, high, [&](uint64_t c) { ++start[c + 1]; });
  }
  for (uint64_t c = 0; c < total; ++c) start[c + 1] += start[c];
  members.resize(start[total]);
  {
    std::vector<uint32_t> next(start.begin(), start.end() - 1);
    for (uint32_t j = 0; j < second.size(); ++j) {
      const std::array<uint32_t, 6>& span = spans[j];
      if (span[0] == kApart) continue;
      const uint64_t lo[3] = {span[0], span[1], span[2]}, hi[3] = {span[3], span[4], span[5]};
      forCells(lo, hi, [&](uint64_t c) { members[next[c]++] = j; });
    }
  }
  // SpacePartition::BoxesMeet for boxes known valid, in line.
  auto meet = [](const QmgBox& a, const QmgBox& b) {
    return !(a.m_max.m_dX < b.m_min.m_dX || b.m_max.m_dX < a.m_min.m_dX || a.m_max.m_dY < b.m_min.m_dY ||
             b.m_max.m_dY < a.m_min.m_dY || a.m_max.m_dZ < b.m_min.m_dZ || b.m_max.m_dZ < a.m_min.m_dZ);
  };
  std::vector<uint32_t> seen(second.size(), 0), found;
  for (uint32_t i = 0; i < first.size(); ++i) {
    const QmgBox& box = first[i];
    if (!box.IsValid()) continue;
    found.clear();
    const uint32_t mark = i + 1;
    range(box, low, high);
    forCells(low, high, [&](uint64_t c) {
      for (uint32_t k = start[c]; k < start[c + 1]; ++k) {
        const uint32_t j = members[k];
        if ((within && j <= i) || seen[j] == mark) continue;
        seen[j] = mark;
        if (meet(box, second[j])) found.push_back(j);
      }
    });
    for (const uint32_t j : apart)
      if ((!within || j > i) && meet(box, second[j])) found.push_back(j);
    std::sort(found.begin(), found.end());
    for (const uint32_t j : found) pairs.emplace_back(i, j);
  }
  return 0;
}

}  // namespace

int32_t CollectMeetingBoxPairs(const std::vector<QmgBox>& first, const std::vector<QmgBox>& second,
                               std::vector<std::pair<uint32_t, uint32_t>>& pairs) {
  return CollectPairs(first, second, false, pairs);
}

int32_t CollectMeetingBoxPairsWithin(const std::vector<QmgBox>& boxes, std::vector<std::pair<uint32_t, uint32_t>>& pairs) {
  return CollectPairs(boxes, boxes, true, pairs);
}

}  // namespace QmKernelTools::Boolean::Tessellated
