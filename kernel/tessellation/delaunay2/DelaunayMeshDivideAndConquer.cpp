// Delaunay triangulation of all vertices at once by divide and conquer with
// alternating cuts. During the construction the hull of every partial
// triangulation is lined with ghost triangles (apex null); the ghosts are
// removed at the end and the hull edges face the dummy triangle.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "qmos/LargeBlockAllocator.h"
#include "tessellation/delaunay2/DelaunayMesh.h"
#include "tessellation/delaunay2/DelaunayPredicates.h"

namespace qmdelaunay {
namespace {

// Beyond this magnitude the in-circle determinant can overflow.
constexpr double kLargestCoordinate = 1e75;

inline void SetCorner(const OrientedTriangle& t, int i, DelaunayVertex* v) {
  t.tri->m_corner[i] = v;
  if (v != nullptr) v->m_pTriangle = t.tri;
}
inline void SetOrg(const OrientedTriangle& t, DelaunayVertex* v) { SetCorner(t, NextOrient(t.orient), v); }
inline void SetDest(const OrientedTriangle& t, DelaunayVertex* v) { SetCorner(t, PrevOrient(t.orient), v); }
inline void SetApex(const OrientedTriangle& t, DelaunayVertex* v) { SetCorner(t, t.orient, v); }
// The triangle across the edge, as Sym gives it without testing for a
// null neighbour: every record of the construction comes from
// MakeTriangle, whose neighbours start at the dummy.
inline OrientedTriangle Across(const OrientedTriangle& t) {
  return {t.tri->m_neighbour[t.orient], t.tri->m_neighbourOrient[t.orient]};
}

// The order of the sort (u, then v) and of the cuts (the axis coordinate,
// then the other one): a strict total order once duplicates are gone.
// Written with non-short-circuit operators so that they compile without
// branches.
inline bool LessUV(const DelaunaySortKey& a, const DelaunaySortKey& b) {
  return (a.u < b.u) | ((a.u == b.u) & (a.v < b.v));
}
inline bool LessVU(const DelaunaySortKey& a, const DelaunaySortKey& b) {
  return (a.v < b.v) | ((a.v == b.v) & (a.u < b.u));
}

inline double Ccw(const DelaunayVertex* a, const DelaunayVertex* b, const DelaunayVertex* c) {
  return Orientation2d(a->UV(), b->UV(), c->UV());
}
inline double InCircle(const DelaunayVertex* a, const DelaunayVertex* b, const DelaunayVertex* c,
                       const DelaunayVertex* d) {
  return InCircle2d(a->UV(), b->UV(), c->UV(), d->UV());
}

}  // namespace

namespace {

// The cuts of the divide and conquer: each range of the arrangement is cut
// at its median in the axis order, the lower half first, and its halves are
// cut in the other order, down to ranges of fewer than four keys, which
// stay in u order. The range is held twice, sorted in u order and in v
// order: the cut takes the first half of the list of its axis as it
// stands, and a stable partition by the median key splits the other list
// into its halves, still sorted. Every range so holds exactly the keys a
// selection of medians would give it, at a cost of one pass per level.
template <bool (*Less)(const DelaunaySortKey&, const DelaunaySortKey&)>
void SplitAtMedian(DelaunaySortKey* other, uint32_t n, const DelaunaySortKey& median, DelaunaySortKey* scratch) {
  // The lower keys move down in place (never past the one being read), the
  // upper ones go to the scratch; both writes are made for every key and
  // the comparison only advances one end, so that random input costs no
  // mispredicted branches.
  uint32_t lower = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const DelaunaySortKey x = other[i];
    other[lower] = x;
    scratch[i - lower] = x;
    lower += static_cast<uint32_t>(Less(x, median));
  }
  std::copy(scratch, scratch + (n - lower), other + lower);
}

void ArrangeCuts(DelaunaySortKey* byU, DelaunaySortKey* byV, uint32_t n, int axis, DelaunaySortKey* scratch) {
  while (n >= 4) {
    const uint32_t half = n / 2;
    if (axis == 0)
      SplitAtMedian<LessUV>(byV, n, byU[half], scratch);
    else
      SplitAtMedian<LessVU>(byU, n, byV[half], scratch);
    ArrangeCuts(byU, byV, half, 1 - axis, scratch);
    byU += half;
    byV += half;
    n -= half;
    axis = 1 - axis;
  }
}

}  // namespace

void DelaunayMesh::DivideAndConquerRecurse(const DelaunaySortKey* keys, uint32_t n, int axis,
                                           OrientedTriangle& farLeft, OrientedTriangle& farRight) {
  DelaunayVertex* array[3];
  if (n <= 3) {
    // The vertex records are scattered in memory: start loading those of
    // the leaves a little further on while this one is built.
    constexpr uint32_t kAhead = 32;
    if (keys + kAhead + n <= m_leafEnd)
      for (uint32_t i = 0; i < n; ++i) __builtin_prefetch(keys[kAhead + i].vertex, 1);
    for (uint32_t i = 0; i < n; ++i) array[i] = keys[i].vertex;
  }
  if (n == 2) {
    // One edge: two ghosts back to back, bonded on all three edges.
    farLeft = MakeTriangle();
    SetOrg(farLeft, array[0]);
    SetDest(farLeft, array[1]);
    farRight = MakeTriangle();
    SetOrg(farRight, array[1]);
    SetDest(farRight, array[0]);
    BondStep(farRight, farLeft);
    BondStep(farRight, farLeft);
    Bond(farRight, farLeft);
    farLeft = Lprev(farRight);
    return;
  }
  if (n == 3) {
    OrientedTriangle mid = MakeTriangle(), t1 = MakeTriangle(), t2 = MakeTriangle(), t3 = MakeTriangle();
    const double area = Ccw(array[0], array[1], array[2]);
    if (area == 0.0) {
      // Collinear: two edges, all four triangles are ghosts.
      SetOrg(mid, array[0]);
      SetDest(mid, array[1]);
      SetOrg(t1, array[1]);
      SetDest(t1, array[0]);
      SetOrg(t2, array[2]);
      SetDest(t2, array[1]);
      SetOrg(t3, array[1]);
      SetDest(t3, array[2]);
      BondStep(mid, t1);
      BondStep(t2, t3);
      BondStep(mid, t3);
      BondStep(t2, t1);
      Bond(mid, t1);
      Bond(t2, t3);
      farLeft = t1;
      farRight = t2;
      return;
    }
    SetOrg(mid, array[0]);
    SetDest(t1, array[0]);
    SetOrg(t3, array[0]);
    if (area > 0.0) {
      SetDest(mid, array[1]);
      SetOrg(t1, array[1]);
      SetDest(t2, array[1]);
      SetApex(mid, array[2]);
      SetOrg(t2, array[2]);
      SetDest(t3, array[2]);
    } else {
      SetDest(mid, array[2]);
      SetOrg(t1, array[2]);
      SetDest(t2, array[2]);
      SetApex(mid, array[1]);
      SetOrg(t2, array[1]);
      SetDest(t3, array[1]);
    }
    // The real triangle's three edges face one ghost each; the ghosts are
    // joined to each other around it.
    Bond(mid, t1);
    mid = Lnext(mid);
    Bond(mid, t2);
    mid = Lnext(mid);
    Bond(mid, t3);
    t1 = Lprev(t1);
    t2 = Lnext(t2);
    BondStep(t2, t1);
    t3 = Lprev(t3);
    Bond(t1, t3);
    t3 = Lprev(t3);
    Bond(t2, t3);
    farLeft = t1;
    if (area > 0.0)
      farRight = t2;
    else
      farRight = Lnext(farLeft);
    return;
  }
  const uint32_t half = n / 2;
  OrientedTriangle innerLeft, innerRight;
  DivideAndConquerRecurse(keys, half, 1 - axis, farLeft, innerLeft);
  DivideAndConquerRecurse(keys + half, n - half, 1 - axis, innerRight, farRight);
  MergeHulls(farLeft, innerLeft, innerRight, farRight, axis);
}

// While the edge behind the candidate of one side is not Delaunay with the
// base edge (lowerLeft, lowerRight), removes it: the two triangles are
// rearranged and the newly exposed vertex becomes the candidate apex. The
// right side is the mirror image of the left (next and previous swapped).
// Inlined into the merge, one copy a side: most calls find the first edge
// Delaunay and test one circle.
template <bool kLeft>
[[gnu::always_inline]] inline void DelaunayMesh::DeleteCandidateEdges(OrientedTriangle& cand, DelaunayVertex*& upper,
                                                                      DelaunayVertex* lowerLeft,
                                                                      DelaunayVertex* lowerRight) {
  auto ahead = [](const OrientedTriangle& t) { return kLeft ? Lnext(t) : Lprev(t); };
  auto behind = [](const OrientedTriangle& t) { return kLeft ? Lprev(t) : Lnext(t); };
  OrientedTriangle next = Across(behind(cand));
  DelaunayVertex* nextApex = Apex(next);
  if (nextApex == nullptr || !(InCircle(lowerLeft, lowerRight, upper, nextApex) > 0.0)) return;
  // Each deletion removes one triangle of the side: more than there are
  // triangles is a loop.
  const uint64_t deletionLimit = uint64_t{m_triangles.LiveCount()} + 1;
  uint64_t deletions = 0;
  bool bad = true;
  while (bad) {
    if (++deletions > deletionLimit) ThrowDelaunayFailure();
    next = ahead(next);
    const OrientedTriangle topCasing = Across(next);
    next = ahead(next);
    const OrientedTriangle sideCasing = Across(next);
    Bond(next, topCasing);
    Bond(cand, sideCasing);
    cand = ahead(cand);
    const OrientedTriangle outerCasing = Across(cand);
    next = behind(next);
    Bond(next, outerCasing);
    if (kLeft) {
      SetOrg(cand, lowerLeft);
      cand.tri->m_corner[PrevOrient(cand.orient)] = nullptr;
    } else {
      cand.tri->m_corner[NextOrient(cand.orient)] = nullptr;
      SetDest(cand, lowerRight);
    }
    SetApex(cand, nextApex);
    if (kLeft) {
      next.tri->m_corner[NextOrient(next.orient)] = nullptr;
      SetDest(next, upper);
    } else {
      SetOrg(next, upper);
      next.tri->m_corner[PrevOrient(next.orient)] = nullptr;
    }
    SetApex(next, nextApex);
    upper = nextApex;
    next = sideCasing;
    nextApex = Apex(next);
    bad = nextApex != nullptr && InCircle(lowerLeft, lowerRight, upper, nextApex) > 0.0;
  }
}

void DelaunayMesh::MergeHulls(OrientedTriangle& farLeft, OrientedTriangle& innerLeft, OrientedTriangle& innerRight,
                              OrientedTriangle& farRight, int axis) {
  DelaunayVertex* innerLeftDest = Dest(innerLeft);
  DelaunayVertex* innerLeftApex = Apex(innerLeft);
  DelaunayVertex* innerRightOrg = Org(innerRight);
  DelaunayVertex* innerRightApex = Apex(innerRight);
  if (axis == 1) {
    // Horizontal cut: the left operand is the lower half. Move the four
    // handles to the lowest and highest vertices of each half.
    DelaunayVertex* farLeftPt = Org(farLeft);
    DelaunayVertex* farLeftApex = Apex(farLeft);
    DelaunayVertex* farRightPt = Dest(farRight);
    DelaunayVertex* farRightApex = Apex(farRight);
    while (farLeftApex->v < farLeftPt->v) {
      farLeft = Across(Lnext(farLeft));
      farLeftPt = farLeftApex;
      farLeftApex = Apex(farLeft);
    }
    OrientedTriangle check = Across(innerLeft);
    DelaunayVertex* checkVertex = Apex(check);
    while (checkVertex->v > innerLeftDest->v) {
      innerLeft = Lnext(check);
      innerLeftApex = innerLeftDest;
      innerLeftDest = checkVertex;
      check = Across(innerLeft);
      checkVertex = Apex(check);
    }
    while (innerRightApex->v < innerRightOrg->v) {
      innerRight = Across(Lnext(innerRight));
      innerRightOrg = innerRightApex;
      innerRightApex = Apex(innerRight);
    }
    check = Across(farRight);
    checkVertex = Apex(check);
    while (checkVertex->v > farRightPt->v) {
      farRight = Lnext(check);
      farRightApex = farRightPt;
      farRightPt = checkVertex;
      check = Across(farRight);
      checkVertex = Apex(check);
    }
    (void)farRightApex;
  }
  // Both walks below step from vertex to vertex of the two halves, the
  // tangent's along their hulls and the merge's up their facing sides:
  // more steps than twice the vertices is a loop.
  const uint64_t stepLimit = 2 * uint64_t{m_vertices.SlotCount()} + 16;
  // The lower common tangent of the two hulls.
  bool changed = true;
  uint64_t passes = 0;
  while (changed) {
    changed = false;
    if (Ccw(innerLeftDest, innerLeftApex, innerRightOrg) > 0.0) {
      innerLeft = Across(Lprev(innerLeft));
      innerLeftDest = Dest(innerLeft);
      innerLeftApex = Apex(innerLeft);
      changed = true;
    }
    if (Ccw(innerRightApex, innerRightOrg, innerLeftDest) > 0.0) {
      innerRight = Across(Lnext(innerRight));
      innerRightOrg = Org(innerRight);
      innerRightApex = Apex(innerRight);
      changed = true;
    }
    if (++passes > stepLimit) ThrowDelaunayFailure();
  }
  OrientedTriangle leftCand = Across(innerLeft);
  OrientedTriangle rightCand = Across(innerRight);
  // The bottom ghost bridging the tangent.
  OrientedTriangle base = MakeTriangle();
  Bond(base, innerLeft);
  base = Lnext(base);
  Bond(base, innerRight);
  base = Lnext(base);
  SetOrg(base, innerRightOrg);
  SetDest(base, innerLeftDest);
  if (innerLeftDest == Org(farLeft)) farLeft = Lnext(base);
  if (innerRightOrg == Dest(farRight)) farRight = Lprev(base);

  DelaunayVertex* lowerLeft = innerLeftDest;
  DelaunayVertex* lowerRight = innerRightOrg;
  DelaunayVertex* upperLeft = Apex(leftCand);
  DelaunayVertex* upperRight = Apex(rightCand);
  for (uint64_t pass = 0;; ++pass) {
    if (pass > stepLimit) ThrowDelaunayFailure();
    const bool leftFinished = Ccw(upperLeft, lowerLeft, lowerRight) <= 0.0;
    const bool rightFinished = Ccw(upperRight, lowerLeft, lowerRight) <= 0.0;
    if (leftFinished && rightFinished) {
      // The top ghost closes the merge.
      OrientedTriangle top = MakeTriangle();
      SetOrg(top, lowerLeft);
      SetDest(top, lowerRight);
      Bond(top, base);
      top = Lnext(top);
      Bond(top, rightCand);
      top = Lnext(top);
      Bond(top, leftCand);
      if (axis == 1) {
        // Turn the handles back to the leftmost and rightmost vertices.
        DelaunayVertex* farLeftPt = Org(farLeft);
        DelaunayVertex* farLeftApex = Apex(farLeft);
        DelaunayVertex* farRightPt = Dest(farRight);
        OrientedTriangle check = Across(farLeft);
        DelaunayVertex* checkVertex = Apex(check);
        while (checkVertex->u < farLeftPt->u) {
          farLeft = Lprev(check);
          farLeftApex = farLeftPt;
          farLeftPt = checkVertex;
          check = Across(farLeft);
          checkVertex = Apex(check);
        }
        (void)farLeftApex;
        DelaunayVertex* farRightApex = Apex(farRight);
        while (farRightApex->u > farRightPt->u) {
          farRight = Across(Lprev(farRight));
          farRightPt = farRightApex;
          farRightApex = Apex(farRight);
        }
      }
      return;
    }
    if (!leftFinished) DeleteCandidateEdges<true>(leftCand, upperLeft, lowerLeft, lowerRight);
    if (!rightFinished) DeleteCandidateEdges<false>(rightCand, upperRight, lowerLeft, lowerRight);
    if (leftFinished || (!rightFinished && InCircle(upperLeft, lowerLeft, lowerRight, upperRight) > 0.0)) {
      // Knit an edge from lowerLeft to upperRight.
      Bond(base, rightCand);
      base = Lprev(rightCand);
      SetDest(base, lowerLeft);
      lowerRight = upperRight;
      rightCand = Across(base);
      upperRight = Apex(rightCand);
    } else {
      // Knit an edge from upperLeft to lowerRight.
      Bond(base, leftCand);
      base = Lnext(leftCand);
      SetOrg(base, lowerRight);
      lowerLeft = upperLeft;
      leftCand = Across(base);
      upperLeft = Apex(leftCand);
    }
  }
}

namespace {

// The bits of a finite u in an unsigned order that agrees with the order
// of the values (the two zeros are one value).
inline uint64_t OrderedBits(double u) {
  if (u == 0.0) u = 0.0;
  uint64_t b;
  std::memcpy(&b, &u, sizeof b);
  return (b & 0x8000000000000000ull) != 0 ? ~b : b ^ 0x8000000000000000ull;
}

// Sorts the keys by one coordinate, then the other (u then v, or v then
// u). Long arrays go by a least-significant-digit radix sort on the bits of
// the first coordinate (a few sequential passes instead of the scattered
// comparisons of a comparison sort), then every run of equal first
// coordinates is sorted by the other. The radix passes alternate between
// the keys and spare, an array of as many keys (null: one is made here).
template <double DelaunaySortKey::*First, bool (*Less)(const DelaunaySortKey&, const DelaunaySortKey&)>
void SortKeys(DelaunaySortKey* keys, size_t n, DelaunaySortKey* spare) {
  auto less = [](const DelaunaySortKey& a, const DelaunaySortKey& b) { return Less(a, b); };
  constexpr size_t kRadixFrom = 4096;
  if (n < kRadixFrom) {
    std::sort(keys, keys + n, less);
    return;
  }
  constexpr int kDigitBits = 11;
  constexpr int kDigits = (64 + kDigitBits - 1) / kDigitBits;
  constexpr uint32_t kBuckets = 1u << kDigitBits;
  DelaunaySortKeys own;
  std::vector<uint32_t> counts;
  try {
    if (spare == nullptr) {
      own.resize(n);
      spare = own.data();
    }
    counts.assign(size_t{kDigits} * kBuckets, 0u);
  } catch (const std::bad_alloc&) {
    ThrowDelaunayAllocationFailure();
  }
  for (size_t i = 0; i < n; ++i) {
    const uint64_t b = OrderedBits(keys[i].*First);
    for (int d = 0; d < kDigits; ++d) ++counts[size_t{kBuckets} * d + ((b >> (kDigitBits * d)) & (kBuckets - 1))];
  }
  DelaunaySortKey* from = keys;
  DelaunaySortKey* to = spare;
  for (int d = 0; d < kDigits; ++d) {
    uint32_t* c = counts.data() + size_t{kBuckets} * d;
    // A digit that all keys share leaves the order as it is.
    if (c[(OrderedBits(from[0].*First) >> (kDigitBits * d)) & (kBuckets - 1)] == n) continue;
    uint32_t sum = 0;
    for (uint32_t i = 0; i < kBuckets; ++i) {
      const uint32_t count = c[i];
      c[i] = sum;
      sum += count;
    }
    for (size_t i = 0; i < n; ++i) to[c[(OrderedBits(from[i].*First) >> (kDigitBits * d)) & (kBuckets - 1)]++] = from[i];
    std::swap(from, to);
  }
  if (from != keys) std::copy(from, from + n, keys);
  for (size_t i = 0; i < n;) {
    size_t j = i + 1;
    while (j < n && keys[j].*First == keys[i].*First) ++j;
    if (j - i > 1) std::sort(keys + i, keys + j, less);
    i = j;
  }
}

}  // namespace

uint32_t DelaunayMesh::SortAndDropDuplicates(DelaunaySortKey* keys, uint32_t count, DelaunaySortKey* spare) {
  SortKeys<&DelaunaySortKey::u, LessUV>(keys, count, spare);
  // Vertices at exactly the same place: the first created one stays.
  uint32_t n = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const DelaunaySortKey k = keys[i];
    if (n > 0 && k.u == keys[n - 1].u && k.v == keys[n - 1].v) {
      DelaunayVertex*& kept = keys[n - 1].vertex;
      DelaunayVertex* dropped = k.vertex;
      if (dropped->m_id < kept->m_id) std::swap(kept, dropped);
      // The dropped vertex's number stands for the kept one from now on.
      try {
        m_keptForDropped.insert_or_assign(m_vertices.SlotOf(dropped) + 1, m_vertices.SlotOf(kept) + 1);
      } catch (const std::bad_alloc&) {
        ThrowDelaunayAllocationFailure();
      }
      KillVertex(dropped);
      continue;
    }
    keys[n++] = k;
  }
  return n;
}

uint32_t DelaunayMesh::DivideAndConquer() {
  // One block holds the keys in u order, the same keys in v order and the
  // spare both sorts and the cuts share: most triangulations have a few
  // dozen vertices, where an allocation an array costs more than the sorts.
  // Every key is written before it is read: the block is not cleared.
  const size_t slots = m_vertices.SlotCount();
  std::vector<DelaunaySortKey, qmos::LargeBlockAllocator<DelaunaySortKey, true, true>> work;
  try {
    work.resize(3 * slots);
  } catch (const std::bad_alloc&) {
    ThrowDelaunayAllocationFailure();
  }
  DelaunaySortKey* const keys = work.data();
  DelaunaySortKey* const byV = keys + slots;
  DelaunaySortKey* const scratch = byV + slots;
  uint32_t live = 0;
  ForEachLiveVertex([&](DelaunayVertex* v) { keys[live++] = {v->u, v->v, v}; });
  const uint32_t n = SortAndDropDuplicates(keys, live, scratch);
  if (n < 2) return 0;
  // The first cut is in u, the next in v, and so on (ArrangeCuts).
  std::copy(keys, keys + n, byV);
  SortKeys<&DelaunaySortKey::v, LessVU>(byV, n, scratch);
  ArrangeCuts(keys, byV, n, 0, scratch);
  OrientedTriangle farLeft, farRight;
  m_leafEnd = keys + n;
  DivideAndConquerRecurse(keys, n, 0, farLeft, farRight);
  m_leafEnd = nullptr;

  // Remove the ghosts, counting the hull edges.
  const OrientedTriangle startGhost = farLeft;
  const OrientedTriangle hullStart = Sym(Lprev(startGhost));
  m_dummy.m_neighbour[0] = hullStart.tri;
  m_dummy.m_neighbourOrient[0] = static_cast<uint8_t>(hullStart.orient);
  OrientedTriangle dissolve = startGhost;
  uint32_t hull = 0;
  do {
    ++hull;
    const OrientedTriangle dead = Lnext(dissolve);
    dissolve = Sym(Lprev(dissolve));
    // The real (or other ghost) triangle now faces the outside.
    dissolve.tri->m_neighbour[dissolve.orient] = &m_dummy;
    dissolve.tri->m_neighbourOrient[dissolve.orient] = 0;
    dissolve = Sym(dead);
    KillTriangle(dead.tri);
  } while (!(dissolve == startGhost) && hull <= 2 * n + 2);
  // A triangulation of n vertices with h hull edges has 2n - h - 2
  // triangles: with that many left, every ghost is gone. Otherwise (all
  // vertices collinear: only ghosts existed) none may survive.
  if (hull <= 2 * n - 3 && m_triangles.LiveCount() == 2 * n - 2 - hull) return hull;
  ForEachLiveTriangle([&](DelaunayTriangle* t) {
    if (t->m_corner[0] == nullptr || t->m_corner[1] == nullptr || t->m_corner[2] == nullptr) {
      for (int i = 0; i < 3; ++i) {
        DelaunayTriangle* nb = t->m_neighbour[i];
        if (!IsDummy(nb)) {
          nb->m_neighbour[t->m_neighbourOrient[i]] = &m_dummy;
          nb->m_neighbourOrient[t->m_neighbourOrient[i]] = 0;
        }
      }
      KillTriangle(t);
    }
  });
  return hull;
}

int DelaunayMesh::TriangulateVertices() {
  stCheckSegments = false;
  if (m_vertices.LiveCount() < 3) return -1;
  // The predicates are exact only while the in-circle terms (fourth powers
  // of the coordinates) stay finite: refuse what they cannot decide.
  bool usable = true;
  ForEachLiveVertex([&](const DelaunayVertex* v) {
    if (!(std::fabs(v->u) <= kLargestCoordinate) || !(std::fabs(v->v) <= kLargestCoordinate)) usable = false;
  });
  if (!usable) return -1;
  const uint32_t hull = IsPeriodic() ? TriangulatePeriodic() : DivideAndConquer();
  if (hull == 0) return -1;
  stHullSize = hull;
  stCheckSegments = true;
  stRecentTriangle = nullptr;
  return 0;
}

}  // namespace qmdelaunay
