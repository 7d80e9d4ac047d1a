#include "tessellation/delaunay2/RefinementSegmentIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qmdelaunay {
namespace {

constexpr double kCellLimit = 4611686018427387904.0;  // 2^62

int64_t CellCoordinate(double x, int level) {
  const double c = std::floor(std::ldexp(x, -level));
  if (!(c < kCellLimit)) return static_cast<int64_t>(kCellLimit);
  if (!(c > -kCellLimit)) return -static_cast<int64_t>(kCellLimit);
  return static_cast<int64_t>(c);
}

void EraseFrom(std::vector<uint64_t>& keys, uint64_t key) {
  const auto it = std::find(keys.begin(), keys.end(), key);
  if (it == keys.end()) return;
  *it = keys.back();
  keys.pop_back();
}

// The first and last of the offsets -1, 0, 1 from a point's cell
// coordinate c that stay within a grid's range [lowest, highest] (first
// past last when none does).
int64_t From(int64_t c, int64_t lowest) { return c > lowest ? -1 : c == lowest ? 0 : c == lowest - 1 ? 1 : 2; }
int64_t To(int64_t c, int64_t highest) { return c < highest ? 1 : c == highest ? 0 : c == highest + 1 ? -1 : -2; }

}  // namespace

size_t RefinementSegmentIndex::CellHash::operator()(const Cell& c) const {
  uint64_t h = static_cast<uint64_t>(c.x) * 0x9E3779B97F4A7C15ull;
  h ^= static_cast<uint64_t>(c.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
  h ^= static_cast<uint64_t>(c.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
  return static_cast<size_t>(h);
}

RefinementSegmentIndex::Cell RefinementSegmentIndex::CellOf(const QmgVector3d& p, int level) {
  return Cell{CellCoordinate(p.m_dX, level), CellCoordinate(p.m_dY, level), CellCoordinate(p.m_dZ, level)};
}

void RefinementSegmentIndex::Clear() {
  m_where.clear();
  m_grids.clear();
  m_aside.clear();
}

void RefinementSegmentIndex::Insert(uint64_t key, const QmgVector3d& centre, double squaredRadius) {
  // One lookup of the key: a key entered before leaves its old place.
  const auto [where, added] = m_where.try_emplace(key, Place{kAside, Cell{0, 0, 0}});
  if (!added) TakeOut(key, where->second);
  const bool finite = std::isfinite(centre.m_dX) && std::isfinite(centre.m_dY) && std::isfinite(centre.m_dZ) &&
                      std::isfinite(squaredRadius);
  if (!finite) {
    m_aside.push_back(key);
    where->second = Place{kAside, Cell{0, 0, 0}};
    return;
  }
  // A cell of at least twice the radius leaves room for rounding in the
  // caller's test; a zero radius holds no point but is kept all the same.
  const double radius = std::sqrt(std::max(squaredRadius, 0.0));
  const int level = radius > 0.0 ? std::ilogb(radius) + 2 : std::numeric_limits<double>::min_exponent;
  auto grid = std::lower_bound(m_grids.begin(), m_grids.end(), level,
                               [](const std::pair<int, Grid>& g, int l) { return g.first < l; });
  if (grid == m_grids.end() || grid->first != level) grid = m_grids.insert(grid, {level, Grid()});
  const Cell cell = CellOf(centre, level);
  Grid& g = grid->second;
  if (g.maxZ < g.minZ) {
    g.minX = g.maxX = cell.x;
    g.minY = g.maxY = cell.y;
    g.minZ = g.maxZ = cell.z;
  }
  g.minX = std::min(g.minX, cell.x);
  g.maxX = std::max(g.maxX, cell.x);
  g.minY = std::min(g.minY, cell.y);
  g.maxY = std::max(g.maxY, cell.y);
  g.minZ = std::min(g.minZ, cell.z);
  g.maxZ = std::max(g.maxZ, cell.z);
  g.cells[cell].push_back(key);
  where->second = Place{level, cell};
}

void RefinementSegmentIndex::Remove(uint64_t key) {
  const auto it = m_where.find(key);
  if (it == m_where.end()) return;
  const Place place = it->second;
  m_where.erase(it);
  TakeOut(key, place);
}

void RefinementSegmentIndex::TakeOut(uint64_t key, const Place& place) {
  if (place.level == kAside) {
    EraseFrom(m_aside, key);
    return;
  }
  const auto grid = std::lower_bound(m_grids.begin(), m_grids.end(), place.level,
                                     [](const std::pair<int, Grid>& g, int l) { return g.first < l; });
  if (grid == m_grids.end() || grid->first != place.level) return;
  Cells& cells = grid->second.cells;
  const auto cell = cells.find(place.cell);
  if (cell == cells.end()) return;
  EraseFrom(cell->second, key);
  if (cell->second.empty()) cells.erase(cell);
  if (cells.empty()) m_grids.erase(grid);
}

void RefinementSegmentIndex::Candidates(const QmgVector3d& point, std::vector<uint64_t>& out) const {
  out.clear();
  const bool finite = std::isfinite(point.m_dX) && std::isfinite(point.m_dY) && std::isfinite(point.m_dZ);
  if (m_where.size() < kListSize || !finite) {
    // A point that is not finite is within no finite sphere; the list
    // answer keeps the caller's test the judge all the same.
    for (const auto& [key, place] : m_where) out.push_back(key);
  } else {
    out = m_aside;
    for (const auto& [level, grid] : m_grids) {
      const Cell c = CellOf(point, level);
      // Of the three rows of cells around the point's along each axis,
      // those within the range of the grid's cells.
      const int64_t xFrom = From(c.x, grid.minX), xTo = To(c.x, grid.maxX);
      const int64_t yFrom = From(c.y, grid.minY), yTo = To(c.y, grid.maxY);
      const int64_t zFrom = From(c.z, grid.minZ), zTo = To(c.z, grid.maxZ);
      for (int64_t dx = xFrom; dx <= xTo; ++dx)
        for (int64_t dy = yFrom; dy <= yTo; ++dy)
          for (int64_t dz = zFrom; dz <= zTo; ++dz) {
            const auto cell = grid.cells.find(Cell{c.x + dx, c.y + dy, c.z + dz});
            if (cell != grid.cells.end()) out.insert(out.end(), cell->second.begin(), cell->second.end());
          }
    }
  }
  std::sort(out.begin(), out.end());
}

}  // namespace qmdelaunay
