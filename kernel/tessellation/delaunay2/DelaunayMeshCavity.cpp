// Constraint edges put in without new points: the triangles the segment
// crosses are removed, and the two pseudo-polygons on either side of it
// (the segment and the chain of vertices the crossed edges end at on that
// side) are each given their constrained Delaunay triangulation. A polygon
// is triangulated by randomised insertion: its inner vertices are unlinked
// from its chain in a random order and linked back in the reverse order,
// each with the flips its insertion needs within the polygon, which takes
// expected work O(k log k) for k crossed triangles. The result is checked
// (every triangle counterclockwise, every inner edge locally Delaunay);
// should the check fail, the polygon is triangulated again by choosing,
// for each base edge, the vertex whose circle holds no other.
#include <algorithm>
#include <cstdint>
#include <memory_resource>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tessellation/delaunay2/DelaunayMesh.h"
#include "tessellation/delaunay2/DelaunayPredicates.h"

namespace qmdelaunay {
namespace {

constexpr int kViaDepthLimit = 500;
// The bytes of a mesh's cavity lists kept between segments; a cavity that
// needs more takes the rest from the heap for its own step.
constexpr size_t kCavityArenaBytes = size_t{8} << 10;

struct CavityTriangle {
  uint32_t c[3];
};

uint64_t EdgeKey(uint32_t a, uint32_t b) { return (uint64_t{a} << 32) | b; }

// A lookup table from keys to values that holds its first few entries in
// place, searched in turn, and moves to a hash table beyond them: most
// segments cross a handful of triangles, and the hash tables' nodes cost
// more than the searches. Only lookups are asked of it, never an order.
template <class Key, class Value>
class CavityTable {
 public:
  Value* Find(const Key& key) {
    if (m_bHashed) {
      const auto it = m_map.find(key);
      return it != m_map.end() ? &it->second : nullptr;
    }
    for (uint32_t i = 0; i < m_uiCount; ++i)
      if (m_keys[i] == key) return &m_values[i];
    return nullptr;
  }
  // False, the table unchanged, when the key is there already.
  bool Emplace(const Key& key, const Value& value) {
    if (Find(key) != nullptr) return false;
    if (!m_bHashed && m_uiCount == kInPlace) {
      m_map.reserve(2 * kInPlace);
      for (uint32_t i = 0; i < m_uiCount; ++i) m_map.emplace(m_keys[i], m_values[i]);
      m_bHashed = true;
    }
    if (m_bHashed)
      m_map.emplace(key, value);
    else {
      m_keys[m_uiCount] = key;
      m_values[m_uiCount++] = value;
    }
    return true;
  }
  void Erase(const Key& key) {
    if (m_bHashed) {
      m_map.erase(key);
      return;
    }
    for (uint32_t i = 0; i < m_uiCount; ++i)
      if (m_keys[i] == key) {
        --m_uiCount;
        m_keys[i] = m_keys[m_uiCount];
        m_values[i] = m_values[m_uiCount];
        return;
      }
  }
  bool Empty() const { return m_bHashed ? m_map.empty() : m_uiCount == 0; }
  // Whether every entry passes the test (in no particular order).
  template <class Test>
  bool All(Test test) const {
    if (m_bHashed) {
      for (const auto& [key, value] : m_map)
        if (!test(key, value)) return false;
      return true;
    }
    for (uint32_t i = 0; i < m_uiCount; ++i)
      if (!test(m_keys[i], m_values[i])) return false;
    return true;
  }

 private:
  static constexpr uint32_t kInPlace = 16;
  Key m_keys[kInPlace];
  Value m_values[kInPlace];
  uint32_t m_uiCount = 0;
  bool m_bHashed = false;
  std::unordered_map<Key, Value> m_map;
};

// The constrained Delaunay triangulation of one pseudo-polygon: the chain
// of points counterclockwise round it, its closing edge from the last
// point to the first being the segment. The triangles name chain
// positions.
class PseudoPolygon {
 public:
  PseudoPolygon(const std::pmr::vector<const double*>& points, uint64_t seed, uint64_t& steps,
                std::pmr::memory_resource* memory)
      : m_points(points), m_seed(seed | 1u), m_steps(steps), m_memory(memory), m_apex(memory), m_stack(memory) {}

  void Triangulate(std::pmr::vector<CavityTriangle>& out) {
    const uint32_t m = static_cast<uint32_t>(m_points.size());
    out.clear();
    if (m < 3) ThrowDelaunayFailure();
    if (m == 3) {
      // The check of a lone triangle: one step, its corners counterclockwise.
      out.push_back({{0, 1, 2}});
      ++m_steps;
      if (Orientation2d(P(0), P(1), P(2)) <= 0.0) ThrowDelaunayFailure();
      return;
    }
    if (ByRandomInsertion(out) && Check(out)) return;
    out.clear();
    ByEmptyCircles(out);
    if (!Check(out)) ThrowDelaunayFailure();
  }

 private:
  const double* P(uint32_t i) const { return m_points[i]; }

  uint32_t Random(uint32_t choices) {
    m_seed ^= m_seed << 13;
    m_seed ^= m_seed >> 7;
    m_seed ^= m_seed << 17;
    return static_cast<uint32_t>(m_seed % choices);
  }

  bool Add(uint32_t a, uint32_t b, uint32_t c) {
    ++m_steps;
    return m_apex.emplace(EdgeKey(a, b), c).second && m_apex.emplace(EdgeKey(b, c), a).second &&
           m_apex.emplace(EdgeKey(c, a), b).second;
  }

  void Remove(uint32_t a, uint32_t b, uint32_t c) {
    m_apex.erase(EdgeKey(a, b));
    m_apex.erase(EdgeKey(b, c));
    m_apex.erase(EdgeKey(c, a));
  }

  // u goes in across the edge w-v (the triangle (w, v, x) on its other
  // side, if any): that triangle gives way when u lies in its circle or on
  // its side of w-v ((u, v, w) turned); otherwise (u, v, w) is made. A
  // triangle made turned against a side of the polygon while the polygon
  // is only partly in gives way to a later vertex.
  bool Insert(uint32_t u, uint32_t v, uint32_t w) {
    m_stack.clear();
    m_stack.push_back({v, w});
    while (!m_stack.empty()) {
      const auto [a, b] = m_stack.back();
      m_stack.pop_back();
      ++m_steps;
      const auto it = m_apex.find(EdgeKey(b, a));
      if (it != m_apex.end()) {
        const uint32_t x = it->second;
        if (Orientation2d(P(u), P(a), P(b)) <= 0.0 || InCircle2d(P(u), P(a), P(b), P(x)) > 0.0) {
          Remove(b, a, x);
          m_stack.push_back({x, b});
          m_stack.push_back({a, x});
          continue;
        }
      }
      if (!Add(u, a, b)) return false;
    }
    return true;
  }

  bool ByRandomInsertion(std::pmr::vector<CavityTriangle>& out) {
    const uint32_t m = static_cast<uint32_t>(m_points.size());
    std::pmr::vector<uint32_t> order(m - 2, m_memory);
    for (uint32_t i = 0; i < m - 2; ++i) order[i] = i + 1;
    for (uint32_t i = m - 2; i > 1; --i) std::swap(order[i - 1], order[Random(i)]);
    std::pmr::vector<uint32_t> prev(m, m_memory), next(m, m_memory), prevAt(m, m_memory), nextAt(m, m_memory);
    for (uint32_t i = 0; i < m; ++i) {
      prev[i] = i == 0 ? 0 : i - 1;
      next[i] = i + 1 == m ? i : i + 1;
    }
    for (uint32_t j = m - 3; j >= 1; --j) {
      const uint32_t u = order[j];
      prevAt[u] = prev[u];
      nextAt[u] = next[u];
      next[prev[u]] = next[u];
      prev[next[u]] = prev[u];
    }
    m_apex.clear();
    m_apex.reserve(3 * size_t{m});
    if (!Add(0, order[0], m - 1)) return false;
    for (uint32_t j = 1; j + 2 < m; ++j) {
      const uint32_t u = order[j];
      if (!Insert(u, nextAt[u], prevAt[u])) return false;
    }
    out.reserve(m - 2);
    for (const auto& [key, c] : m_apex) {
      const uint32_t a = static_cast<uint32_t>(key >> 32), b = static_cast<uint32_t>(key);
      if (a < b && a < c) out.push_back({{a, b, c}});
    }
    return out.size() == m - 2;
  }

  // For each base edge, the vertex of its sub-chain whose circle with the
  // base holds no other vertex of the sub-chain.
  void ByEmptyCircles(std::pmr::vector<CavityTriangle>& out) {
    const uint32_t m = static_cast<uint32_t>(m_points.size());
    std::pmr::vector<std::pair<uint32_t, uint32_t>> ranges(m_memory);
    ranges.push_back({0, m - 1});
    while (!ranges.empty()) {
      const auto [i, j] = ranges.back();
      ranges.pop_back();
      if (j - i < 2) continue;
      uint32_t c = i + 1;
      for (uint32_t d = i + 2; d < j; ++d) {
        ++m_steps;
        if (InCircle2d(P(i), P(c), P(j), P(d)) > 0.0) c = d;
      }
      out.push_back({{i, c, j}});
      ranges.push_back({i, c});
      ranges.push_back({c, j});
    }
  }

  // m - 2 counterclockwise triangles, one on every side of the polygon,
  // every inner edge locally Delaunay. The answer depends on no order:
  // the edges are looked up in a table of their own.
  bool Check(const std::pmr::vector<CavityTriangle>& triangles) {
    const uint32_t m = static_cast<uint32_t>(m_points.size());
    if (triangles.size() != m - 2) return false;
    CavityTable<uint64_t, uint32_t> apex;
    for (const CavityTriangle& t : triangles) {
      const uint32_t a = t.c[0], b = t.c[1], c = t.c[2];
      if (Orientation2d(P(a), P(b), P(c)) <= 0.0) return false;
      ++m_steps;
      if (!(apex.Emplace(EdgeKey(a, b), c) && apex.Emplace(EdgeKey(b, c), a) && apex.Emplace(EdgeKey(c, a), b)))
        return false;
    }
    for (uint32_t i = 0; i < m; ++i)
      if (apex.Find(EdgeKey(i, (i + 1) % m)) == nullptr) return false;
    return apex.All([&](uint64_t key, uint32_t c) {
      const uint32_t a = static_cast<uint32_t>(key >> 32), b = static_cast<uint32_t>(key);
      const uint32_t* across = apex.Find(EdgeKey(b, a));
      return !(across != nullptr && InCircle2d(P(a), P(b), P(c), P(*across)) > 0.0);
    });
  }

  const std::pmr::vector<const double*>& m_points;
  uint64_t m_seed;
  uint64_t& m_steps;
  std::pmr::memory_resource* m_memory;
  std::pmr::unordered_map<uint64_t, uint32_t> m_apex;  // directed edge -> the third corner of its triangle
  std::pmr::vector<std::pair<uint32_t, uint32_t>> m_stack;
};

}  // namespace

bool DelaunayMesh::FlipCrossedEdge(const std::vector<CrossedEdge>& crossed, const double a[2], const double b[2],
                                   std::vector<OrientedTriangle>& flipped) {
  // An edge between two crossed triangles whose four corners make a
  // strictly convex quadrilateral can take the other diagonal; one whose
  // new diagonal keeps to one side of the segment is taken first, as it
  // leaves one crossing fewer.
  const OrientedTriangle* convex = nullptr;
  for (const CrossedEdge& c : crossed) {
    const OrientedTriangle& e = c.edge;
    if (SegmentOf(e) != nullptr || IsDummy(Sym(e).tri) || !CanFlip(e)) continue;
    double org[2], dest[2], apex[2], far[2];
    QuadInFrame(e, org, dest, apex, far);
    const double atOrg = Orientation2d(apex, far, org), atDest = Orientation2d(apex, far, dest);
    if (!((atOrg > 0.0 && atDest < 0.0) || (atOrg < 0.0 && atDest > 0.0))) continue;
    // The segment in the frame of e's triangle.
    const double from[2] = {a[0] - c.du * stPeriodU, a[1] - c.dv * stPeriodV};
    const double to[2] = {b[0] - c.du * stPeriodU, b[1] - c.dv * stPeriodV};
    const double sideApex = Orientation2d(from, to, apex), sideFar = Orientation2d(from, to, far);
    if ((sideApex > 0.0 && sideFar > 0.0) || (sideApex < 0.0 && sideFar < 0.0)) {
      FlipAndKeep(e, flipped);
      return true;
    }
    if (convex == nullptr) convex = &c.edge;
  }
  if (convex == nullptr) return false;
  FlipAndKeep(*convex, flipped);
  return true;
}

void DelaunayMesh::FlipAndKeep(const OrientedTriangle& e, std::vector<OrientedTriangle>& flipped) {
  // The flip reuses the two records: their edges are those of the pair made.
  DelaunayTriangle* const pair[2] = {e.tri, Sym(e).tri};
  Flip(e);
  for (DelaunayTriangle* x : pair)
    for (int o = 0; o < 3; ++o) flipped.push_back({x, o});
}

void DelaunayMesh::ForceEdgeByCavity(OrientedTriangle t, DelaunayVertex* second, uint32_t mark, int depth,
                                     QmPoolOfPoints* pool) {
  if (depth > kViaDepthLimit) ThrowDelaunayFailure();
  // The step's lists live in the arena until it returns: the segment goes
  // on from where it stopped only after.
  std::vector<OrientedTriangle> flipped;
  DelaunayVertex* from = ReplaceCrossedTriangles(t, second, mark, pool, flipped);
  if (from != nullptr) ForceEdge(from, second, mark, depth + 1, pool);
  // A flip that opened the crossed triangles left a triangle beside the
  // segment that no cavity replaced (the new diagonal keeps to one side):
  // its edges, Delaunay before the flip, are tested once the segment is in.
  if (!flipped.empty()) RestoreDelaunayEdges(flipped);
}

DelaunayVertex* DelaunayMesh::ReplaceCrossedTriangles(OrientedTriangle t, DelaunayVertex* second, uint32_t mark,
                                                      QmPoolOfPoints* pool, std::vector<OrientedTriangle>& flipped) {
  if (!m_cavityArena) m_cavityArena.reset(new std::byte[kCavityArenaBytes]);
  std::pmr::monotonic_buffer_resource arena(m_cavityArena.get(), kCavityArenaBytes);
  // The corners met, in the frame of t.
  struct CavityCorner {
    Corner corner;
    double uv[2];
  };
  std::pmr::vector<CavityCorner> corners(&arena);
  CavityTable<const DelaunayVertex*, uint32_t> indexOf;
  auto cornerAt = [&](const Corner& c) {
    if (const uint32_t* known = indexOf.Find(c.v)) {
      const Corner& seen = corners[*known].corner;
      if (seen.su != c.su || seen.sv != c.sv) ThrowDelaunayFailure();  // one vertex at two copies
      return *known;
    }
    const uint32_t index = static_cast<uint32_t>(corners.size());
    indexOf.Emplace(c.v, index);
    CavityCorner cc{c, {c.v->u + c.su * stPeriodU, c.v->v + c.sv * stPeriodV}};
    if (c.su == 0) cc.uv[0] = c.v->u;
    if (c.sv == 0) cc.uv[1] = c.v->v;
    corners.push_back(cc);
    return index;
  };
  // The first end (0) and the copy of the second (1) nearest it.
  const uint32_t first = cornerAt(CornerOf(t, 1));
  Corner end{second, 0, 0};
  end.su = NearestShift(second->u, corners[first].uv[0], 0);
  end.sv = NearestShift(second->v, corners[first].uv[1], 1);
  const uint32_t last = cornerAt(end);
  const double a[2] = {corners[first].uv[0], corners[first].uv[1]};
  const double b[2] = {corners[last].uv[0], corners[last].uv[1]};
  // The crossed triangles with their frame offsets, and which of their
  // edges the segment crosses (a bit per orientation).
  struct Crossed {
    DelaunayTriangle* tri;
    int du, dv;
    uint8_t crossed;
  };
  std::pmr::vector<Crossed> strip(&arena);
  strip.push_back({t.tri, 0, 0, 0});
  std::pmr::vector<uint32_t> left(&arena), right(&arena);
  left.push_back(cornerAt(CornerOf(t, 0)));
  right.push_back(cornerAt(CornerOf(t, 2)));
  OrientedTriangle e = Lnext(t);
  strip.back().crossed = static_cast<uint8_t>(1u << e.orient);
  std::vector<CrossedEdge>& crossedEdges = m_cavityCrossed;
  crossedEdges.clear();
  uint32_t stop = last;
  const uint64_t limit = uint64_t{LiveTriangleCount()} + 1;
  for (uint64_t k = 0;; ++k) {
    ++stConstraintSteps;
    ++stConstraintCrossed;
    if (k > limit || SegmentOf(e) != nullptr) ThrowDelaunayFailure();
    crossedEdges.push_back({e, strip.back().du, strip.back().dv});
    const OrientedTriangle cur = Sym(e);
    if (IsDummy(cur.tri)) ThrowDelaunayFailure();
    int du = 0, dv = 0;
    if (IsPeriodic()) FrameOffset(e, cur, du, dv);
    du += strip.back().du;
    dv += strip.back().dv;
    strip.push_back({cur.tri, du, dv, static_cast<uint8_t>(1u << cur.orient)});
    Corner far = CornerOf(cur, 0);
    far.su += du;
    far.sv += dv;
    if (far.v == second) {
      if (far.su != end.su || far.sv != end.sv) ThrowDelaunayFailure();
      break;
    }
    const uint32_t f = cornerAt(far);
    const double o = Orientation2d(a, b, corners[f].uv);
    if (o == 0.0) {
      // A vertex right on the way: the edge goes to it, then on.
      stop = f;
      break;
    }
    (o > 0.0 ? left : right).push_back(f);
    e = o > 0.0 ? Lnext(cur) : Lprev(cur);
    strip.back().crossed |= static_cast<uint8_t>(1u << e.orient);
  }
  // What lies beyond the cavity's sides, by their corners.
  CavityTable<const DelaunayTriangle*, bool> inside;
  for (const Crossed& c : strip) inside.Emplace(c.tri, true);
  CavityTable<uint64_t, Edge> sides;
  for (const Crossed& c : strip)
    for (int o = 0; o < 3; ++o) {
      if ((c.crossed >> o) & 1u) continue;
      const OrientedTriangle side{c.tri, o};
      if (inside.Find(Sym(side).tri) != nullptr) {
        // The segment passes round a vertex on one side, crossing every
        // triangle at it: the crossed triangles close round the vertex and
        // are no polygon. A flip of one crossed edge opens them; the
        // segment is then forced again.
        if (!FlipCrossedEdge(crossedEdges, a, b, flipped)) ThrowDelaunayFailure();
        return corners[first].corner.v;
      }
      const uint32_t* from = indexOf.Find(Org(side));
      const uint32_t* to = indexOf.Find(Dest(side));
      if (from == nullptr || to == nullptr || !sides.Emplace(EdgeKey(*from, *to), CaptureEdge(side)))
        ThrowDelaunayFailure();
    }
  // The two pseudo-polygons, counterclockwise, each closed by the segment.
  std::pmr::vector<uint32_t> upper(&arena), lower(&arena);
  upper.push_back(stop);
  lower.push_back(first);
  upper.insert(upper.end(), left.rbegin(), left.rend());
  upper.push_back(first);
  lower.insert(lower.end(), right.begin(), right.end());
  lower.push_back(stop);
  std::pmr::vector<CavityTriangle> made(&arena);
  std::pmr::vector<CavityTriangle> part(&arena);
  std::pmr::vector<const double*> points(&arena);
  for (const std::pmr::vector<uint32_t>* chain : {&upper, &lower}) {
    points.clear();
    for (uint32_t i : *chain) points.push_back(corners[i].uv);
    PseudoPolygon polygon(points, uint64_t{chain->size()} * 0x9E3779B97F4A7C15ull + (*chain)[1], stConstraintSteps,
                          &arena);
    polygon.Triangulate(part);
    for (const CavityTriangle& p : part) made.push_back({{(*chain)[p.c[0]], (*chain)[p.c[1]], (*chain)[p.c[2]]}});
  }
  // Every new triangle must lie within one period before a record changes.
  for (const CavityTriangle& m : made) {
    const Corner c[3] = {corners[m.c[0]].corner, corners[m.c[1]].corner, corners[m.c[2]].corner};
    uint8_t shift[3];
    if (!NormaliseShifts(c, shift)) ThrowDelaunayFailure();
  }
  if (made.size() != strip.size()) ThrowDelaunayFailure();
  CavityTable<uint64_t, OrientedTriangle> open;
  OrientedTriangle joined;
  std::vector<OrientedTriangle>& touched = m_cavityTouched;
  touched.clear();
  for (size_t i = 0; i < made.size(); ++i) {
    DelaunayTriangle* x = strip[i].tri;
    const uint32_t* c = made[i].c;
    SetCorners(x, corners[c[0]].corner, corners[c[1]].corner, corners[c[2]].corner);
    for (int o = 0; o < 3; ++o) {
      const uint32_t from = c[(o + 1) % 3], to = c[(o + 2) % 3];
      const OrientedTriangle here{x, o};
      touched.push_back(here);
      if (const Edge* side = sides.Find(EdgeKey(from, to))) {
        AttachEdge(x, o, *side);
        continue;
      }
      x->m_segment[o] = nullptr;
      x->m_segmentSide[o] = 0;
      if (from == first && to == stop) joined = here;
      if (const OrientedTriangle* twin = open.Find(EdgeKey(to, from))) {
        Bond(here, *twin);
        open.Erase(EdgeKey(to, from));
      } else {
        open.Emplace(EdgeKey(from, to), here);
      }
    }
  }
  if (!open.Empty() || joined.tri == nullptr) ThrowDelaunayFailure();
  MarkConstraintEdge(joined, mark, 1);
  RestoreDelaunayEdges(touched);
  if (stop == last) return nullptr;
  DelaunayVertex* via = corners[stop].corner.v;
  if (stProjectCollinear) ProjectOntoConstraint3d(via, pool);
  return via;
}

}  // namespace qmdelaunay
