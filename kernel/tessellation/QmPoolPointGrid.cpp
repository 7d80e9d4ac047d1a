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

// Both read at every cell a search meets: inlined there.
[[gnu::always_inline]] inline std::size_t QmPoolPointGrid::Hash(const CellKey& k) {
  uint64_t h = static_cast<uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
  h ^= static_cast<uint64_t>(k.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
  h ^= static_cast<uint64_t>(k.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
  // The table takes the low bits: fold the high ones down.
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  return static_cast<std::size_t>(h);
}

void QmPoolPointGrid::Clear() {
  m_aSlots.clear();
  m_uiUsedSlots = 0;
  m_aNext.clear();
  m_aPrevious.clear();
}

void QmPoolPointGrid::Reset() {
  Clear();
  m_uiEnteredFloats = 0;
  m_dCell = 0.0;
  m_dInverseCell = 0.0;
}

[[gnu::always_inline]] inline const QmPoolPointGrid::Slot* QmPoolPointGrid::FindSlot(const CellKey& key) const {
  if (m_aSlots.empty()) return nullptr;
  const std::size_t mask = m_aSlots.size() - 1;
  for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
    const Slot& slot = m_aSlots[i];
    if (slot.first == kNone) return nullptr;
    if (slot.key == key) return &slot;
  }
}

void QmPoolPointGrid::Reserve(std::size_t cells) {
  if (2 * cells <= m_aSlots.size()) return;
  std::size_t size = std::max<std::size_t>(64, m_aSlots.size());
  while (size < 2 * cells) size *= 2;
  std::vector<Slot> old;
  old.swap(m_aSlots);
  m_aSlots.assign(size, Slot{CellKey{0, 0, 0}, kNone, kNone});
  const std::size_t mask = m_aSlots.size() - 1;
  for (const Slot& slot : old) {
    if (slot.first == kNone) continue;
    std::size_t i = Hash(slot.key) & mask;
    while (m_aSlots[i].first != kNone) i = (i + 1) & mask;
    m_aSlots[i] = slot;
  }
}

[[gnu::always_inline]] inline void QmPoolPointGrid::Insert(const CellKey& key, uint32_t floatIndex) {
  if (2 * (m_uiUsedSlots + 1) > m_aSlots.size()) Reserve(std::max<std::size_t>(32, m_aSlots.size()));
  const uint32_t point = floatIndex / 3;
  if (m_aNext.size() <= point) {
    m_aNext.resize(point + 1, kNone);
    m_aPrevious.resize(point + 1, kNone);
  }
  const std::size_t mask = m_aSlots.size() - 1;
  std::size_t i = Hash(key) & mask;
  while (m_aSlots[i].first != kNone && !(m_aSlots[i].key == key)) i = (i + 1) & mask;
  Slot& slot = m_aSlots[i];
  if (slot.first == kNone) {
    slot = Slot{key, floatIndex, floatIndex};
    ++m_uiUsedSlots;
    return;
  }
  m_aNext[slot.last / 3] = floatIndex;
  m_aPrevious[point] = slot.last;
  slot.last = floatIndex;
}

[[gnu::always_inline]] inline int64_t QmPoolPointGrid::CellOf(double coordinate) const {
  // A product rather than a quotient where the side's inverse is finite:
  // either grows with the coordinate, which is all the cells need (a
  // point's cell and a query's range are both read through here). The
  // cells are centred on the multiples of the side: points on the planes
  // through the origin, where a model's faces often lie, fall mid-cell, and
  // a search about one meets a single cell along that axis, not the two on
  // either side of the plane.
  const double cell = std::clamp(
      (m_dInverseCell != 0.0 ? coordinate * m_dInverseCell : coordinate / m_dCell) + 0.5, -kCellLimit, kCellLimit);
  // The floor of a value within the limits: its integer part, one less
  // below zero where it had a fraction.
  const auto whole = static_cast<int64_t>(cell);
  return whole - static_cast<int64_t>(static_cast<double>(whole) > cell);
}

void QmPoolPointGrid::Enter(double cell) {
  const uint32_t count = m_pCoordinates->GetCount() / 3 * 3;
  if (cell == m_dCell && count == m_uiEnteredFloats) return;  // nothing new
  if (cell != m_dCell || count < m_uiEnteredFloats) {
    Clear();
    m_uiEnteredFloats = 0;
    m_dCell = cell;
    const double inverse = 1.0 / cell;
    m_dInverseCell = std::isfinite(inverse) ? inverse : 0.0;
  }
  // Room for the points to come in one step: the lists by point, and
  // slots for a cell a point.
  const std::size_t points = count / 3;
  if (m_aNext.size() < points) {
    // A half more than needed: a pool searched after each point it takes
    // grows them once in a while rather than at every search.
    const std::size_t size = std::max(points, m_aNext.size() + m_aNext.size() / 2);
    m_aNext.resize(size, kNone);
    m_aPrevious.resize(size, kNone);
  }
  Reserve(m_uiUsedSlots + (count - std::min(count, m_uiEnteredFloats)) / 3);
  const float* data = m_pCoordinates->GetData();
  for (uint32_t i = m_uiEnteredFloats; i < count; i += 3) {
    const float* p = data + i;
    // A point with a coordinate that is not finite is never within any
    // tolerance of a finite query.
    if (!IsFinitePoint(p)) continue;
    Insert(CellKey{CellOf(p[0]), CellOf(p[1]), CellOf(p[2])}, i);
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

// Both read at every search: inlined there.
[[gnu::always_inline]] inline double QmPoolPointGrid::SideFor(double reach) const {
  // Cells of twice the reach: a query's box meets two cells along each
  // axis, eight in all.
  return m_dCell == 0.0 || reach > m_dCell || reach < m_dCell / 128.0 ? 2.0 * reach : m_dCell;
}

[[gnu::always_inline]] inline void QmPoolPointGrid::CellRange(const float query[3], double reach, int64_t low[3],
                                                               int64_t high[3]) const {
  for (int a = 0; a < 3; ++a) {
    low[a] = CellOf(double{query[a]} - reach);
    high[a] = CellOf(double{query[a]} + reach);
  }
}

bool QmPoolPointGrid::CollectNear(const float query[3], double reach, std::vector<uint32_t>& out) {
  if (m_pCoordinates == nullptr || !(reach > 0.0) || !std::isfinite(reach) || !IsFinitePoint(query)) return false;
  // Cells of four times the reach: a query's box, half a cell wide, meets
  // one cell along an axis as often as two (some three cells and a half in
  // all, not eight); the points the cells hold beyond the box are measured
  // by the caller.
  Enter(SideFor(2.0 * reach));
  int64_t low[3], high[3];
  CellRange(query, reach, low, high);
  for (int64_t x = low[0]; x <= high[0]; ++x)
    for (int64_t y = low[1]; y <= high[1]; ++y)
      for (int64_t z = low[2]; z <= high[2]; ++z)
        if (const Slot* slot = FindSlot(CellKey{x, y, z}))
          for (uint32_t e = slot->first; e != kNone; e = m_aNext[e / 3]) out.push_back(e);
  return true;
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
  Enter(SideFor(reach));
  const float* data = m_pCoordinates->GetData();
  int64_t low[3], high[3];
  CellRange(q, reach, low, high);
  for (int64_t x = low[0]; x <= high[0]; ++x)
    for (int64_t y = low[1]; y <= high[1]; ++y)
      for (int64_t z = low[2]; z <= high[2]; ++z) {
        const Slot* slot = FindSlot(CellKey{x, y, z});
        if (slot == nullptr) continue;
        // The cell's points are chained in array order: its last match is
        // the first met from its end, its first match the first from its
        // start.
        for (uint32_t e = last ? slot->last : slot->first; e != kNone;
             e = last ? m_aPrevious[e / 3] : m_aNext[e / 3]) {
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
