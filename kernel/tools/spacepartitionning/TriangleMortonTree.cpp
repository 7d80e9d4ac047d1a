#include "tools/spacepartitionning/TriangleMortonTree.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "base/QmStrongAssertFailed.h"
#include "tools/spacepartitionning/FaceTriangleTree.h"

namespace QmKernelTools::SpacePartition {

namespace {

// The ten bits of a cell spread to every third bit.
constexpr uint32_t Spread(uint32_t v) {
  v &= 0x3FFu;
  v = (v | (v << 16)) & 0x030000FFu;
  v = (v | (v << 8)) & 0x0300F00Fu;
  v = (v | (v << 4)) & 0x030C30C3u;
  v = (v | (v << 2)) & 0x09249249u;
  return v;
}

struct SpreadTable {
  uint32_t at[1024];
  constexpr SpreadTable() : at() {
    for (uint32_t v = 0; v < 1024; ++v) at[v] = Spread(v);
  }
};
constexpr SpreadTable kSpread;

// The cell (0 to 1023) of a coordinate, without a branch (a coordinate's
// side of the bounds is anyone's guess); one that is not a number goes to
// the last.
inline uint32_t Cell(double v, double lo, double scale) {
#if defined(__x86_64__)
  // minsd answers its second operand where the first is not a number.
  const __m128d q = _mm_max_sd(_mm_min_sd(_mm_set_sd((v - lo) * scale), _mm_set_sd(1023.0)), _mm_setzero_pd());
  return static_cast<uint32_t>(_mm_cvttsd_si32(q));
#else
  double q = (v - lo) * scale;
  q = q < 1023.0 ? q : 1023.0;
  q = q > 0.0 ? q : 0.0;
  return static_cast<uint32_t>(q);
#endif
}

}  // namespace

TriangleMortonTree::TriangleMortonTree(const FaceTriangleTree& triangles) {
  const size_t n = triangles.GetTriangleCount();
  if (n == 0) return;
  if (triangles.m_aCentres.size() != n || triangles.m_aSingleBoxes.size() != 6 * n) ThrowStrongAssertFailed();
  // The cells span the root's box, which holds every centroid of a valid
  // box (another one goes to a cell at the edge).
  QmgBox root;
  if (triangles.GetRoot() != nullptr) root = triangles.GetRoot()->m_sBox;
  double lo[3] = {0.0, 0.0, 0.0}, scale[3] = {0.0, 0.0, 0.0};
  if (root.IsValid()) {
    const double rootLo[3] = {root.m_min.m_dX, root.m_min.m_dY, root.m_min.m_dZ};
    const double rootHi[3] = {root.m_max.m_dX, root.m_max.m_dY, root.m_max.m_dZ};
    for (int k = 0; k < 3; ++k) {
      const double extent = rootHi[k] - rootLo[k];
      lo[k] = rootLo[k];
      scale[k] = extent > 0.0 && std::isfinite(extent) ? 1024.0 / extent : 0.0;
    }
  }
  m_aEntries.resize(n);
  uint32_t all = 0xFFFFFFFFu, any = 0;
  const QmgVector3d* centres = triangles.m_aCentres.data();
  const float* single = triangles.m_aSingleBoxes.data();
  for (size_t t = 0; t < n; ++t) {
    Entry& e = m_aEntries[t];
    for (size_t k = 0; k < 3; ++k) {
      e.lo[k] = single[k * n + t];
      e.hi[k] = single[(3 + k) * n + t];
    }
    e.code = (kSpread.at[Cell(centres[t].m_dX, lo[0], scale[0])] << 2) |
             (kSpread.at[Cell(centres[t].m_dY, lo[1], scale[1])] << 1) | kSpread.at[Cell(centres[t].m_dZ, lo[2], scale[2])];
    e.triangle = static_cast<uint32_t>(t);
    all &= e.code;
    any |= e.code;
  }
  // The root's box is the union of the valid boxes already (bounds of
  // float boxes: floats).
  Node top{{HUGE_VALF, HUGE_VALF, HUGE_VALF}, {-HUGE_VALF, -HUGE_VALF, -HUGE_VALF}, 0, static_cast<uint32_t>(n), 0,
           all ^ any};
  if (root.IsValid()) {
    const double rootLo[3] = {root.m_min.m_dX, root.m_min.m_dY, root.m_min.m_dZ};
    const double rootHi[3] = {root.m_max.m_dX, root.m_max.m_dY, root.m_max.m_dZ};
    for (int k = 0; k < 3; ++k) {
      top.lo[k] = static_cast<float>(rootLo[k]);
      top.hi[k] = static_cast<float>(rootHi[k]);
    }
  }
  m_aNodes.reserve(2 * (n / kLeafBelow) + 1);
  m_aNodes.push_back(top);
}

TriangleMortonTree::Node TriangleMortonTree::MakeNode(uint32_t first, uint32_t count) const {
  Node node{{HUGE_VALF, HUGE_VALF, HUGE_VALF}, {-HUGE_VALF, -HUGE_VALF, -HUGE_VALF}, first, count, 0, 0};
  uint32_t all = 0xFFFFFFFFu, any = 0;
  const Entry* entries = m_aEntries.data();
  static_assert(sizeof(Entry) == 8 * sizeof(float), "an entry is eight lanes, its maxima right after its minima");
  // Only valid boxes grow the node's: one with a bound that is not a
  // number, or inverted, is passed over, as the box's own test passes it.
#if defined(__x86_64__)
  // Four lanes: an entry's minima and its first maximum, and its maxima
  // and code (the fourth lanes are never read).
  __m128 lo = _mm_set1_ps(HUGE_VALF), hi = _mm_set1_ps(-HUGE_VALF);
  for (size_t i = first; i < size_t{first} + count; ++i) {
    const Entry& e = entries[i];
    all &= e.code;
    any |= e.code;
    const __m128 l = _mm_loadu_ps(e.lo), h = _mm_loadu_ps(e.hi);
    if ((_mm_movemask_ps(_mm_cmple_ps(l, h)) & 7) != 7) [[unlikely]]
      continue;
    lo = _mm_min_ps(l, lo);
    hi = _mm_max_ps(h, hi);
  }
  alignas(16) float l[4], h[4];
  _mm_store_ps(l, lo);
  _mm_store_ps(h, hi);
  for (int k = 0; k < 3; ++k) {
    node.lo[k] = l[k];
    node.hi[k] = h[k];
  }
#else
  for (size_t i = first; i < size_t{first} + count; ++i) {
    const Entry& e = entries[i];
    all &= e.code;
    any |= e.code;
    if (!(e.lo[0] <= e.hi[0] && e.lo[1] <= e.hi[1] && e.lo[2] <= e.hi[2])) continue;
    for (int k = 0; k < 3; ++k) {
      node.lo[k] = e.lo[k] < node.lo[k] ? e.lo[k] : node.lo[k];
      node.hi[k] = e.hi[k] > node.hi[k] ? e.hi[k] : node.hi[k];
    }
  }
#endif
  node.differ = all ^ any;
  return node;
}

QmgBox TriangleMortonTree::GetBox(uint32_t node) const {
  const Node& n = m_aNodes[node];
  if (!(n.lo[0] <= n.hi[0])) return QmgBox();
  return QmgBox(n.lo[0], n.lo[1], n.lo[2], n.hi[0], n.hi[1], n.hi[2]);
}

bool TriangleMortonTree::Split(uint32_t node) {
  if (m_aNodes[node].child != 0) return m_aNodes[node].child != kNoChild;
  const uint32_t first = m_aNodes[node].first, count = m_aNodes[node].count, differ = m_aNodes[node].differ;
  if (count < kLeafBelow) {
    m_aNodes[node].child = kNoChild;
    return false;
  }
  uint32_t middle = first + count / 2;
  if (differ != 0) {
    // The cells of an axis share every bit above the highest in which
    // they differ: the node is cut there on the longest of its axes whose
    // cells differ, those without that bit first (a most significant digit
    // radix step, done only for the nodes reached).
    constexpr uint32_t kAxisBits[3] = {0x24924924u, 0x12492492u, 0x09249249u};
    const Node& n = m_aNodes[node];
    uint32_t bits = 0;
    float longest = -1.0f;
    for (int k = 0; k < 3; ++k) {
      const float extent = n.hi[k] - n.lo[k];
      if ((differ & kAxisBits[k]) != 0 && (bits == 0 || extent > longest)) {
        bits = differ & kAxisBits[k];
        longest = extent;
      }
    }
    const uint32_t bit = uint32_t{1} << (31 - __builtin_clz(bits));
    Entry* entries = m_aEntries.data();
    uint32_t i = first, j = first + count;
    while (true) {
      while (i < j && (entries[i].code & bit) == 0) ++i;
      while (i < j && (entries[j - 1].code & bit) != 0) --j;
      if (i >= j) break;
      std::swap(entries[i], entries[j - 1]);
    }
    middle = i;
  }
  const uint32_t child = static_cast<uint32_t>(m_aNodes.size());
  m_aNodes.push_back(MakeNode(first, middle - first));
  m_aNodes.push_back(MakeNode(middle, first + count - middle));
  m_aNodes[node].child = child;
  return true;
}

void TriangleMortonTree::CollectAlongLine(const QmgVector3d& point, const QmgVector3d& direction, double tolerance,
                                          std::vector<uint32_t>& triangles) {
  if (!HasRoot()) return;
  std::vector<uint32_t> stack{0};
  while (!stack.empty()) {
    const uint32_t node = stack.back();
    stack.pop_back();
    if (!GrownBox(GetBox(node), tolerance).MeetsLine(point, direction)) continue;
    if (Split(node)) {
      stack.push_back(GetFirstChild(node) + 1);
      stack.push_back(GetFirstChild(node));
      continue;
    }
    uint32_t count = 0;
    const Entry* in = GetEntries(node, count);
    for (uint32_t i = 0; i < count; ++i) triangles.push_back(in[i].triangle);
  }
}

}  // namespace QmKernelTools::SpacePartition
