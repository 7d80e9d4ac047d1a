// Delaunay triangulation of a periodic parameter plane (a cylinder closed in
// u or v, or a torus closed in both).
//
// The vertices are wrapped into one period and copied one period to the
// left and up to two to the right (per closed direction); the open
// triangulation of all copies is built by the divide and conquer. Every
// triangle of the periodic mesh then appears once per copy; the one kept is
// the copy whose corners lie in copies 0 and 1 with at least one in copy 0,
// and its corners' copy numbers become the shift bits. The kept triangles
// are joined across their edges by matching each directed edge (vertex,
// vertex, relative shift) with its reverse; an edge without a match is a
// hull edge of the cylinder, anything else means the copies disagree and
// the triangulation fails.
//
// The copies only agree where the open triangulation is unique: wherever
// four or more copies of vertices are cocircular (a rectangle of a
// parameter grid), the diagonal is first made the one that contains the
// quadrilateral's first vertex in an order that every copy shares.
#include <algorithm>
#include <cmath>
#include <new>
#include <tuple>
#include <vector>

#include "tessellation/delaunay2/DelaunayMesh.h"
#include "tessellation/delaunay2/DelaunayPredicates.h"

namespace qmdelaunay {
namespace {

// Which vertex (by its index in the wrapped set) and which copy a vertex
// of the open triangulation is.
struct CopyOf {
  uint32_t index;
  int8_t ku;
  int8_t kv;
};

struct DirectedEdge {
  uint32_t from;
  uint32_t to;
  int8_t du;  // the shift of 'to' relative to 'from'
  int8_t dv;
  DelaunayTriangle* tri;
  uint8_t orient;
  bool hull;  // the open triangulation has nothing across it
};

bool EdgeLess(const DirectedEdge& a, const DirectedEdge& b) {
  if (a.from != b.from) return a.from < b.from;
  if (a.to != b.to) return a.to < b.to;
  if (a.du != b.du) return a.du < b.du;
  return a.dv < b.dv;
}

bool SameKey(const DirectedEdge& a, const DirectedEdge& b) {
  return a.from == b.from && a.to == b.to && a.du == b.du && a.dv == b.dv;
}

// Makes every cocircular quadrilateral of the open triangulation take the
// diagonal that contains its first vertex: the order is the vertex index,
// then the copy relative to the quadrilateral's lowest copy, the same in
// every copy of the quadrilateral.
void CanonicaliseTies(DelaunayMesh& cover, const std::vector<CopyOf>& copyOf) {
  std::vector<OrientedTriangle> stack;
  try {
    stack.reserve(3 * size_t{cover.LiveTriangleCount()});
  } catch (const std::bad_alloc&) {
    ThrowDelaunayAllocationFailure();
  }
  cover.ForEachLiveTriangle([&](DelaunayTriangle* t) {
    for (int o = 0; o < 3; ++o) stack.push_back({t, o});
  });
  const uint64_t limit = 16 * uint64_t{cover.LiveTriangleCount()} + 10000;
  uint64_t steps = 0;
  while (!stack.empty()) {
    if (++steps > limit) ThrowDelaunayFailure();
    const OrientedTriangle t = stack.back();
    stack.pop_back();
    if (t.tri->m_bDead) continue;
    const OrientedTriangle n = DelaunayMesh::Sym(t);
    if (cover.IsDummy(n.tri)) continue;
    DelaunayVertex* q[4] = {DelaunayMesh::Org(t), DelaunayMesh::Dest(t), DelaunayMesh::Apex(t),
                            DelaunayMesh::Apex(n)};
    if (InCircle2d(q[0]->UV(), q[1]->UV(), q[2]->UV(), q[3]->UV()) != 0.0) continue;
    // The other diagonal must give two positive triangles.
    if (!(Orientation2d(q[0]->UV(), q[3]->UV(), q[2]->UV()) > 0.0) ||
        !(Orientation2d(q[3]->UV(), q[1]->UV(), q[2]->UV()) > 0.0))
      continue;
    int mu = 127, mv = 127;
    for (const DelaunayVertex* w : q) {
      mu = std::min<int>(mu, copyOf[w->m_id - 1].ku);
      mv = std::min<int>(mv, copyOf[w->m_id - 1].kv);
    }
    int first = 0;
    auto key = [&](int i) {
      const CopyOf& c = copyOf[q[i]->m_id - 1];
      return std::make_tuple(c.index, c.ku - mu, c.kv - mv);
    };
    for (int i = 1; i < 4; ++i)
      if (key(i) < key(first)) first = i;
    if (first < 2) continue;  // the diagonal org-dest already contains it
    cover.FlipTriangleEdge(t);
    for (int o = 0; o < 3; ++o) {
      stack.push_back({t.tri, o});
      stack.push_back({n.tri, o});
    }
  }
}

}  // namespace

uint32_t DelaunayMesh::TriangulatePeriodic() {
  // One period of vertices; the same place twice keeps the first created
  // (the sort order is the divide and conquer's).
  DelaunaySortKeys keys;
  try {
    keys.reserve(m_vertices.LiveCount());
  } catch (const std::bad_alloc&) {
    ThrowDelaunayAllocationFailure();
  }
  ForEachLiveVertex([&](DelaunayVertex* v) {
    v->u = WrapCoordinate(v->u, 0);
    v->v = WrapCoordinate(v->v, 1);
    keys.push_back({v->u, v->v, v});
  });
  // The vertices moved: the same-place index is rebuilt when next needed.
  m_bPlaceIndex = false;
  m_placeIndex.Clear();
  m_uiUncelledVertices = 0;
  const uint32_t n = SortAndDropDuplicates(keys.data(), static_cast<uint32_t>(keys.size()));
  if (n < 3) return 0;
  const int uFirst = stClosedU ? -1 : 0, uLast = stClosedU ? 2 : 0;
  const int vFirst = stClosedV ? -1 : 0, vLast = stClosedV ? 2 : 0;
  const uint64_t copies = uint64_t(uLast - uFirst + 1) * uint64_t(vLast - vFirst + 1);
  if (uint64_t{n} * copies > 0x3FFFFFFFu) ThrowDelaunayFailure();

  DelaunayMesh cover;
  std::vector<CopyOf> copyOf;
  try {
    copyOf.reserve(size_t(n * copies));
  } catch (const std::bad_alloc&) {
    ThrowDelaunayAllocationFailure();
  }
  for (int kv = vFirst; kv <= vLast; ++kv)
    for (int ku = uFirst; ku <= uLast; ++ku)
      for (uint32_t i = 0; i < n; ++i) {
        const DelaunayVertex* v = keys[i].vertex;
        DelaunayVertex* w = cover.NewVertex(ku != 0 ? v->u + ku * stPeriodU : v->u,
                                            kv != 0 ? v->v + kv * stPeriodV : v->v, v->x, v->y, v->z,
                                            v->m_pointIndex);
        (void)w;
        copyOf.push_back({i, static_cast<int8_t>(ku), static_cast<int8_t>(kv)});
      }
  if (cover.TriangulateVertices() != 0) return 0;
  // Two copies at one place (a vertex within rounding of the next period)
  // would leave a copy out.
  uint32_t live = 0;
  cover.ForEachLiveVertex([&](DelaunayVertex*) { ++live; });
  if (uint64_t{live} != uint64_t{n} * copies) ThrowDelaunayFailure();
  CanonicaliseTies(cover, copyOf);

  std::vector<DirectedEdge> edges;
  try {
    edges.reserve(3 * size_t{cover.LiveTriangleCount()} / size_t(copies) + 16);
  } catch (const std::bad_alloc&) {
    ThrowDelaunayAllocationFailure();
  }
  bool tooWide = false;
  cover.ForEachLiveTriangle([&](DelaunayTriangle* t) {
    if (tooWide) return;
    const CopyOf* c[3];
    for (int i = 0; i < 3; ++i) c[i] = &copyOf[t->m_corner[i]->m_id - 1];
    const int mu = std::min({c[0]->ku, c[1]->ku, c[2]->ku});
    const int mv = std::min({c[0]->kv, c[1]->kv, c[2]->kv});
    if (mu != 0 || mv != 0) return;
    for (int i = 0; i < 3; ++i)
      if (c[i]->ku - mu > 1 || c[i]->kv - mv > 1) tooWide = true;
    if (tooWide) return;
    DelaunayTriangle* x = MakeTriangle().tri;
    for (int i = 0; i < 3; ++i) {
      DelaunayVertex* v = keys[c[i]->index].vertex;
      x->m_corner[i] = v;
      x->m_shift[i] = static_cast<uint8_t>((c[i]->ku != 0 ? kShiftU : 0) | (c[i]->kv != 0 ? kShiftV : 0));
      v->m_pTriangle = x;
    }
    for (int o = 0; o < 3; ++o) {
      const CopyOf* from = c[(o + 1) % 3];
      const CopyOf* to = c[(o + 2) % 3];
      edges.push_back({from->index, to->index, static_cast<int8_t>(to->ku - from->ku),
                       static_cast<int8_t>(to->kv - from->kv), x, static_cast<uint8_t>(o),
                       cover.IsDummy(t->m_neighbour[o])});
    }
  });
  // A triangle wider than one period: the vertices are too few or too far
  // apart for the period.
  if (tooWide) ThrowDelaunayFailure();
  std::sort(edges.begin(), edges.end(), EdgeLess);
  for (size_t i = 0; i + 1 < edges.size(); ++i)
    if (SameKey(edges[i], edges[i + 1])) ThrowDelaunayFailure();  // two triangles on one side of an edge
  DelaunayTriangle* hullTriangle = nullptr;
  uint8_t hullOrient = 0;
  for (const DirectedEdge& e : edges) {
    const DirectedEdge reverse{e.to, e.from, static_cast<int8_t>(-e.du), static_cast<int8_t>(-e.dv),
                               nullptr, 0, false};
    const auto it = std::lower_bound(edges.begin(), edges.end(), reverse, EdgeLess);
    if (it != edges.end() && SameKey(*it, reverse)) {
      Bond({e.tri, e.orient}, {it->tri, it->orient});
    } else if (e.hull) {
      e.tri->m_neighbour[e.orient] = &m_dummy;
      e.tri->m_neighbourOrient[e.orient] = 0;
      if (hullTriangle == nullptr) {
        hullTriangle = e.tri;
        hullOrient = e.orient;
      }
    } else {
      ThrowDelaunayFailure();  // the copies disagree about this edge
    }
  }
  if (edges.empty()) return 0;
  if (hullTriangle != nullptr) {
    m_dummy.m_neighbour[0] = hullTriangle;
    m_dummy.m_neighbourOrient[0] = hullOrient;
  }
  return 1;
}

}  // namespace qmdelaunay
