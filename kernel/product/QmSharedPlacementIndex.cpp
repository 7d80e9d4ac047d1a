/*
 * Answers which table entry equals a placement by comparing just the entries whose translations
 * lie near it. Find lets Follow bring the index up to the table, tries the address, and then
 * gathers candidates from the grid cells around the translation. Cell numbers depend on the
 * current cell size, so a new size drops all that was indexed and starts again at entry 0.
 */
#include "product/QmSharedPlacementIndex.h"

#include <algorithm>
#include <cmath>

#include "base/QmStrongAssertFailed.h"
#include "representation/QmCoordinateSystem.h"
#include "transformation/QmMatrix.h"
#include "transformation/QmTransformation3d.h"

namespace {

// Cells are no smaller than this, whatever the tolerance.
constexpr double kSmallestCell = 1e-6;
// Cell numbers stay far inside the 64-bit range (far placements share the
// outermost cells).
constexpr double kLargestCellNumber = 4.0e18;
// A query whose tolerance spans more cells than this in one direction makes
// the grid coarser first.
constexpr int64_t kMostCellsAcross = 3;

// False means there is no finite position to file the placement under; out may already have been
// written by then.
bool Translation(const QmCoordinateSystem* placement, double out[3]) {
  if (placement == nullptr) return false;
  QmCstPtr<QmTransformation3d> global = placement->GetGlobalTransformation();
  if (!global) return false;
  QmMatrix m;
  if (global->GetMatrix(m) != 0) return false;
  const QmgVector3d t = m.GetTranslation();
  out[0] = t.m_dX, out[1] = t.m_dY, out[2] = t.m_dZ;
  return std::isfinite(out[0]) && std::isfinite(out[1]) && std::isfinite(out[2]);
}

int64_t CellNumber(double value, double size) {
  // Rounding down keeps the cells equally wide around zero: with a size of 1e-6, -0.5e-6 falls in
  // cell -1 and 0.5e-6 in cell 0.
  const double n = std::floor(value / size);
  // The clamp has to come before the cast, because converting a double outside the 64-bit range is
  // undefined.
  return static_cast<int64_t>(std::clamp(n, -kLargestCellNumber, kLargestCellNumber));
}

}  // namespace

std::size_t QmSharedPlacementIndex::CellHash::operator()(const Cell& c) const {
  std::size_t h = std::hash<int64_t>()(c.x);
  h = h * 1000003u ^ std::hash<int64_t>()(c.y);
  return h * 1000003u ^ std::hash<int64_t>()(c.z);
}

void QmSharedPlacementIndex::Add(const QmCoordinateSystem* entry, uint32_t index) {
  // An existing key is kept, so an entry that stands in the table twice is found under its lower
  // index.
  m_oByAddress.emplace(entry, index);
  double t[3];
  if (!Translation(entry, t)) {
    m_aUnplaced.push_back(index);
    return;
  }
  const Cell cell{CellNumber(t[0], m_dCellSize), CellNumber(t[1], m_dCellSize), CellNumber(t[2], m_dCellSize)};
  m_oCells[cell].push_back(index);
}

void QmSharedPlacementIndex::Follow(const QmArrayBase<QmCstPtr<QmCoordinateSystem>>& table, double tolerance) {
  // A tolerance of 0.001 gives cells of 0.004, while 1e-12 would give 4e-12 and is raised to 1e-6.
  const double wanted = std::max(4.0 * std::fabs(tolerance), kSmallestCell);
  // This comes down to the tolerance being larger than a cell. With cells of 0.004, a tolerance of
  // 0.003 keeps the grid (0.006 against 0.008), while 0.005 makes it anew with cells of 0.02.
  const bool coarser = std::isfinite(wanted) && m_dCellSize != 0.0 &&
                       std::fabs(tolerance) * 2.0 > m_dCellSize * static_cast<double>(kMostCellsAcross - 1);
  if (m_dCellSize == 0.0 || coarser || table.m_uiCount < m_uiIndexed) {
    m_dCellSize = std::isfinite(wanted) ? wanted : kSmallestCell;
    m_uiIndexed = 0;
    m_oByAddress.clear();
    m_oCells.clear();
    m_aUnplaced.clear();
  }
  // Only entries from m_uiIndexed on are read, so the index relies on the earlier ones staying in
  // their places.
  for (; m_uiIndexed < table.m_uiCount; ++m_uiIndexed) {
    const QmCoordinateSystem* entry = table.m_pData[m_uiIndexed].Get();
    if (entry == nullptr) ThrowStrongAssertFailed();
    Add(entry, m_uiIndexed);
  }
}

int32_t QmSharedPlacementIndex::Find(const QmArrayBase<QmCstPtr<QmCoordinateSystem>>& table,
                                     const QmCoordinateSystem* placement, double tolerance) {
  if (placement == nullptr) return -1;
  Follow(table, tolerance);
  if (auto same = m_oByAddress.find(placement); same != m_oByAddress.end()) return static_cast<int32_t>(same->second);
  double t[3];
  std::vector<uint32_t> candidates;
  if (!std::isfinite(tolerance) || !Translation(placement, t)) {
    // Nothing to narrow the search by: every entry, in order.
    for (uint32_t i = 0; i < table.m_uiCount; ++i)
      if (QmCoordinateSystem::IsEqual(table.m_pData[i].Get(), placement, tolerance)) return static_cast<int32_t>(i);
    return -1;
  }
  // The cells within the tolerance of the translation, with a margin for
  // rounding.
  const double reach = std::fabs(tolerance) * 1.01;
  // With cells of 0.004, a tolerance of 0.001 and a coordinate of 0.0035, the range runs from
  // 0.00249 to 0.00451, so cells 0 and 1 are searched on that axis.
  int64_t low[3], high[3];
  for (int k = 0; k < 3; ++k) {
    low[k] = CellNumber(t[k] - reach, m_dCellSize);
    high[k] = CellNumber(t[k] + reach, m_dCellSize);
  }
  for (int64_t x = low[0]; x <= high[0]; ++x)
    for (int64_t y = low[1]; y <= high[1]; ++y)
      for (int64_t z = low[2]; z <= high[2]; ++z)
        if (auto cell = m_oCells.find(Cell{x, y, z}); cell != m_oCells.end())
          candidates.insert(candidates.end(), cell->second.begin(), cell->second.end());
  candidates.insert(candidates.end(), m_aUnplaced.begin(), m_aUnplaced.end());
  // The cells are visited by position and the unplaced entries come last, so without the sort the
  // first match need not be the one with the lowest index.
  std::sort(candidates.begin(), candidates.end());
  for (uint32_t i : candidates)
    if (QmCoordinateSystem::IsEqual(table.m_pData[i].Get(), placement, tolerance)) return static_cast<int32_t>(i);
  return -1;
}
