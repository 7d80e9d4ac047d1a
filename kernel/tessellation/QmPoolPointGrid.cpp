#include "tessellation/QmPoolPointGrid.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kNone = 0xFFFFFFFFu;
// Cell numbers are kept within +-2^62, so that neighbours never overflow.
constexpr double kCellLimit = 4611686018427387904.0;

// The squared distance exactly as the pools' scan measures it: coordinate
// differences and their squares in single precision, the sum in double.
double SquaredDistance(const float* p, const float q[3]) {
  const float dx = p[0] - q[0];
  const float dy = p[1] - q[1];
  const float dz = p[2] - q[2];
  return double(dx * dx) + double(dy * dy) + double(dz * dz);
}

bool IsFinitePoint(const float* p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

}  // namespace

std::size_t QmPoolPointGrid::CellHash::operator()(const CellKey& k) const {
  uint64_t h = static_cast<uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
  h ^= static_cast<uint64_t>(k.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
  h ^= static_cast<uint64_t>(k.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
  return static_cast<std::size_t>(h);
}

void QmPoolPointGrid::Reset() {
  m_cells.clear();
  m_uiEnteredFloats = 0;
  m_dCell = 0.0;
}

int64_t QmPoolPointGrid::CellOf(double coordinate) const {
  const double cell = std::floor(coordinate / m_dCell);
  return static_cast<int64_t>(std::clamp(cell, -kCellLimit, kCellLimit));
}

void QmPoolPointGrid::Enter(double cell) {
  const uint32_t count = m_pCoordinates->GetCount() / 3 * 3;
  if (cell != m_dCell || count < m_uiEnteredFloats) {
    m_cells.clear();
    m_uiEnteredFloats = 0;
    m_dCell = cell;
  }
  const float* data = m_pCoordinates->GetData();
  for (uint32_t i = m_uiEnteredFloats; i < count; i += 3) {
    const float* p = data + i;
    // A point with a coordinate that is not finite is never within any
    // tolerance of a finite query.
    if (!IsFinitePoint(p)) continue;
    m_cells[CellKey{CellOf(p[0]), CellOf(p[1]), CellOf(p[2])}].push_back(i);
  }
  m_uiEnteredFloats = count;
}

bool QmPoolPointGrid::Scan(const float query[3], double squaredTolerance, bool last, uint32_t& floatIndex) {
  const uint32_t count = m_pCoordinates->GetCount() / 3 * 3;
  const float* data = m_pCoordinates->GetData();
  for (uint32_t k = 0; k < count; k += 3) {
    const uint32_t i = last ? count - 3 - k : k;
    ++m_uiMeasured;
    if (squaredTolerance > SquaredDistance(data + i, query)) {
      floatIndex = i;
      return true;
    }
  }
  return false;
}

bool QmPoolPointGrid::FindPoint(const QmgVector3d& point, double tolerance, uint32_t& floatIndex) {
  return Search(point, tolerance, true, floatIndex);
}

bool QmPoolPointGrid::FindFirstPoint(const QmgVector3d& point, double tolerance, uint32_t& floatIndex) {
  return Search(point, tolerance, false, floatIndex);
}

bool QmPoolPointGrid::Search(const QmgVector3d& point, double tolerance, bool last, uint32_t& floatIndex) {
  floatIndex = kNone;
  if (m_pCoordinates == nullptr || m_pCoordinates->GetCount() < 3) return false;
  const float q[3] = {static_cast<float>(point.m_dX), static_cast<float>(point.m_dY), static_cast<float>(point.m_dZ)};
  const double t2 = tolerance * tolerance;
  // No distance is below a null (or not-a-number) square, and no finite
  // point is measured finitely from a query that is not finite.
  if (!(t2 > 0.0) || !IsFinitePoint(q)) return false;
  // The reach of the search: the tolerance with room for the rounding of
  // the single-precision measure, which also takes differences whose square
  // falls below the float range for nothing.
  const double reach = std::max(std::fabs(tolerance) * (1.0 + 1e-4), 1e-18);
  if (!std::isfinite(reach)) return Scan(q, t2, last, floatIndex);
  const double cell = m_dCell == 0.0 || reach > 2.0 * m_dCell || reach < m_dCell / 64.0 ? reach : m_dCell;
  Enter(cell);
  const float* data = m_pCoordinates->GetData();
  int64_t low[3], high[3];
  for (int a = 0; a < 3; ++a) {
    low[a] = CellOf(double{q[a]} - reach);
    high[a] = CellOf(double{q[a]} + reach);
  }
  for (int64_t x = low[0]; x <= high[0]; ++x)
    for (int64_t y = low[1]; y <= high[1]; ++y)
      for (int64_t z = low[2]; z <= high[2]; ++z) {
        const auto it = m_cells.find(CellKey{x, y, z});
        if (it == m_cells.end()) continue;
        // The cell's points are in array order: its last match is the
        // first met from its end, its first match the first from its start.
        const std::vector<uint32_t>& entries = it->second;
        const std::size_t count = entries.size();
        for (std::size_t k = 0; k < count; ++k) {
          const uint32_t e = entries[last ? count - 1 - k : k];
          if (floatIndex != kNone && (last ? e < floatIndex : e > floatIndex)) break;
          ++m_uiMeasured;
          if (t2 > SquaredDistance(data + e, q)) {
            floatIndex = e;
            break;
          }
        }
      }
  return floatIndex != kNone;
}
