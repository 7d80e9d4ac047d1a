#include "tools/projectpointcloud/PointCloudTriangleTree.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/QmSinglePrecision.h"
#include "base/TProgress.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tools/projectpointcloud/PointCloudTreeWalk.h"
#include "tools/spacepartitionning/QmPointTriangleDistance.h"

namespace QmKernelTools::ProjectPointCloud {

namespace {

constexpr const char16_t* kSource = u"tools/projectpointcloud/projectpointcloudtriangletree";
constexpr double kEpsilon = 5e-9;

int Sign(double v) { return std::fabs(v) < 1e-12 ? 0 : (v < 0.0 ? -1 : 1); }

void Unit(double v[3]) {
  const double l2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  if (l2 <= 1e-24) {
    v[0] = v[1] = v[2] = 0.0;
    return;
  }
  const double l = std::sqrt(l2);
  for (int i = 0; i < 3; ++i) v[i] /= l;
}

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Whether a lies nearer than b by more than rounding: its adjusted value
// below b's by more than 1e-12 of it (triangles that meet at the nearest
// point tie, and the first found stays).
bool IsNearer(const TriangleCandidate& a, const TriangleCandidate& b) {
  return a.m_dAdjusted < b.m_dAdjusted - 1e-12 * b.m_dAdjusted;
}

bool PackedBoxValid(const float lo[3], const float hi[3]) { return lo[0] <= hi[0] && lo[1] <= hi[1] && lo[2] <= hi[2]; }

// The squared distance from the point to a packed box, as
// SpacePartition::PointToBoxSquaredDistance gives it for the same box, and
// whether the box holds the point (a valid box whose closed intervals hold
// it). On a valid box the gap of an axis is the largest of l - v, v - h
// and 0, which needs no branch, and it is 0 exactly where the axis's
// interval holds the point.
[[gnu::always_inline]] inline double PackedBoxGap(const float lo[3], const float hi[3], const double p[3],
                                                  bool& contains) {
  double sum = 0.0;
  if (PackedBoxValid(lo, hi)) {
    bool inside = true;
    for (int k = 0; k < 3; ++k) {
      const double below = static_cast<double>(lo[k]) - p[k], above = p[k] - static_cast<double>(hi[k]);
      double gap = below > 0.0 ? below : 0.0;
      gap = above > gap ? above : gap;
      inside = inside && gap == 0.0;
      sum += gap * gap;
    }
    contains = inside;
    return sum;
  }
  contains = false;
  for (int k = 0; k < 3; ++k) {
    const double v = p[k], l = lo[k], h = hi[k];
    const double gap = v < l ? l - v : (v > h ? v - h : 0.0);
    sum += gap * gap;
  }
  return sum;
}

// The squared distance from the point to the centre of the pair's box,
// as the child order measures it.
template <class Pair>
double PackedPairCentreGap(const Pair& pair, size_t slot, const double p[3]) {
  double sum = 0.0;
  for (int k = 0; k < 3; ++k) {
    const double c = (static_cast<double>(pair.m_afMin[k][slot]) + static_cast<double>(pair.m_afMax[k][slot])) * 0.5,
                 v = p[k];
    const double gap = v < c ? c - v : (v > c ? v - c : 0.0);
    sum += gap * gap;
  }
  return sum;
}

// PackedBoxGap of both (valid) boxes of a pair at once: the same
// operations in the same order, so the same values.
template <class Pair>
[[gnu::always_inline]] inline void PackedPairGaps(const Pair& pair, const double p[3], double gap[2], bool in[2]) {
#if defined(__SSE2__)
  const __m128d zero = _mm_setzero_pd();
  __m128d sum = zero, inside = _mm_castsi128_pd(_mm_set1_epi32(-1));
  for (int k = 0; k < 3; ++k) {
    // The two floats of the axis, widened.
    const __m128i rawLo = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pair.m_afMin[k]));
    const __m128i rawHi = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pair.m_afMax[k]));
    const __m128d lo = _mm_cvtps_pd(_mm_castsi128_ps(rawLo)), hi = _mm_cvtps_pd(_mm_castsi128_ps(rawHi));
    const __m128d v = _mm_set1_pd(p[k]);
    const __m128d below = _mm_sub_pd(lo, v), above = _mm_sub_pd(v, hi);
    // max(a, b) is a > b ? a : b, as the scalar form takes it.
    const __m128d g = _mm_max_pd(above, _mm_max_pd(below, zero));
    inside = _mm_and_pd(inside, _mm_cmpeq_pd(g, zero));
    sum = k == 0 ? _mm_mul_pd(g, g) : _mm_add_pd(sum, _mm_mul_pd(g, g));
  }
  _mm_storeu_pd(gap, sum);
  const int mask = _mm_movemask_pd(inside);
  in[0] = (mask & 1) != 0;
  in[1] = (mask & 2) != 0;
#else
  for (size_t slot = 0; slot < 2; ++slot) {
    const float lo[3] = {pair.m_afMin[0][slot], pair.m_afMin[1][slot], pair.m_afMin[2][slot]};
    const float hi[3] = {pair.m_afMax[0][slot], pair.m_afMax[1][slot], pair.m_afMax[2][slot]};
    gap[slot] = PackedBoxGap(lo, hi, p, in[slot]);
  }
#endif
}

// Whether the value is a float widened (so that a float holds it exactly).
bool IsSingle(double v) { return QmSinglePrecision(v) == v; }

bool StoreBox(const QmgBox& box, float lo[3], float hi[3]) {
  const double l[3] = {box.m_min.m_dX, box.m_min.m_dY, box.m_min.m_dZ};
  const double h[3] = {box.m_max.m_dX, box.m_max.m_dY, box.m_max.m_dZ};
  for (int k = 0; k < 3; ++k) {
    if (!IsSingle(l[k]) || !IsSingle(h[k])) return false;
    lo[k] = static_cast<float>(l[k]);
    hi[k] = static_cast<float>(h[k]);
  }
  return true;
}

}  // namespace

bool TriangleCandidateList::RanksBefore(const TriangleCandidate& a, const TriangleCandidate& b) const {
  if (m_bOrientation && a.m_dAdjusted <= m_dRadiusSquared && b.m_dAdjusted <= m_dRadiusSquared) {
    const int sa = Sign(a.m_dOrientation), sb = Sign(b.m_dOrientation);
    if (sa * sb < 0) return sa > 0;
    if (sa == 0 || sb == 0) {
      const double larger = std::max(std::fabs(a.m_dAdjusted), std::fabs(b.m_dAdjusted));
      if (std::fabs(a.m_dAdjusted - b.m_dAdjusted) < (larger + 1.0) * 1e-12) return a.m_dOrientation > b.m_dOrientation;
      if (a.m_dAdjusted < kEpsilon) return true;
      if (b.m_dAdjusted < kEpsilon) return false;
      if (sa > 0) return true;
      if (sb > 0) return false;
    }
  }
  if (a.m_dAdjusted < b.m_dAdjusted - kEpsilon) return true;
  if (a.m_dAdjusted >= b.m_dAdjusted + kEpsilon) return false;
  return a.m_uiFace < b.m_uiFace;
}

void TriangleCandidateList::Clear() {
  while (m_pHead != nullptr) {
    TriangleCandidate* next = m_pHead->m_pNext;
    delete m_pHead;
    m_pHead = next;
  }
}

void TriangleCandidateList::Unlink(TriangleCandidate* c) {
  if (m_pHead == c) {
    m_pHead = c->m_pNext;
  } else {
    for (TriangleCandidate* p = m_pHead; p != nullptr; p = p->m_pNext)
      if (p->m_pNext == c) {
        p->m_pNext = c->m_pNext;
        break;
      }
  }
  c->m_pNext = nullptr;
}

// In front of the first candidate it ranks before (behind every one that
// ranks before it).
void TriangleCandidateList::InsertSorted(TriangleCandidate* c) {
  if (m_pHead == nullptr || RanksBefore(*c, *m_pHead)) {
    c->m_pNext = m_pHead;
    m_pHead = c;
    return;
  }
  TriangleCandidate* p = m_pHead;
  while (p->m_pNext != nullptr && !RanksBefore(*c, *p->m_pNext)) p = p->m_pNext;
  c->m_pNext = p->m_pNext;
  p->m_pNext = c;
}

bool TriangleCandidateList::InsertOrImprove(const TriangleCandidate& candidate) {
  TriangleCandidate* previous = nullptr;
  TriangleCandidate* same = m_pHead;
  while (same != nullptr && same->m_uiFace != candidate.m_uiFace) {
    previous = same;
    same = same->m_pNext;
  }
  if (same == nullptr) {
    auto* copy = new TriangleCandidate(candidate);
    copy->m_pNext = nullptr;
    ++m_uiInsertions;
    InsertSorted(copy);
    return copy == m_pHead;
  }
  // Within the ranking's margin of the face's kept candidate (neither
  // ranks before the other), the face still keeps its nearer triangle:
  // the margin decides between faces, never which point of one face is
  // nearest.
  if (!RanksBefore(candidate, *same) && (RanksBefore(*same, candidate) || !IsNearer(candidate, *same))) return false;
  TriangleCandidate* link = same->m_pNext;
  *same = candidate;
  same->m_pNext = link;
  if (previous != nullptr && RanksBefore(*previous, *same)) return same == m_pHead;
  Unlink(same);
  InsertSorted(same);
  return same == m_pHead;
}

int32_t TriangleTree::Build(TProgress* progress, const QmTArray<float>& coordinates,
                            const QmTArray<unsigned int>& triangles) {
  if (!m_aBoxes.empty() || m_pRoot != nullptr) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return -1;
  }
  const uint32_t count = triangles.GetCount() / 3;
  m_aBoxes.reserve(count);
  m_aCentres.reserve(count);
  const uint32_t floats = coordinates.GetCount();
  for (uint32_t t = 0; t < count; ++t) {
    double v[3][3];
    for (int k = 0; k < 3; ++k) {
      const uint32_t at = triangles[3 * t + k];
      if (at > floats || floats - at < 3) {
        m_aBoxes.clear();
        m_aCentres.clear();
        QmKGeomTraceError(200, kSource, __LINE__, 0);
        return -1;
      }
      for (int i = 0; i < 3; ++i) v[k][i] = coordinates[at + i];
    }
    QmgBox box(std::min({v[0][0], v[1][0], v[2][0]}), std::min({v[0][1], v[1][1], v[2][1]}),
               std::min({v[0][2], v[1][2], v[2][2]}), std::max({v[0][0], v[1][0], v[2][0]}),
               std::max({v[0][1], v[1][1], v[2][1]}), std::max({v[0][2], v[1][2], v[2][2]}));
    m_aBoxes.push_back(box);
    m_aCentres.emplace_back((v[0][0] + v[1][0] + v[2][0]) * 0.3333333333333333,
                            (v[0][1] + v[1][1] + v[2][1]) * 0.3333333333333333,
                            (v[0][2] + v[1][2] + v[2][2]) * 0.3333333333333333);
    if (progress != nullptr && count >= 100 && t % (count / 100) == 0 && progress->Increment(0)) return 300;
  }
  if (count == 0) return 0;
  if (const int32_t r = CreateRoot(); r != 0) {
    QmKGeomTraceError(static_cast<uint32_t>(r), kSource, __LINE__, 0);
    return -1;
  }
  const int32_t status = Tree::Build(progress);
  if (status == 0) Pack(coordinates, triangles);
  return status;
}

void TriangleTree::Pack(const QmTArray<float>& coordinates, const QmTArray<unsigned int>& triangles) {
  m_aPackedNodes.clear();
  m_aPackedTriangles.clear();
  m_pPackedCoordinates = nullptr;
  m_pPackedTriangles = nullptr;
  if (m_pRoot == nullptr || m_aBoxes.size() >= kInner) return;
  // The unused slot beside the root keeps a box of zeros.
  std::vector<PackedPair> nodes(1);
  std::vector<PackedTriangle> packed;
  packed.reserve(m_aBoxes.size());
  // Depth first, child 0 before child 1; both children of a node are
  // given their places together.
  std::vector<std::pair<const SpacePartition::TreeNode*, size_t>> stack;
  stack.reserve(2 * static_cast<size_t>(m_uiLevelCount) + 2);
  stack.emplace_back(m_pRoot, 0);
  // The walk holds at most a pending child per level of the path it
  // follows, and the two children of the node it leaves.
  std::vector<uint32_t> levels{1};
  size_t deepest = 1;
  while (!stack.empty()) {
    const auto [node, at] = stack.back();
    stack.pop_back();
    const uint32_t level = levels.back();
    levels.pop_back();
    deepest = std::max<size_t>(deepest, level);
    float lo[3], hi[3];
    if (!StoreBox(node->m_sBox, lo, hi) || !PackedBoxValid(lo, hi)) return;
    uint32_t first, elements;
    if (node->IsLeaf()) {
      first = static_cast<uint32_t>(packed.size());
      elements = static_cast<uint32_t>(node->m_aElements.size());
      for (const uint32_t t : node->m_aElements) {
        if (t >= m_aBoxes.size() || 3 * static_cast<uint64_t>(t) + 2 >= triangles.GetCount()) return;
        PackedTriangle r{};
        for (int k = 0; k < 3; ++k)
          for (int i = 0; i < 3; ++i) r.m_afVertices[3 * k + i] = coordinates[triangles[3 * t + k] + i];
        // The search takes the triangle's box from its vertices.
        float boxLo[3], boxHi[3];
        if (!StoreBox(m_aBoxes[t], boxLo, boxHi)) return;
        for (int i = 0; i < 3; ++i) {
          const float* v = r.m_afVertices;
          if (boxLo[i] != std::min({v[i], v[3 + i], v[6 + i]}) || boxHi[i] != std::max({v[i], v[3 + i], v[6 + i]}))
            return;
        }
        r.m_uiTriangle = t;
        packed.push_back(r);
      }
    } else {
      if (node->m_pChild1 == nullptr || 2 * nodes.size() + 2 >= kInner) return;
      first = static_cast<uint32_t>(2 * nodes.size());
      elements = kInner;
      nodes.emplace_back();
      stack.emplace_back(node->m_pChild1, first + 1);
      stack.emplace_back(node->m_pChild0, first);
      levels.push_back(level + 1);
      levels.push_back(level + 1);
    }
    PackedPair& pair = nodes[at >> 1];
    const size_t slot = at & 1;
    for (int k = 0; k < 3; ++k) {
      pair.m_afMin[k][slot] = lo[k];
      pair.m_afMax[k][slot] = hi[k];
    }
    pair.m_auiFirst[slot] = first;
    pair.m_auiCount[slot] = elements;
  }
  m_aPackedNodes = std::move(nodes);
  m_aPackedTriangles = std::move(packed);
  m_uiPackedStack = static_cast<uint32_t>(deepest + 2);
  m_pPackedCoordinates = coordinates.GetData();
  m_uiPackedCoordinateCount = coordinates.GetCount();
  m_pPackedTriangles = triangles.GetData();
  m_uiPackedTriangleCount = triangles.GetCount();
}

void TriangleTree::FindNearest(const double point[3], const double* normal, const QmTArray<float>& coordinates,
                               const QmTArray<unsigned int>& triangles, double tolerance, double offset,
                               double radius, TriangleCandidateList& list, double& squaredDistance,
                               const QmTArray<unsigned int>& triangleFaces, uint32_t hint) const {
  squaredDistance = std::numeric_limits<double>::infinity();
  if (m_pRoot == nullptr) return;
  double bound = std::numeric_limits<double>::infinity();
  // The hint bounds the search from the start. The best candidate ranks
  // before the hint or with it, so its squared distance lies below the
  // hint's plus the ranking's margin, and its reach (its distance plus the
  // tolerance) below the bound taken here, (the hint's distance with twice
  // the margin, plus twice the tolerance). Whatever lies beyond the bound
  // lies farther than every candidate within that reach by more than the
  // margin: it could neither rank before one nor be listed within reach,
  // so the list within reach is the same as without the hint.
  if (hint != kNoHint && !list.IsOrientationOn() && !(offset > 0.0) &&
      3 * static_cast<uint64_t>(hint) + 2 < triangles.GetCount()) {
    double v[3][3], e0[3], e1[3], s = 0.0, u = 0.0;
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < 3; ++i) v[k][i] = coordinates[triangles[3 * hint + k] + i];
    for (int i = 0; i < 3; ++i) e0[i] = v[1][i] - v[0][i], e1[i] = v[2][i] - v[0][i];
    const double d2 = SpacePartition::PointTriangleSquaredDistance(point, v[0], v[1], v[2], e0, e1, s, u);
    const double reach = std::sqrt(d2 + 2.0 * kEpsilon) + 2.0 * tolerance;
    if (std::isfinite(reach)) bound = reach * reach;
  }
  const QmgVector3d p(point[0], point[1], point[2]);
  // One triangle within the bound's box test: its candidate, which lowers
  // the bound when it heads the list.
  auto consider = [&](uint32_t t, const double (&v)[3][3], double& bound) __attribute__((always_inline)) {
    double e0[3], e1[3];
    for (int i = 0; i < 3; ++i) e0[i] = v[1][i] - v[0][i], e1[i] = v[2][i] - v[0][i];
    double s = 0.0, u = 0.0;
    const double d2 = SpacePartition::PointTriangleSquaredDistance(point, v[0], v[1], v[2], e0, e1, s, u);
    if (d2 >= bound) return;
    TriangleCandidate c;
    double d = std::sqrt(d2);
    c.m_dSquaredDistance = d2;
    c.m_dAdjusted = d2;
    if (offset > 0.0) {
      c.m_dAdjusted = (d - offset) * (d - offset);
      d += offset;
    }
    c.m_uiFace = t < triangleFaces.GetCount() ? triangleFaces[t] : 0xFFFFFFFFu;
    // Without the orientation rules a face's kept candidate gives way only
    // to a nearer one: a triangle that is not nearer changes nothing, and
    // its closest point and normal are not needed.
    if (!list.IsOrientationOn()) {
      const TriangleCandidate* same = list.FindFace(c.m_uiFace);
      if (same != nullptr && !IsNearer(c, *same)) return;
    }
    const double reach = d + tolerance;
    for (int i = 0; i < 3; ++i) c.m_adClosest[i] = v[0][i] + s * e0[i] + u * e1[i];
    double n[3] = {e0[1] * e1[2] - e0[2] * e1[1], e0[2] * e1[0] - e0[0] * e1[2], e0[0] * e1[1] - e0[1] * e1[0]};
    Unit(n);
    double dir[3] = {point[0] - c.m_adClosest[0], point[1] - c.m_adClosest[1], point[2] - c.m_adClosest[2]};
    Unit(dir);
    c.m_bBehind = Dot(dir, n) < 0.0 ? 1 : 0;
    if (normal != nullptr) c.m_dOrientation = Dot(n, normal);
    else if (list.IsOrientationOn()) c.m_dOrientation = Dot(dir, n);
    c.m_uiTriangle = t;
    double newRadius = radius;
    if (list.IsOrientationOn() && !(c.m_dOrientation < 0.0)) newRadius = std::min(reach, radius);
    if (list.InsertOrImprove(c)) {
      radius = newRadius;
      list.SetRadiusSquared(radius * radius);
      const double b = std::max(newRadius, reach);
      bound = b * b;
    }
  };
  const bool packed = !m_aPackedNodes.empty() && m_pPackedCoordinates == coordinates.GetData() &&
                      m_uiPackedCoordinateCount == coordinates.GetCount() &&
                      m_pPackedTriangles == triangles.GetData() && m_uiPackedTriangleCount == triangles.GetCount();
  if (!packed) {
    WalkNearestLeaves(m_pRoot, m_uiLevelCount, p, bound, [&](const SpacePartition::TreeNode& leaf, double& bound) {
      for (const uint32_t t : leaf.m_aElements) {
        if (SpacePartition::PointToBoxSquaredDistance(m_aBoxes[t], p) > bound) continue;
        double v[3][3];
        for (int k = 0; k < 3; ++k)
          for (int i = 0; i < 3; ++i) v[k][i] = coordinates[triangles[3 * t + k] + i];
        consider(t, v, bound);
      }
    });
  } else {
    // The same walk over the packed tree: nodes farther than the bound
    // skipped, the child the point prefers popped first. Both children's
    // box distances are worked out at once, when their parent orders the
    // two, and held on the stack for the test when popped. Every packed
    // node box is valid (the packing refuses an empty one).
    struct Entry {
      uint32_t m_uiNode;
      double m_dGap;
    };
    constexpr size_t kLocal = 128;
    const size_t depth = m_uiPackedStack;
    Entry local[kLocal];
    std::vector<Entry> heap;
    if (depth > kLocal) heap.resize(depth);
    Entry* const stack = depth > kLocal ? heap.data() : local;
    size_t top = 0;
    {
      const PackedPair& pair = m_aPackedNodes[0];
      const float lo[3] = {pair.m_afMin[0][0], pair.m_afMin[1][0], pair.m_afMin[2][0]};
      const float hi[3] = {pair.m_afMax[0][0], pair.m_afMax[1][0], pair.m_afMax[2][0]};
      bool contained = false;
      stack[top++] = {0, PackedBoxGap(lo, hi, point, contained)};
    }
    while (top != 0) {
      const Entry entry = stack[--top];
      if (entry.m_dGap > bound) continue;
      const PackedPair& holder = m_aPackedNodes[entry.m_uiNode >> 1];
      const size_t slot = entry.m_uiNode & 1;
      const uint32_t first = holder.m_auiFirst[slot], elements = holder.m_auiCount[slot];
      if (elements == kInner) {
        const PackedPair& pair = m_aPackedNodes[first >> 1];
        double gap[2];
        bool in[2];
        PackedPairGaps(pair, point, gap, in);
        bool zeroFirst;
        if (in[0] != in[1]) zeroFirst = in[0];
        else if (in[0])
          zeroFirst = PackedPairCentreGap(pair, 1, point) > PackedPairCentreGap(pair, 0, point);
        else
          zeroFirst = gap[1] > gap[0];
        const Entry e0{first, gap[0]}, e1{first + 1, gap[1]};
        stack[top++] = zeroFirst ? e1 : e0;
        stack[top++] = zeroFirst ? e0 : e1;
        continue;
      }
      for (uint32_t e = first; e < first + elements; ++e) {
        const PackedTriangle& r = m_aPackedTriangles[e];
        const float* w = r.m_afVertices;
        const float lo[3] = {std::min({w[0], w[3], w[6]}), std::min({w[1], w[4], w[7]}), std::min({w[2], w[5], w[8]})};
        const float hi[3] = {std::max({w[0], w[3], w[6]}), std::max({w[1], w[4], w[7]}), std::max({w[2], w[5], w[8]})};
        bool contained = false;
        if (PackedBoxGap(lo, hi, point, contained) > bound) continue;
        double v[3][3];
        for (int k = 0; k < 3; ++k)
          for (int i = 0; i < 3; ++i) v[k][i] = r.m_afVertices[3 * k + i];
        consider(r.m_uiTriangle, v, bound);
      }
    }
  }
  if (list.GetHead() != nullptr) squaredDistance = list.GetHead()->m_dSquaredDistance;
}

}  // namespace QmKernelTools::ProjectPointCloud
