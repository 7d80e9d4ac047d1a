/*
 * Finds quad-tree cells with a side shrunk to one point in space, judges whether their triangles
 * are usable there, and builds a fan in their place. The three entry points keep no state and
 * share one tolerance, measured from the cell's four corners, so they agree on which points count
 * as one.
 */
#include "tessellation/quadtreetessellation/CollapsedCellTriangulation.h"

#include <algorithm>
#include <cmath>

namespace kernel::tessellation::quadtreetessellation {

using QmKernel::Tessellation::TriangleIndices;

namespace {
// A share of the cell's own size, not a length: a cell 200 across merges points up to 2e-7 apart.
constexpr double kCollapse = 1e-9;

// 1e-9 of the largest extent of the cell's corners' box in space.
double CollapseTolerance(const QuadCell& cell, const PoolOfEvaluatedSurfacePoint& pool) {
  QmgVector3d low = pool[cell.corners[0]].point, high = low;
  for (const uint32_t i : cell.corners) {
    const QmgVector3d& p = pool[i].point;
    low = QmgVector3d(std::min(low.m_dX, p.m_dX), std::min(low.m_dY, p.m_dY), std::min(low.m_dZ, p.m_dZ));
    high = QmgVector3d(std::max(high.m_dX, p.m_dX), std::max(high.m_dY, p.m_dY), std::max(high.m_dZ, p.m_dZ));
  }
  return kCollapse * std::max({high.m_dX - low.m_dX, high.m_dY - low.m_dY, high.m_dZ - low.m_dZ});
}

// Compares squares, so no root is taken; the equality lets identical points pass even when the
// tolerance is zero.
bool Coincide(const QmgVector3d& a, const QmgVector3d& b, double tolerance) {
  return (a - b).SquaredLength() <= tolerance * tolerance;
}
}  // namespace

// Tests the four sides AB, BD, CD and AC; the diagonals AD and BC are left out.
bool HasCollapsedSide(const QuadCell& cell, const PoolOfEvaluatedSurfacePoint& pool) {
  const auto& k = cell.corners;
  const double tolerance = CollapseTolerance(cell, pool);
  const auto same = [&](int a, int b) { return Coincide(pool[k[a]].point, pool[k[b]].point, tolerance); };
  return same(QuadCell::kA, QuadCell::kB) || same(QuadCell::kB, QuadCell::kD) || same(QuadCell::kC, QuadCell::kD) ||
         same(QuadCell::kA, QuadCell::kC);
}

bool HasFlatOrTurnedTriangle(const QuadCell& cell, const std::vector<TriangleIndices>& triangles,
                     const PoolOfEvaluatedSurfacePoint& pool) {
  const double tolerance = CollapseTolerance(cell, pool);
  for (const TriangleIndices& t : triangles) {
    const auto& p = t.GetPointIndices();
    const QmgVector3d& a = pool[p[0]].point;
    const QmgVector3d& b = pool[p[1]].point;
    const QmgVector3d& c = pool[p[2]].point;
    if (Coincide(a, b, tolerance) || Coincide(b, c, tolerance) || Coincide(c, a, tolerance)) continue;
    const double longest = std::max({(b - a).SquaredLength(), (c - b).SquaredLength(), (a - c).SquaredLength()});
    const QmgVector3d n = (b - a).Cross(c - a);
    // The cross product's length is the longest side times the height on it, so this asks for a
    // height above 1e-7 of that side; the negated test also catches NaN.
    if (!(n.SquaredLength() > 1e-14 * longest * longest)) return true;
    // Turned: more than 60 degrees off the corners' mean normal.
    const QmgVector3d mean = pool[p[0]].normal + pool[p[1]].normal + pool[p[2]].normal;
    // Cosine of 60 degrees is 0.5; a mean normal of zero length also counts as turned.
    if (!(n.Dot(mean) > 0.5 * std::sqrt(n.SquaredLength() * mean.SquaredLength()))) return true;
  }
  return false;
}

void FanCollapsedCell(const QuadCell& cell, const std::vector<uint32_t>& polygon, uint32_t centre,
                      const PoolOfEvaluatedSurfacePoint& pool, std::vector<TriangleIndices>& out) {
  out.clear();
  const double tolerance = CollapseTolerance(cell, pool);
  // A closed square of five entries with one collapsed side gives three triangles.
  for (size_t k = 1; k < polygon.size(); ++k) {
    const uint32_t a = polygon[k - 1], b = polygon[k];
    if (a == b || Coincide(pool[a].point, pool[b].point, tolerance)) continue;
    out.emplace_back(0, TriangleIndices::kNone, centre, a, b);
  }
}

}  // namespace kernel::tessellation::quadtreetessellation
