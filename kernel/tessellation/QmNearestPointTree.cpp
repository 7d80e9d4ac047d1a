#include "tessellation/QmNearestPointTree.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double Coordinate(const QmgVector3d& p, uint32_t axis) { return axis == 0 ? p.m_dX : axis == 1 ? p.m_dY : p.m_dZ; }

bool Finite(const QmgVector3d& p) { return std::isfinite(p.m_dX) && std::isfinite(p.m_dY) && std::isfinite(p.m_dZ); }

// A range of the tree: its middle is the node, split on the axis.
struct Range {
  size_t lo, hi;  // [lo, hi)
  uint32_t axis;
  double gap2;  // squared distance from the query to the range's side of the split
};

}  // namespace

QmNearestPointTree::QmNearestPointTree(std::vector<std::pair<QmgVector3d, uint32_t>> points) {
  m_points.reserve(points.size());
  for (const auto& p : points)
    if (Finite(p.first)) m_points.push_back(p);
  // Median splits, axis by axis; the work list keeps the build iterative.
  std::vector<Range> work{{0, m_points.size(), 0, 0.0}};
  while (!work.empty()) {
    const Range r = work.back();
    work.pop_back();
    if (r.hi - r.lo < 2) continue;
    const size_t mid = r.lo + (r.hi - r.lo) / 2;
    std::nth_element(m_points.begin() + static_cast<std::ptrdiff_t>(r.lo),
                     m_points.begin() + static_cast<std::ptrdiff_t>(mid),
                     m_points.begin() + static_cast<std::ptrdiff_t>(r.hi),
                     [axis = r.axis](const auto& a, const auto& b) {
                       return Coordinate(a.first, axis) < Coordinate(b.first, axis);
                     });
    const uint32_t next = (r.axis + 1) % 3;
    work.push_back({r.lo, mid, next, 0.0});
    work.push_back({mid + 1, r.hi, next, 0.0});
  }
}

uint32_t QmNearestPointTree::Nearest(const QmgVector3d& point) const {
  if (!Finite(point) || m_points.empty()) return kNone;
  double best = std::numeric_limits<double>::infinity();
  uint32_t bestKey = kNone;
  std::vector<Range> stack{{0, m_points.size(), 0, 0.0}};
  while (!stack.empty()) {
    const Range r = stack.back();
    stack.pop_back();
    // Ties are kept looking at (<=): a point as near with a smaller key.
    if (r.hi <= r.lo || r.gap2 > best) continue;
    const size_t mid = r.lo + (r.hi - r.lo) / 2;
    const auto& [p, key] = m_points[mid];
    const double d = (p - point).SquaredLength();
    if (d < best || (d == best && key < bestKey)) best = d, bestKey = key;
    const double diff = Coordinate(point, r.axis) - Coordinate(p, r.axis);
    const uint32_t next = (r.axis + 1) % 3;
    const Range low{r.lo, mid, next, diff < 0.0 ? 0.0 : diff * diff};
    const Range high{mid + 1, r.hi, next, diff > 0.0 ? 0.0 : diff * diff};
    // The far side first on the stack, so the near side is searched first.
    if (diff < 0.0) {
      stack.push_back(high);
      stack.push_back(low);
    } else {
      stack.push_back(low);
      stack.push_back(high);
    }
  }
  return bestKey;
}
