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

// The box and code bits of a run of entries, grown an entry at a time in
// any order. Only valid boxes grow the run's: one with a bound that is not
// a number, or inverted, is passed over, as the box's own test passes it.
class TriangleMortonTree::RunBounds {
 public:
  void Add(const Entry& e) {
    static_assert(sizeof(Entry) == 8 * sizeof(float), "an entry is eight lanes, its maxima right after its minima");
    m_uiAll &= e.code;
    m_uiAny |= e.code;
#if defined(__x86_64__)
    // Four lanes: an entry's minima and its first maximum, and its maxima
    // and code (the fourth lanes are never read).
    const __m128 l = _mm_loadu_ps(e.lo), h = _mm_loadu_ps(e.hi);
    if ((_mm_movemask_ps(_mm_cmple_ps(l, h)) & 7) != 7) [[unlikely]]
      return;
    m_lo = _mm_min_ps(l, m_lo);
    m_hi = _mm_max_ps(h, m_hi);
#else
    if (!(e.lo[0] <= e.hi[0] && e.lo[1] <= e.hi[1] && e.lo[2] <= e.hi[2])) return;
    for (int k = 0; k < 3; ++k) {
      m_lo[k] = e.lo[k] < m_lo[k] ? e.lo[k] : m_lo[k];
      m_hi[k] = e.hi[k] > m_hi[k] ? e.hi[k] : m_hi[k];
    }
#endif
  }
  // The bounds (infinite and inverted when no box was valid) and the bits
  // in which the codes differ.
  void Store(float lo[3], float hi[3], uint32_t& differ) const {
#if defined(__x86_64__)
    alignas(16) float l[4], h[4];
    _mm_store_ps(l, m_lo);
    _mm_store_ps(h, m_hi);
#else
    const float* l = m_lo;
    const float* h = m_hi;
#endif
    for (int k = 0; k < 3; ++k) {
      lo[k] = l[k];
      hi[k] = h[k];
    }
    differ = m_uiAll ^ m_uiAny;
  }

 private:
#if defined(__x86_64__)
  __m128 m_lo = _mm_set1_ps(HUGE_VALF), m_hi = _mm_set1_ps(-HUGE_VALF);
#else
  float m_lo[3] = {HUGE_VALF, HUGE_VALF, HUGE_VALF}, m_hi[3] = {-HUGE_VALF, -HUGE_VALF, -HUGE_VALF};
#endif
  uint32_t m_uiAll = 0xFFFFFFFFu, m_uiAny = 0;
};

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

// Inlined where it is called: the bounds stay in registers while they grow.
inline TriangleMortonTree::Node TriangleMortonTree::MakeNode(uint32_t first, uint32_t count, const RunBounds& bounds) {
  Node node{{HUGE_VALF, HUGE_VALF, HUGE_VALF}, {-HUGE_VALF, -HUGE_VALF, -HUGE_VALF}, first, count, 0, 0};
  bounds.Store(node.lo, node.hi, node.differ);
  return node;
}

TriangleMortonTree::Node TriangleMortonTree::MakeNode(uint32_t first, uint32_t count) const {
  RunBounds bounds;
  const Entry* entries = m_aEntries.data();
  for (size_t i = first; i < size_t{first} + count; ++i) bounds.Add(entries[i]);
  return MakeNode(first, count, bounds);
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
  const uint32_t child = static_cast<uint32_t>(m_aNodes.size());
  if (differ == 0) {
    // Every code the same: halves.
    const uint32_t middle = first + count / 2;
    m_aNodes.push_back(MakeNode(first, middle - first));
    m_aNodes.push_back(MakeNode(middle, first + count - middle));
    m_aNodes[node].child = child;
    return true;
  }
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
  // Each entry is passed once by one of the two scans, which is the
  // side it ends on: the children's bounds grow in the same pass.
  Entry* entries = m_aEntries.data();
  RunBounds without, with;
  uint32_t i = first, j = first + count;
  while (true) {
    while (i < j && (entries[i].code & bit) == 0) without.Add(entries[i++]);
    while (i < j && (entries[j - 1].code & bit) != 0) with.Add(entries[--j]);
    if (i >= j) break;
    std::swap(entries[i], entries[j - 1]);
  }
  m_aNodes.push_back(MakeNode(first, i - first, without));
  m_aNodes.push_back(MakeNode(i, first + count - i, with));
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
