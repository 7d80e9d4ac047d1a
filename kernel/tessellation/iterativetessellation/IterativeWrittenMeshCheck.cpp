/*
 * Checks triangles as they are written: one function counts the sides that leave the mesh open,
 * the other tells whether a triangle has practically no area. The count first gathers the uses of
 * each side by direction, then judges the sides, measuring distances to the boundary only for
 * those used once.
 */
#include "tessellation/iterativetessellation/IterativeWrittenMeshCheck.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "tessellation/iterativetessellation/IterativeSegmentDistance.h"

namespace {

struct SideUses {
  uint32_t forward = 0, backward = 0;  // from the lower point index, and to it
  bool boundary = false;
};

// Each test walks all boundary segments up to three times, so the number of tests is capped.
constexpr uint32_t kMaxTestedOpenSides = 256;

}  // namespace

uint32_t CountOpenWrittenSides(const std::vector<IterativeWrittenSide>& sides, const std::vector<QmgVector3d>& points,
                               const std::vector<std::pair<uint32_t, uint32_t>>& boundary, double chordHeight) {
  std::unordered_map<uint64_t, SideUses> uses;
  uses.reserve(sides.size());
  for (const IterativeWrittenSide& s : sides) {
    const uint32_t low = std::min(s.from, s.to), high = std::max(s.from, s.to);
    SideUses& u = uses[(uint64_t{low} << 32) | high];
    // Sides 4 to 9 and 9 to 4 share one record with one use each way, which is closed; two uses
    // from 4 to 9 are not.
    ++(s.from == low ? u.forward : u.backward);
    u.boundary = u.boundary || s.boundary;
  }
  const auto toBoundary = [&](const QmgVector3d& p) {
    // Stays infinite without usable boundary segments, so the side then counts as open.
    double nearest = HUGE_VAL;
    for (const auto& [a, b] : boundary)
      if (a < points.size() && b < points.size()) nearest = std::min(nearest, IterativeSegmentDistance(p, points[a], points[b]));
    return nearest;
  };
  const double near = 0.05 * chordHeight;
  uint32_t open = 0, tested = 0;
  for (const auto& [key, u] : uses) {
    if ((u.forward == 1 && u.backward == 1) || (u.boundary && u.forward + u.backward == 1)) continue;
    const uint32_t a = static_cast<uint32_t>(key >> 32), b = static_cast<uint32_t>(key & 0xFFFFFFFFu);
    if (u.forward + u.backward == 1 && tested < kMaxTestedOpenSides && a < points.size() && b < points.size()) {
      ++tested;
      if (toBoundary(points[a]) <= near && toBoundary(points[b]) <= near &&
          toBoundary((points[a] + points[b]) * 0.5) <= chordHeight)
        continue;
    }
    ++open;
  }
  return open;
}

bool IsFlatWhenWritten(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& c) {
  const double longest = std::max({(b - a).SquaredLength(), (c - b).SquaredLength(), (a - c).SquaredLength()});
  // Squares are compared, so 1e-14 is 1e-7 squared. With perpendicular legs 1 and 1e-8 the left
  // side is 1e-16 and the triangle is flat; with 1e-6 it is 1e-12 and it is not. The negated
  // comparison also makes coincident corners and NaN count as flat.
  return !((b - a).Cross(c - a).SquaredLength() > 1e-14 * longest * longest);
}
