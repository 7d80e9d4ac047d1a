// Unite, subtract and intersect of two boolean solids, the result left in
// the first.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "qmkgeom/QmKGeomTrace.h"
#include "tessellation/Qm3DTessData.h"
#include "base/TEnvDumpDirectory.h"
#include "tools/boolean/BooleanStatistics.h"
#include "tools/boolean/BooleanTrace.h"
#include "tools/boolean/FacePolygon.h"
#include "tools/boolean/FaceSimplifier.h"
#include "tools/boolean/FaceTriangle.h"
#include "tools/boolean/HaussdorfDistance.h"
#include "tools/boolean/OperandCheck.h"
#include "tools/boolean/QmBooleanOperationTrackingData.h"
#include "tools/boolean/TessellatedSolid.h"
#include "tools/boolean/TriangleTree.h"
#include "tools/spacepartitionning/QmKeySort.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {

constexpr const char16_t* kUnit = u"tools/boolean/boolean_tess_solid";
// Results of fewer faces have their triangle faces simplified.
constexpr size_t kSimplifiedFaces = 20;

// Both solids cut, classified, their coplanar pieces resolved.
int32_t Prepare(Solid& a, Solid& b, double tolerance, bool& touching, bool untouchedA, bool untouchedB) {
  if (const int32_t status = Solid::Classify(a, b, tolerance, touching); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  if (untouchedA) a.AddUntouchedTriangles();
  if (untouchedB) b.AddUntouchedTriangles();
  if (const int32_t status = Solid::ClassifyCoplanarFaces(a, b); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  if (const int32_t status = Solid::ClassifyCoplanarFaces(b, a); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  return 0;
}

// The pieces of the solid that lie on the other solid with the same normal
// (class 8 after the coplanar pass) take the given class: one of the two
// copies of a shared piece of boundary is kept. Without thinToo, a
// triangle piece thinner than the clearance stays as it is: such a piece
// found on the other solid is a sliver along the cut (between two cut
// sides and a chord, where a fan of many faces cuts a polygon of short
// sides) rather than a shared piece of boundary, and goes with the
// inside, as the subtraction and the intersection take it.
void ReclassifyOnPieces(Solid& solid, uint8_t pieceClass, bool thinToo, double clearance) {
  for (Face* face : solid.m_aFaces) {
    if (auto* triangles = dynamic_cast<FaceTriangle*>(face)) {
      for (size_t t = 0; t < triangles->m_aClasses.size(); ++t) {
        uint8_t& c = triangles->m_aClasses[t];
        if (c != kClassOn) continue;
        if (!thinToo && t < triangles->m_aTriangles.size()) {
          QmgVector3d corners[3];
          for (int k = 0; k < 3; ++k) solid.GetPoint(triangles->m_aTriangles[t].Point(k), corners[k]);
          if (FaceTriangle::IsTooThinToCut(corners, clearance)) continue;
        }
        c = pieceClass;
      }
    } else if (face->m_eState == kFaceOn) {
      face->m_eState = pieceClass == kClassInside ? kFaceInside : kFaceOutside;
    }
  }
}

// Whether the faces enclose a volume beside its rounding: solids that
// meet only along faces turned against each other leave both copies of
// the common patch in their intersection, a flat double sheet.
bool EnclosesVolume(const Solid& solid) {
  double volume = 0.0, magnitude = 0.0;
  bool first = true;
  QmgVector3d origin;
  auto add = [&](const QmgVector3d& p, const QmgVector3d& q, const QmgVector3d& r) {
    const double term = (p - origin).Dot((q - origin).Cross(r - origin));
    volume += term;
    magnitude += std::fabs(term);
  };
  auto point = [&](uint64_t offset) {
    QmgVector3d p;
    solid.GetPoint(static_cast<uint32_t>(offset), p);
    if (first) origin = p;
    first = false;
    return p;
  };
  for (const Face* face : solid.m_aFaces) {
    if (const auto* triangles = dynamic_cast<const FaceTriangle*>(face)) {
      for (const TriangleVertexIndices& t : triangles->m_aTriangles)
        add(point(t.Point(0)), point(t.Point(1)), point(t.Point(2)));
    } else if (const auto* polygon = dynamic_cast<const FacePolygon*>(face)) {
      // A fan over each loop: the loops run round the face's normal, holes
      // the other way.
      for (const PolygonLoop& loop : polygon->m_sLoops.m_aLoops)
        for (size_t k = 1; k + 1 < loop.m_aVertices.size(); ++k)
          add(point(loop.m_aVertices[0].uiPool), point(loop.m_aVertices[k].uiPool),
              point(loop.m_aVertices[k + 1].uiPool));
    }
  }
  return std::fabs(volume) > 1e-9 * magnitude;
}

// A few point offsets that every corner of a result is asked about: a
// mark by offset, or a search of them sorted where an offset lies past
// the pool's (no mark list larger than the pool's coordinates is made).
class OffsetSet {
 public:
  OffsetSet(std::vector<uint32_t> offsets, uint32_t poolPoints) : m_aSorted(std::move(offsets)) {
    std::sort(m_aSorted.begin(), m_aSorted.end());
    if (!m_aSorted.empty() && uint64_t{m_aSorted.back()} < 3 * uint64_t{poolPoints} + 3) {
      m_aMarks.assign(size_t{m_aSorted.back()} + 1, 0);
      for (const uint32_t offset : m_aSorted) m_aMarks[offset] = 1;
      m_bMarked = true;
    }
  }
  bool Has(uint32_t offset) const {
    if (m_bMarked) return offset < m_aMarks.size() && m_aMarks[offset] != 0;
    return std::binary_search(m_aSorted.begin(), m_aSorted.end(), offset);
  }

 private:
  std::vector<uint32_t> m_aSorted;
  std::vector<uint8_t> m_aMarks;
  bool m_bMarked = false;
};

// The uses of the sides counted into place by their lower point (the
// high bits of their keys, from bit 33): each lower point's uses from
// start[p - lowest] on, the lowest first. Lower points spread too widely
// for a count take the radix sort of the whole keys instead: false.
bool CountSideUsesIntoPlace(std::vector<uint64_t>& sides, std::vector<uint32_t>& start) {
  uint64_t lowest = ~uint64_t{0}, highest = 0;
  for (const uint64_t side : sides) {
    lowest = std::min(lowest, side >> 33);
    highest = std::max(highest, side >> 33);
  }
  if (sides.empty() || highest - lowest >= 4 * uint64_t{sides.size()}) {
    SpacePartition::StableSortByKey(sides.data(), sides.size(), [](uint64_t side) { return side; });
    return false;
  }
  start.assign(static_cast<size_t>(highest - lowest) + 2, 0);
  for (const uint64_t side : sides) ++start[static_cast<size_t>((side >> 33) - lowest) + 1];
  for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
  std::vector<uint64_t> sorted(sides.size());
  {
    std::vector<uint32_t> next(start.begin(), start.end() - 1);
    for (const uint64_t side : sides) sorted[next[static_cast<size_t>((side >> 33) - lowest)]++] = side;
  }
  sides.swap(sorted);
  return true;
}

// One lower point's uses in the order of their keys: a few by insertion,
// the many sides of a point at the centre of a large fan by a sort.
void SortSideUsesOfPoint(uint64_t* first, uint64_t* last) {
  if (last - first > 32) {
    std::sort(first, last);
    return;
  }
  for (uint64_t* at = first + 1; at < last; ++at) {
    const uint64_t key = *at;
    uint64_t* to = at;
    for (; to != first && *(to - 1) > key; --to) *to = *(to - 1);
    *to = key;
  }
}

// Whether a lower point's few uses (32 at most) are each of their sides'
// two, one each way: their upper points counted in place, a use from the
// lower point as 1 and one back as 0x10000.
bool UsedOnceEachWay(const uint64_t* first, const uint64_t* last, std::vector<uint32_t>& counts) {
  if (last - first > 32) return false;
  auto upper = [](uint64_t side) { return static_cast<size_t>((side >> 1) & 0xFFFFFFFFu); };
  for (const uint64_t* at = first; at < last; ++at) counts[upper(*at)] += (*at & 1u) != 0 ? 0x10000u : 1u;
  bool even = true;
  for (const uint64_t* at = first; at < last; ++at) even &= counts[upper(*at)] == 0x10001u;
  for (const uint64_t* at = first; at < last; ++at) counts[upper(*at)] = 0;
  return even;
}

// The triangles of three odd sides, p < q < r, each once, in the order a
// look over each point's odd sides meets them: by p, then by the places of
// q and of r among p's odd sides. Each is found from its point of the
// fewest odd sides (then of the lowest offset), whose sides to points of
// more are marked, so that a point of very many (the centre of a fan)
// never has its sides crossed with themselves.
std::vector<std::array<uint32_t, 3>> TrianglesOfOddSides(const std::map<uint32_t, std::vector<uint32_t>>& odd) {
  std::vector<uint32_t> points;
  points.reserve(odd.size());
  for (const auto& entry : odd) points.push_back(entry.first);
  auto number = [&](uint32_t point) {
    return static_cast<uint32_t>(std::lower_bound(points.begin(), points.end(), point) - points.begin());
  };
  const auto n = static_cast<uint32_t>(points.size());
  // Each point's sides to points of more sides, and the place of every
  // side among its first point's sides, by the two numbers.
  std::vector<uint32_t> degree(n), upStart(n + 1, 0), up;
  std::vector<std::pair<uint64_t, uint32_t>> places;
  uint32_t i = 0;
  for (const auto& entry : odd) degree[i++] = static_cast<uint32_t>(entry.second.size());
  auto before = [&](uint32_t a, uint32_t b) { return degree[a] != degree[b] ? degree[a] < degree[b] : a < b; };
  i = 0;
  for (const auto& [p, around] : odd) {
    for (uint32_t k = 0; k < around.size(); ++k) {
      const uint32_t j = number(around[k]);
      if (j >= n || points[j] != around[k]) continue;
      places.emplace_back((uint64_t{i} << 32) | j, k);
      if (before(i, j)) up.push_back(j);
    }
    upStart[++i] = static_cast<uint32_t>(up.size());
  }
  std::sort(places.begin(), places.end());
  auto place = [&](uint32_t a, uint32_t b) {
    const uint64_t key = (uint64_t{a} << 32) | b;
    const auto at = std::lower_bound(places.begin(), places.end(), std::make_pair(key, uint32_t{0}));
    return at != places.end() && at->first == key ? at->second : 0xFFFFFFFFu;
  };
  constexpr uint32_t kNone = 0xFFFFFFFFu;
  std::vector<uint32_t> mark(n, kNone);
  // (p, place of q, place of r) and the triangle.
  std::vector<std::pair<std::array<uint32_t, 3>, std::array<uint32_t, 3>>> found;
  for (uint32_t a = 0; a < n; ++a) {
    for (uint32_t k = upStart[a]; k < upStart[a + 1]; ++k) mark[up[k]] = a;
    for (uint32_t k = upStart[a]; k < upStart[a + 1]; ++k) {
      const uint32_t b = up[k];
      for (uint32_t m = upStart[b]; m < upStart[b + 1]; ++m) {
        const uint32_t c = up[m];
        if (mark[c] != a) continue;
        std::array<uint32_t, 3> t{a, b, c};
        std::sort(t.begin(), t.end());
        found.push_back({{t[0], place(t[0], t[1]), place(t[0], t[2])}, {points[t[0]], points[t[1]], points[t[2]]}});
      }
    }
  }
  std::sort(found.begin(), found.end());
  std::vector<std::array<uint32_t, 3>> triangles;
  triangles.reserve(found.size());
  for (const auto& entry : found) triangles.push_back(entry.second);
  return triangles;
}

bool AllInsideOrOn(const Solid& solid) {
  for (const Face* face : solid.m_aFaces)
    if (face->m_eState != kFaceInside && face->m_eState != kFaceOn) return false;
  return true;
}

}  // namespace

int32_t Solid::RemoveParts(uint8_t mode) {
  for (Face* face : m_aFaces) {
    if (mode == 2) {
      if (face->IsInContact()) face->RemoveParts(true, false, true);
    } else {
      face->RemoveParts(!face->IsInContact(), true, true);
    }
  }
  return 0;
}

int32_t Solid::MergeFrom(Solid& other, bool onlyContact, bool reverse) {
  MovedPoints pointMap(other.m_pPool.Get() != nullptr ? other.m_pPool->GetNumberOfPoints() : 0);
  const uint8_t kept = onlyContact ? kClassInside : kClassOutside;
  const uint32_t state = onlyContact ? kFaceInside : kFaceOutside;
  const size_t count = other.m_aFaces.size();
  // The moved faces append each of the other's points at most once.
  if (other.m_pPool.Get() != nullptr) ReservePoints(other.m_pPool->GetNumberOfPoints());
  for (size_t i = 0; i < count; ++i) {
    Face* face = other.m_aFaces[i];
    if (onlyContact && !face->IsInContact()) continue;
    if (const int32_t status = face->MoveTo(*this, reverse, kept, state, pointMap); status != 0)
      return TraceBoolean(status, kUnit, __LINE__);
  }
  if (const int32_t status = MergeCoincidentPoints(m_dTolerance); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  return 0;
}

void Solid::FillTriangularCracks() {
  // Sides used an odd number of times: on a closed result there are none.
  // Three of them around a triangle come from a sliver along the cut curve
  // that one solid has and the other has not: a triangle there that is one
  // too many goes, a missing one is added against its neighbours.
  using Edge = std::pair<uint32_t, uint32_t>;
  auto sideKey = [](uint32_t u, uint32_t v) { return (uint64_t{u} << 32) | v; };
  // The uses of every side (its points, the smaller first), sorted by
  // side: the point numbers (offsets over 3) in the high bits, whether the
  // use runs from the larger in the lowest.
  // Three a triangle, reserved once for all of them.
  size_t triangleCount = 0;
  for (const Face* face : m_aFaces)
    if (const auto* triangles = dynamic_cast<const FaceTriangle*>(face)) triangleCount += triangles->m_aTriangles.size();
  std::vector<uint64_t> sides;
  sides.reserve(3 * triangleCount);
  bool numbered = true;
  for (const Face* face : m_aFaces)
    if (const auto* triangles = dynamic_cast<const FaceTriangle*>(face))
      for (const TriangleVertexIndices& tri : triangles->m_aTriangles)
        for (int j = 0; j < 3; ++j) {
          const uint32_t u = tri.Point(j), v = tri.Point(kNextCorner[j]);
          numbered &= u % 3 == 0 && v % 3 == 0;
          const uint64_t low = std::min(u, v) / 3, high = std::max(u, v) / 3;
          sides.push_back((low << 33) | (high << 1) | (u > v ? 1u : 0u));
        }
  std::vector<uint32_t> start;
  const bool counted = CountSideUsesIntoPlace(sides, start);
  std::map<uint32_t, std::vector<uint32_t>> odd;
  // The points of sides used more often one way than the other.
  std::vector<uint32_t> uneven;
  // The runs of one side among the uses from..to, in the order of their
  // keys.
  auto look = [&](size_t from, size_t to) {
    for (size_t i = from; i < to;) {
      size_t j = i + 1, backward = sides[i] & 1u;
      while (j < to && (sides[j] >> 1) == (sides[i] >> 1)) backward += sides[j++] & 1u;
      const auto first = static_cast<uint32_t>(3 * (sides[i] >> 33));
      const auto second = static_cast<uint32_t>(3 * ((sides[i] >> 1) & 0xFFFFFFFFu));
      if ((j - i) % 2 == 1) {
        odd[first].push_back(second);
        odd[second].push_back(first);
      }
      if (2 * backward != j - i) uneven.insert(uneven.end(), {first, second});
      i = j;
    }
  };
  if (!counted) {
    look(0, sides.size());
  } else {
    // A lower point whose sides are each used once each way adds nothing:
    // only the others' uses are put in order and looked at.
    uint64_t upperMost = 0;
    for (const uint64_t side : sides) upperMost = std::max(upperMost, (side >> 1) & 0xFFFFFFFFu);
    std::vector<uint32_t> counts(static_cast<size_t>(upperMost) + 1, 0);
    for (size_t b = 0; b + 1 < start.size(); ++b) {
      uint64_t* const first = sides.data() + start[b];
      uint64_t* const last = sides.data() + start[b + 1];
      if (first == last || UsedOnceEachWay(first, last, counts)) continue;
      SortSideUsesOfPoint(first, last);
      look(start[b], start[b + 1]);
    }
  }
  m_bSidesUnpaired = !odd.empty() || !uneven.empty() || !numbered;
  m_aUnpairedPoints.clear();
  if (numbered) m_aUnpairedPoints = uneven;
  // Without point numbers the sides cannot be told apart that way.
  if (!numbered) uneven.clear();
  if (odd.empty()) {
    CloseOrientedCracks(uneven);
    return;
  }
  m_bCracksRepaired = true;
  // The repairs ask only about points at the end of odd sides: the
  // triangles and sides of other points are left out.
  std::vector<uint32_t> oddPoints;
  oddPoints.reserve(odd.size());
  for (const auto& entry : odd) oddPoints.push_back(entry.first);
  const OffsetSet oddSet(std::move(oddPoints), m_pPool->GetNumberOfPoints());
  auto isOdd = [&](uint32_t point) { return oddSet.Has(point); };
  // Each side between two such points once with its count of uses (on a
  // closed result, two), in the order of their keys.
  std::vector<std::pair<uint64_t, int>> uses;
  auto countUses = [&](size_t from, size_t to) {
    for (size_t i = from; i < to;) {
      size_t j = i + 1;
      while (j < to && (sides[j] >> 1) == (sides[i] >> 1)) ++j;
      const auto first = static_cast<uint32_t>(3 * (sides[i] >> 33));
      const auto second = static_cast<uint32_t>(3 * ((sides[i] >> 1) & 0xFFFFFFFFu));
      if (isOdd(first) && isOdd(second)) uses.emplace_back(sideKey(first, second), static_cast<int>(j - i));
      i = j;
    }
  };
  if (!counted) {
    countUses(0, sides.size());
  } else {
    for (size_t b = 0; b + 1 < start.size(); ++b) {
      if (start[b] == start[b + 1] || !isOdd(static_cast<uint32_t>(3 * (sides[start[b]] >> 33)))) continue;
      SortSideUsesOfPoint(sides.data() + start[b], sides.data() + start[b + 1]);
      countUses(start[b], start[b + 1]);
    }
  }
  std::vector<uint64_t>().swap(sides);
  auto usesOf = [&](uint32_t u, uint32_t v) {
    const uint64_t key = u < v ? sideKey(u, v) : sideKey(v, u);
    const auto at = std::lower_bound(uses.begin(), uses.end(), key,
                                     [](const std::pair<uint64_t, int>& l, uint64_t k) { return l.first < k; });
    return at != uses.end() && at->first == key ? at->second : 0;
  };
  struct CornersHash {
    size_t operator()(const std::array<uint32_t, 3>& k) const {
      return std::hash<uint64_t>()((uint64_t{k[0]} << 42) ^ (uint64_t{k[1]} << 21) ^ k[2]);
    }
  };
  struct EdgeHash {
    size_t operator()(const Edge& e) const { return std::hash<uint64_t>()((uint64_t{e.first} << 32) | e.second); }
  };
  std::unordered_map<std::array<uint32_t, 3>, std::pair<FaceTriangle*, size_t>, CornersHash> byCorners;
  std::unordered_map<Edge, FaceTriangle*, EdgeHash> owner;  // the face of a side, by its direction
  // Both are asked only about points at the end of odd sides.
  for (Face* face : m_aFaces)
    if (auto* triangles = dynamic_cast<FaceTriangle*>(face))
      for (size_t t = 0; t < triangles->m_aTriangles.size(); ++t) {
        const TriangleVertexIndices& tri = triangles->m_aTriangles[t];
        const bool corner[3] = {isOdd(tri.Point(0)), isOdd(tri.Point(1)), isOdd(tri.Point(2))};
        if (corner[0] && corner[1] && corner[2]) {
          std::array<uint32_t, 3> key{tri.Point(0), tri.Point(1), tri.Point(2)};
          std::sort(key.begin(), key.end());
          byCorners.emplace(key, std::make_pair(triangles, t));
        }
        for (int j = 0; j < 3; ++j)
          if (corner[j] && corner[kNextCorner[j]]) owner[Edge(tri.Point(j), tri.Point(kNextCorner[j]))] = triangles;
      }
  std::vector<std::pair<FaceTriangle*, size_t>> removed;
  for (const auto& [p, q, r] : TrianglesOfOddSides(odd)) {
    if (const auto found = byCorners.find({p, q, r}); found != byCorners.end()) {
      removed.push_back(found->second);
      continue;
    }
    // Added the way its neighbours do not run along its sides.
    FaceTriangle* face = nullptr;
    TriangleVertexIndices gap;
    const uint32_t corners[3] = {p, q, r};
    for (int j = 0; j < 3 && face == nullptr; ++j) {
      const uint32_t u = corners[j], v = corners[kNextCorner[j]], w = corners[kPreviousCorner[j]];
      if (const auto at = owner.find(Edge(u, v)); at != owner.end() && usesOf(u, v) == 1) {
        face = at->second;
        gap.Point(0) = v;
        gap.Point(1) = u;
        gap.Point(2) = w;
      } else if (const auto back = owner.find(Edge(v, u)); back != owner.end() && usesOf(u, v) == 1) {
        face = back->second;
        gap.Point(0) = u;
        gap.Point(1) = v;
        gap.Point(2) = w;
      }
    }
    if (face == nullptr) continue;
    face->m_aTriangles.push_back(gap);
    face->m_aClasses.resize(face->m_aTriangles.size(), kClassNone);
  }
  // Four of them round a thin quadrilateral, each of its corners on two of
  // them only: two slivers along the cut curve, one solid's and the
  // other's. Two triangles that cover it are one piece too many and go;
  // when there are none (the slivers' inner corners lie just too far apart
  // to be merged), two triangles along its shorter diagonal close it,
  // turned against the neighbours on all four sides.
  for (const auto& [p, around] : odd) {
    if (around.size() != 2 || around[0] <= p || around[1] <= p) continue;
    const std::vector<uint32_t>& atQ = odd.at(around[0]);
    const std::vector<uint32_t>& atS = odd.at(around[1]);
    if (atQ.size() != 2 || atS.size() != 2) continue;
    const uint32_t r = atQ[0] == p ? atQ[1] : atQ[0];
    if (r <= p || r == around[1] || std::find(atS.begin(), atS.end(), r) == atS.end() || odd.at(r).size() != 2)
      continue;
    std::array<uint32_t, 4> c{p, around[0], r, around[1]};
    // Two triangles there that are one piece too many go.
    bool surplus = false;
    for (int d = 0; d < 2 && !surplus; ++d) {
      std::array<uint32_t, 3> first{c[d], c[d + 1], c[(d + 2) % 4]}, second{c[d], c[(d + 2) % 4], c[(d + 3) % 4]};
      std::sort(first.begin(), first.end());
      std::sort(second.begin(), second.end());
      const auto f = byCorners.find(first), s2 = byCorners.find(second);
      if (f == byCorners.end() || s2 == byCorners.end()) continue;
      removed.push_back(f->second);
      removed.push_back(s2->second);
      surplus = true;
    }
    if (surplus) continue;
    if (owner.count(Edge(c[0], c[1])) != 0) c = {c[1], c[0], c[3], c[2]};
    FaceTriangle* face = nullptr;
    bool against = true;
    for (int j = 0; j < 4 && against; ++j) {
      const auto at = owner.find(Edge(c[(j + 1) % 4], c[j]));
      against = at != owner.end() && usesOf(c[j], c[(j + 1) % 4]) == 1;
      if (against && face == nullptr) face = at->second;
    }
    if (!against || face == nullptr) continue;
    QmgVector3d corner[4];
    for (int j = 0; j < 4; ++j) GetPoint(c[j], corner[j]);
    const bool first = (corner[2] - corner[0]).SquaredLength() <= (corner[3] - corner[1]).SquaredLength();
    const std::array<uint32_t, 6> pieces =
        first ? std::array<uint32_t, 6>{c[0], c[1], c[2], c[0], c[2], c[3]}
              : std::array<uint32_t, 6>{c[0], c[1], c[3], c[1], c[2], c[3]};
    for (int k = 0; k < 6; k += 3) {
      TriangleVertexIndices piece;
      for (int j = 0; j < 3; ++j) piece.Point(j) = pieces[k + j];
      face->m_aTriangles.push_back(piece);
    }
    face->m_aClasses.resize(face->m_aTriangles.size(), kClassNone);
  }
  // Last index first, so that the indices left stay valid.
  std::sort(removed.begin(), removed.end(), [](const auto& l, const auto& r) {
    return l.first != r.first ? l.first < r.first : l.second > r.second;
  });
  if (std::adjacent_find(removed.begin(), removed.end()) == removed.end()) {
    // Each triangle once: each face's go in one pass over it (the classes
    // first sized to the triangles).
    for (size_t i = 0; i < removed.size();) {
      FaceTriangle* const face = removed[i].first;
      std::vector<uint8_t> gone(face->m_aTriangles.size(), 0);
      for (; i < removed.size() && removed[i].first == face; ++i) gone[removed[i].second] = 1;
      face->m_aClasses.resize(face->m_aTriangles.size(), kClassNone);
      size_t kept = 0;
      for (size_t t = 0; t < gone.size(); ++t) {
        if (gone[t] != 0) continue;
        face->m_aTriangles[kept] = face->m_aTriangles[t];
        face->m_aClasses[kept] = face->m_aClasses[t];
        ++kept;
      }
      face->m_aTriangles.resize(kept);
      face->m_aClasses.resize(kept);
    }
  } else {
    for (const auto& [face, t] : removed) {
      face->m_aTriangles.erase(face->m_aTriangles.begin() + static_cast<std::ptrdiff_t>(t));
      face->m_aClasses.resize(face->m_aTriangles.size() + 1, kClassNone);
      face->m_aClasses.erase(face->m_aClasses.begin() + static_cast<std::ptrdiff_t>(t));
    }
  }
  CloseOrientedCracks(uneven);
}

void Solid::CloseOrientedCracks(std::vector<uint32_t> uneven) {
  if (uneven.empty()) return;
  // The repairs above change only triangles of points at odd sides, whose
  // sides are among the uneven ones: every other side stays even, so only
  // the sides between two such points are counted again.
  const OffsetSet suspects(std::move(uneven), m_pPool->GetNumberOfPoints());
  auto suspect = [&](uint32_t p) { return suspects.Has(p); };
  using Edge = std::pair<uint32_t, uint32_t>;
  // Every use of a side, by its points (the smaller first), with +1 for a
  // use from the smaller to the larger, -1 the other way.
  struct Use {
    uint64_t m_ullKey;
    int32_t m_iWay;
  };
  std::vector<Use> uses;
  for (const Face* face : m_aFaces)
    if (const auto* triangles = dynamic_cast<const FaceTriangle*>(face))
      for (const TriangleVertexIndices& tri : triangles->m_aTriangles)
        for (int j = 0; j < 3; ++j) {
          const uint32_t u = tri.Point(j), v = tri.Point(kNextCorner[j]);
          if (u == v || !suspect(u) || !suspect(v)) continue;
          uses.push_back({u < v ? (uint64_t{u} << 32) | v : (uint64_t{v} << 32) | u, u < v ? 1 : -1});
        }
  SpacePartition::StableSortByKey(uses.data(), uses.size(), [](const Use& use) { return use.m_ullKey; });
  // The open sides: a side used n times more from u to v than back is n
  // open sides u -> v, by their start.
  std::map<uint32_t, std::vector<uint32_t>> open;
  for (size_t i = 0; i < uses.size();) {
    size_t j = i;
    int32_t way = 0;
    for (; j < uses.size() && uses[j].m_ullKey == uses[i].m_ullKey; ++j) way += uses[j].m_iWay;
    const auto low = static_cast<uint32_t>(uses[i].m_ullKey >> 32), high = static_cast<uint32_t>(uses[i].m_ullKey);
    for (int32_t k = 0; k < std::abs(way); ++k) {
      if (way > 0)
        open[low].push_back(high);
      else
        open[high].push_back(low);
    }
    i = j;
  }
  if (open.empty() || open.size() > 64) return;
  std::vector<Use>().swap(uses);
  auto take = [&](uint32_t from, uint32_t to) {
    const auto at = open.find(from);
    if (at == open.end()) return false;
    const auto it = std::find(at->second.begin(), at->second.end(), to);
    if (it == at->second.end()) return false;
    at->second.erase(it);
    return true;
  };
  auto has = [&](uint32_t from, uint32_t to) {
    const auto at = open.find(from);
    return at != open.end() && std::find(at->second.begin(), at->second.end(), to) != at->second.end();
  };
  // The face and triangle of each directed side at an open side's points.
  std::map<Edge, FaceTriangle*> owner;
  std::map<std::array<uint32_t, 3>, std::pair<FaceTriangle*, size_t>> byTurn;
  std::vector<uint32_t> openPoints;
  for (const auto& [from, ends] : open) {
    openPoints.push_back(from);
    openPoints.insert(openPoints.end(), ends.begin(), ends.end());
  }
  const OffsetSet openSet(std::move(openPoints), m_pPool->GetNumberOfPoints());
  auto isOpenPoint = [&](uint32_t p) { return openSet.Has(p); };
  // A triangle by its corners in turn, the smallest first.
  auto turned = [](uint32_t a, uint32_t b, uint32_t c) {
    if (b < a && b < c) return std::array<uint32_t, 3>{b, c, a};
    if (c < a && c < b) return std::array<uint32_t, 3>{c, a, b};
    return std::array<uint32_t, 3>{a, b, c};
  };
  for (Face* face : m_aFaces)
    if (auto* triangles = dynamic_cast<FaceTriangle*>(face))
      for (size_t t = 0; t < triangles->m_aTriangles.size(); ++t) {
        const TriangleVertexIndices& tri = triangles->m_aTriangles[t];
        const bool corner[3] = {isOpenPoint(tri.Point(0)), isOpenPoint(tri.Point(1)), isOpenPoint(tri.Point(2))};
        for (int j = 0; j < 3; ++j)
          if (corner[j] && corner[kNextCorner[j]]) owner[Edge(tri.Point(j), tri.Point(kNextCorner[j]))] = triangles;
        if (corner[0] && corner[1] && corner[2])
          byTurn.emplace(turned(tri.Point(0), tri.Point(1), tri.Point(2)), std::make_pair(triangles, t));
      }
  std::vector<std::pair<FaceTriangle*, size_t>> removed;
  // A loop a -> b -> c -> a of open sides is closed by the triangle
  // (a, c, b); one the result holds as (a, b, c) goes instead.
  auto close = [&](uint32_t a, uint32_t b, uint32_t c) {
    const auto held = byTurn.find(turned(a, b, c));
    m_bCracksRepaired = true;
    if (held != byTurn.end()) {
      removed.push_back(held->second);
      byTurn.erase(held);
      return;
    }
    const auto at = owner.find(Edge(a, b));
    if (at == owner.end()) return;
    TriangleVertexIndices piece;
    piece.Point(0) = a;
    piece.Point(1) = c;
    piece.Point(2) = b;
    at->second->m_aTriangles.push_back(piece);
    at->second->m_aClasses.resize(at->second->m_aTriangles.size(), kClassNone);
  };
  // A loop of open sides of the given length from a, its points in
  // loop[0..length), each point once; false when there is none.
  std::array<uint32_t, 4> loop{};
  std::function<bool(size_t, size_t)> extend = [&](size_t at, size_t length) {
    if (at == length) return has(loop[length - 1], loop[0]);
    const std::vector<uint32_t> next = open[loop[at - 1]];
    for (const uint32_t p : next) {
      if (std::find(loop.begin(), loop.begin() + static_cast<std::ptrdiff_t>(at), p) !=
          loop.begin() + static_cast<std::ptrdiff_t>(at))
        continue;
      loop[at] = p;
      if (extend(at + 1, length)) return true;
    }
    return false;
  };
  std::vector<uint32_t> starts;
  for (const auto& entry : open) starts.push_back(entry.first);
  // Loops of three first, then of four: two triangles along the shorter
  // diagonal.
  for (const size_t length : {size_t{3}, size_t{4}})
    for (const uint32_t a : starts)
      for (loop[0] = a; extend(1, length);) {
        const uint32_t b = loop[1], c = loop[2];
        if (length == 3) {
          take(a, b), take(b, c), take(c, a);
          close(a, b, c);
          continue;
        }
        const uint32_t d = loop[3];
        if (owner.find(Edge(a, b)) == owner.end()) break;
        take(a, b), take(b, c), take(c, d), take(d, a);
        QmgVector3d p[4];
        GetPoint(a, p[0]);
        GetPoint(b, p[1]);
        GetPoint(c, p[2]);
        GetPoint(d, p[3]);
        FaceTriangle* const face = owner[Edge(a, b)];
        if ((p[2] - p[0]).SquaredLength() <= (p[3] - p[1]).SquaredLength()) {
          owner[Edge(a, c)] = owner[Edge(c, a)] = face;
          close(a, b, c);
          close(a, c, d);
        } else {
          owner[Edge(b, d)] = owner[Edge(d, b)] = face;
          close(a, b, d);
          close(b, c, d);
        }
      }
  std::sort(removed.begin(), removed.end(), [](const auto& l, const auto& r) {
    return l.first != r.first ? l.first < r.first : l.second > r.second;
  });
  removed.erase(std::unique(removed.begin(), removed.end()), removed.end());
  for (const auto& [face, t] : removed) {
    face->m_aTriangles.erase(face->m_aTriangles.begin() + static_cast<std::ptrdiff_t>(t));
    face->m_aClasses.resize(face->m_aTriangles.size() + 1, kClassNone);
    face->m_aClasses.erase(face->m_aClasses.begin() + static_cast<std::ptrdiff_t>(t));
  }
}

int32_t Solid::CheckTriangleFacesClosed() const {
  if (!m_bSidesUnpaired) return 0;
  std::vector<uint32_t> corners;
  if (m_aUnpairedPoints.empty()) {
    for (const Face* face : m_aFaces)
      if (const auto* triangles = dynamic_cast<const FaceTriangle*>(face))
        for (const TriangleVertexIndices& t : triangles->m_aTriangles)
          corners.insert(corners.end(), {t.Point(0), t.Point(1), t.Point(2)});
    return CheckTriangleClosure(corners);
  }
  // The triangles with a side between two such points, those sides alone.
  const OffsetSet suspects(m_aUnpairedPoints, m_pPool->GetNumberOfPoints());
  const std::function<bool(uint32_t)> counted = [&](uint32_t p) { return suspects.Has(p); };
  for (const Face* face : m_aFaces)
    if (const auto* triangles = dynamic_cast<const FaceTriangle*>(face))
      for (const TriangleVertexIndices& t : triangles->m_aTriangles)
        if (int{suspects.Has(t.Point(0))} + int{suspects.Has(t.Point(1))} + int{suspects.Has(t.Point(2))} >= 2)
          corners.insert(corners.end(), {t.Point(0), t.Point(1), t.Point(2)});
  return CheckTriangleClosure(corners, &counted);
}

int32_t Solid::CleanUpTriangleFaces() {
  for (size_t i = m_aFaces.size(); i-- > 0;) {
    auto* face = dynamic_cast<FaceTriangle*>(m_aFaces[i]);
    if (face == nullptr || !(face->m_aTriangles.empty() || face->IsDegenerate(1e-6))) continue;
    delete face;
    m_aFaces.erase(m_aFaces.begin() + static_cast<std::ptrdiff_t>(i));
  }
  FillTriangularCracks();
  // A small result: the inner points its faces do not need go.
  if (m_aFaces.size() < kSimplifiedFaces)
    for (Face* face : m_aFaces)
      if (auto* triangles = dynamic_cast<FaceTriangle*>(face))
        FaceSimplifier(triangles->m_aTriangles, *m_pPool, &triangles->m_aClasses).Run();
  for (size_t i = 0; i < m_aFaces.size(); ++i) {
    m_aFaces[i]->m_iIndex = static_cast<int32_t>(i);
    if (auto* face = dynamic_cast<FaceTriangle*>(m_aFaces[i])) {
      face->ClearChains();
      face->ComputeLoopIntersects();
    }
  }
  return 0;
}

int32_t Solid::Subtract(Solid& b, double tolerance, bool& touching) {
  DumpPolygonFaces("before_SubstractOperation", this, &b);
  if (const int32_t status = Prepare(*this, b, tolerance, touching, true, false); status != 0)
    return TraceBoolean(status, kUnit, __LINE__);
  DumpPolygonFaces("after_ClassifyContact", this, &b);
  RemoveParts(2);
  if (m_bIsSolid != 0)
    if (const int32_t status = MergeFrom(b, true, true); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  CleanUpTriangleFaces();
  DumpPolygonFaces("after_SubstractOperation", this, &b);
  // Closed operands leave a closed result, or a status.
  if (m_bIsSolid != 0 && b.m_bIsSolid != 0)
    if (const int32_t status = CheckTriangleFacesClosed(); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  return 0;
}

int32_t Solid::Unite(Solid& b, double tolerance, bool& touching) {
  DumpPolygonFaces("before_UniteOperation", this, &b);
  if (const int32_t status = Prepare(*this, b, tolerance, touching, true, true); status != 0)
    return TraceBoolean(status, kUnit, __LINE__);
  if (b.m_aFaces.empty() || AllInsideOrOn(b)) return 0;
  if (m_aFaces.empty() || AllInsideOrOn(*this)) {
    std::swap(m_aFaces, b.m_aFaces);
    std::swap(m_pPool, b.m_pPool);
    std::swap(m_uiNbPoints, b.m_uiNbPoints);
    for (Face* face : m_aFaces) face->m_pOwner = this;
    for (Face* face : b.m_aFaces) face->m_pOwner = &b;
    for (Solid* solid : {this, &b})
      if (solid->m_pTriangleTree != nullptr) solid->m_pTriangleTree->MarkPointsMoved();
    return 0;
  }
  ReclassifyOnPieces(*this, kClassOutside, false, 4.0 * b.m_dTolerance);
  RemoveParts(2);
  if (const int32_t status = MergeFrom(b, false, false); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  if (m_aFaces.empty()) return TraceBoolean(-1, kUnit, __LINE__);
  if (const int32_t status = CleanUpTriangleFaces(); status != 0) return status;
  if (m_bIsSolid != 0 && b.m_bIsSolid != 0)
    if (const int32_t status = CheckTriangleFacesClosed(); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  return 0;
}

int32_t Solid::Intersect(Solid& b, double tolerance, bool& touching) {
  if (const int32_t status = Prepare(*this, b, tolerance, touching, false, false); status != 0)
    return TraceBoolean(status, kUnit, __LINE__);
  ReclassifyOnPieces(*this, kClassInside, true, 0.0);
  RemoveParts(4);
  if (const int32_t status = MergeFrom(b, true, false); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  int32_t status = CleanUpTriangleFaces();
  if (status == 0 && m_bIsSolid != 0 && b.m_bIsSolid != 0)
    if (status = CheckTriangleFacesClosed(); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  if (status == 0 && !m_aFaces.empty() && !EnclosesVolume(*this)) {
    for (Face* face : m_aFaces) delete face;
    m_aFaces.clear();
  }
  return status;
}

int32_t Solid::SubtractWithDump(Solid* other, double tolerance, bool& touching, int32_t lineNumber) {
  if (other == nullptr) return TraceBoolean(200, kUnit, __LINE__);
  if (!HaveSameFaceKind(*this, *other)) return TraceBooleanAnswering(200, 20, kUnit, __LINE__);
  if (!GetPolygonDumpSwitch().IsSet()) return Subtract(*other, tolerance, touching);
  SolidStatistics r1, r2, r3;
  ComputeSolidStatistics(r1, m_pSourceTessellation, m_pMatrix, m_aFaces, "Solid1");
  ComputeSolidStatistics(r2, other->m_pSourceTessellation, other->m_pMatrix, other->m_aFaces, "Solid2");
  const auto start = std::chrono::steady_clock::now();
  const int32_t status = Subtract(*other, tolerance, touching);
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  QmCstPtr<Qm3DTessData> result;
  if (status == 0) BuildResultTessellation(result);
  ComputeSolidStatistics(r3, result.Get(), nullptr, m_aFaces, "SolidResult");
  AppendBooleanStatus(status);
  const int32_t number = BooleanOperationNumber();
  // A failed polygon step is redone with triangles: its dump keeps the
  // number, the statistics wait for the redone step.
  if (status != 0 && r1.m_sType != "FaceTriangle") {
    DumpOperation(GetPolygonDumpSwitch(), *this, *other, "SUBSTRACT", r1, r2, r3, status);
    return status;
  }
  WriteStatistics(GetPolygonDumpSwitch(), lineNumber, elapsed, *this, *other, r1, r2, r3);
  DumpOperation(GetPolygonDumpSwitch(), *this, *other, "SUBSTRACT", r1, r2, r3, status);
  AdvanceBooleanOperationNumber();
  if (status == 0) {
    const QmCstPtr<QmBooleanOperationTrackingData> tracking = GetTrackingData(*this);
    tracking->m_iOperation = number;
    tracking->m_iLineNumber = lineNumber;
    if (r1.m_sType == "FaceTriangle") ++tracking->m_uiNbTriangleOps;
    if (r1.m_sType == "FacePolygon") ++tracking->m_uiNbPolygonOps;
  }
  return status;
}

int32_t Solid::UniteWithDump(Solid* other, double tolerance, bool& touching) {
  if (other == nullptr) return TraceBoolean(200, kUnit, __LINE__);
  if (!HaveSameFaceKind(*this, *other)) return TraceBooleanAnswering(200, 20, kUnit, __LINE__);
  if (!GetPolygonDumpSwitch().IsSet()) return Unite(*other, tolerance, touching);
  SolidStatistics r1, r2, r3;
  ComputeSolidStatistics(r1, m_pSourceTessellation, m_pMatrix, m_aFaces, "Solid1");
  ComputeSolidStatistics(r2, other->m_pSourceTessellation, other->m_pMatrix, other->m_aFaces, "Solid2");
  const int32_t status = Unite(*other, tolerance, touching);
  QmCstPtr<Qm3DTessData> result;
  if (status == 0) BuildResultTessellation(result);
  ComputeSolidStatistics(r3, result.Get(), nullptr, m_aFaces, "SolidResult");
  DumpOperation(GetPolygonDumpSwitch(), *this, *other, "UNITE", r1, r2, r3, status);
  AdvanceBooleanOperationNumber();
  return status;
}

int32_t Solid::ComputeInterferenceDistance(Solid& b, const double* threshold, bool& reached, double* distance) {
  reached = false;
  if (distance != nullptr) *distance = 0.0;
  bool touching = false;
  if (const int32_t status = Classify(*this, b, 5e-09, touching); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  if (const int32_t status = ClassifyCoplanarFaces(*this, b); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  if (const int32_t status = ClassifyCoplanarFaces(b, *this); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  RemoveParts(4);
  b.RemoveParts(4);
  QmCstPtr<Qm3DTessData> insideA, insideB;
  if (const int32_t status = BuildResultTessellation(insideA); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  if (const int32_t status = b.BuildResultTessellation(insideB); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  if (insideA.Get() == nullptr || insideB.Get() == nullptr) return 0;
  HaussdorfDistance measure;
  if (const int32_t status = measure.Initialize(insideA.Get(), insideB.Get()); status != 0)
    return TraceBoolean(status, kUnit, __LINE__);
  const double h = threshold != nullptr ? *threshold : 1e300;
  double d = 0.0;
  if (const int32_t status = measure.Compute(d, h); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  reached = h <= d;
  if (distance != nullptr) *distance = d;
  return 0;
}

}  // namespace QmKernelTools::Boolean::Tessellated
