/*
 * Rejects near-duplicates by searching the cells around a candidate; the point alone picks the
 * cell, and partners are compared only for points found there.
 */
#include "geomlib/base/GxNearPointSet.h"

#include <algorithm>
#include <cmath>

GxNearPointSet::GxNearPointSet(double distance) : m_dDistance(std::max(distance, 1e-12)) {}

GxNearPointSet::Key GxNearPointSet::CellOf(const GxVector3d& p) const {
  // With distance 0.5, x = 1.2 falls in cell 2; AddIfNew then scans cells 1 to 3, which cover 0.5
  // up to 2.
  return {std::floor(p.x / m_dDistance), std::floor(p.y / m_dDistance), std::floor(p.z / m_dDistance)};
}

bool GxNearPointSet::AddIfNew(const GxVector3d& point, const GxVector3d& partner) {
  const Key c = CellOf(point);
  for (int i = -1; i <= 1; ++i)
    for (int j = -1; j <= 1; ++j)
      for (int k = -1; k <= 1; ++k) {
        const auto found = m_oCells.find(Key{c[0] + i, c[1] + j, c[2] + k});
        if (found == m_oCells.end()) continue;
        for (const auto& [p, q] : found->second)
          if ((p - point).Length() <= m_dDistance && (q - partner).Length() <= m_dDistance) return false;
      }
  m_oCells[c].emplace_back(point, partner);
  return true;
}
