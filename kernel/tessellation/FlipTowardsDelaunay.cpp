/*
 * Pairs up the triangles across their edges, queues each shared edge once, then works through the
 * queue and swaps the diagonal of a pair where the circle test asks for it. Corners and neighbours
 * use the same slot, 3 * t + k, so a flip must rewrite both. A queue entry names a slot, not a
 * fixed edge: it is judged by what the slot holds when its turn comes.
 */
#include "tessellation/FlipTowardsDelaunay.h"

#include <unordered_map>

#include "tessellation/delaunay2/DelaunayPredicates.h"

namespace {
constexpr uint32_t kNone = 0xFFFFFFFFu;
}  // namespace

void FlipTowardsDelaunay(const std::vector<double>& xy, std::vector<uint32_t>& corners, uint64_t flips,
                         uint64_t& steps) {
  std::vector<uint32_t> across(corners.size(), kNone);  // (t, k): the triangle opposite corner k
  {
    std::unordered_map<uint64_t, uint32_t> open;
    open.reserve(corners.size());
    for (uint32_t i = 0; i < corners.size(); ++i) {
      ++steps;
      const uint32_t t = i / 3, k = i % 3;
      const uint32_t u = corners[3 * t + (k + 1) % 3], v = corners[3 * t + (k + 2) % 3];
      // With consistent winding the neighbour runs along the shared edge the other way, so edge
      // 4-7 looks for 7-4.
      const auto twin = open.find((uint64_t{v} << 32) | u);
      if (twin != open.end()) {
        across[i] = twin->second / 3;
        across[twin->second] = t;
        open.erase(twin);
      } else {
        open.emplace((uint64_t{u} << 32) | v, i);
      }
    }
  }
  auto point = [&](uint32_t v) { return &xy[2 * size_t{v}]; };
  auto slotOf = [&](uint32_t t, uint32_t other) {
    for (uint32_t k = 0; k < 3; ++k)
      if (across[3 * t + k] == other) return k;
    return 3u;
  };
  std::vector<uint32_t> queue;
  // Both triangles see the edge; only the lower-numbered one queues it.
  for (uint32_t i = 0; i < corners.size(); ++i)
    if (across[i] != kNone && across[i] > i / 3) queue.push_back(i);
  for (size_t head = 0; head < queue.size() && flips > 0; ++head) {
    ++steps;
    const uint32_t i = queue[head];
    const uint32_t t = i / 3, k = i % 3, t2 = across[i];
    // Slots queued after a flip can lie on the border.
    if (t2 == kNone) continue;
    const uint32_t k2 = slotOf(t2, t);
    if (k2 == 3) continue;
    // t = (p, u, v) and t2 = (q, v, u) across u-v.
    const uint32_t p = corners[3 * t + k], u = corners[3 * t + (k + 1) % 3], v = corners[3 * t + (k + 2) % 3];
    const uint32_t q = corners[3 * t2 + k2];
    // Four points on one circle give zero and stay, which keeps a pair from flipping back and
    // forth.
    if (!(qmdelaunay::InCircle2d(point(p), point(u), point(v), point(q)) > 0.0)) continue;
    if (!(qmdelaunay::Orientation2d(point(p), point(u), point(q)) > 0.0) ||
        !(qmdelaunay::Orientation2d(point(p), point(q), point(v)) > 0.0))
      continue;
    --flips;
    // All four outer neighbours are read before the slots are overwritten.
    const uint32_t a = across[3 * t + (k + 1) % 3];    // across v-p
    const uint32_t b = across[3 * t + (k + 2) % 3];    // across p-u
    const uint32_t c = across[3 * t2 + (k2 + 1) % 3];  // across u-q
    const uint32_t d = across[3 * t2 + (k2 + 2) % 3];  // across q-v
    // Now t = (p, u, q) and t2 = (p, q, v).
    corners[3 * t] = p, corners[3 * t + 1] = u, corners[3 * t + 2] = q;
    across[3 * t] = c, across[3 * t + 1] = t2, across[3 * t + 2] = b;
    corners[3 * t2] = p, corners[3 * t2 + 1] = q, corners[3 * t2 + 2] = v;
    across[3 * t2] = d, across[3 * t2 + 1] = a, across[3 * t2 + 2] = t;
    auto relink = [&](uint32_t n, uint32_t was, uint32_t now) {
      const uint32_t at = n == kNone ? 3u : slotOf(n, was);
      if (at < 3) across[3 * n + at] = now;
    };
    // Only the edges u-q and v-p change triangle; b stays with t and d with t2.
    relink(c, t2, t);
    relink(a, t, t2);
    // The four outer edges have new opposite corners and need another test; the new diagonal does
    // not.
    queue.push_back(3 * t);
    queue.push_back(3 * t + 2);
    queue.push_back(3 * t2);
    queue.push_back(3 * t2 + 1);
  }
}
