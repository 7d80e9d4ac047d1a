// The short-edge mode of the edge flip: when a corner off the edge lies
// within the tolerance (in 3D) of an end of the edge, the edge of that
// corner's triangle is flipped first so that the next corner out comes in,
// then the edge itself; a pair without a short edge is refused.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "tessellation/delaunay2/DelaunayPredicates.h"
#include "tessellation/delaunay2/DelaunayMesh.h"
#include "tessellation/delaunay2/QmDelaunayException.h"

using namespace qmdelaunay;

namespace {

// Five points of a convex pentagon in the parameter plane: the edge a-b
// has c above it and d below it, and e lies beyond the edge d-b. Every
// point has its parameters as 3D point, except the one that a case moves
// next to another in 3D.
struct Pentagon {
  DelaunayMesh mesh;
  DelaunayVertex *a, *b, *c, *d, *e;
  Pentagon() {
    a = mesh.NewVertex(0.0, 0.0, 0.0, 0.0, 0.0, 0);
    b = mesh.NewVertex(2.0, 0.0, 2.0, 0.0, 0.0, 3);
    c = mesh.NewVertex(1.0, 1.0, 1.0, 1.0, 0.0, 6);
    d = mesh.NewVertex(1.0, -1.2, 1.0, -1.2, 0.0, 9);
    e = mesh.NewVertex(2.2, -1.4, 2.2, -1.4, 0.0, 12);
  }
};

// The undirected edges of the live triangles, by their corners' point
// indexes.
std::set<std::pair<uint32_t, uint32_t>> Edges(DelaunayMesh& mesh) {
  std::set<std::pair<uint32_t, uint32_t>> out;
  mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
    for (int k = 0; k < 3; ++k) {
      uint32_t p = t->m_corner[k]->m_pointIndex, q = t->m_corner[(k + 1) % 3]->m_pointIndex;
      if (q < p) std::swap(p, q);
      out.insert({p, q});
    }
  });
  return out;
}

// The oriented triangle whose edge runs from org to dest.
bool FindOriented(DelaunayMesh& mesh, const DelaunayVertex* org, const DelaunayVertex* dest, OrientedTriangle& out) {
  bool found = false;
  mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
    for (int o = 0; o < 3 && !found; ++o) {
      const OrientedTriangle ot{t, o};
      if (DelaunayMesh::Org(ot) == org && DelaunayMesh::Dest(ot) == dest) {
        out = ot;
        found = true;
      }
    }
  });
  return found;
}

void ExpectValidMesh(DelaunayMesh& mesh) {
  mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
    EXPECT_GT(Orientation2d(t->m_corner[0]->UV(), t->m_corner[1]->UV(), t->m_corner[2]->UV()), 0.0);
    for (int o = 0; o < 3; ++o) {
      const OrientedTriangle ot{t, o};
      const OrientedTriangle n = DelaunayMesh::Sym(ot);
      if (mesh.IsDummy(n.tri)) continue;
      EXPECT_EQ(DelaunayMesh::Sym(n).tri, t);
      EXPECT_EQ(DelaunayMesh::Org(n), DelaunayMesh::Dest(ot));
      EXPECT_EQ(DelaunayMesh::Dest(n), DelaunayMesh::Org(ot));
    }
  });
}

void MoveNear(DelaunayVertex* v, const DelaunayVertex* to) {
  v->x = to->x + 1e-4;
  v->y = to->y;
  v->z = to->z;
}

std::pair<uint32_t, uint32_t> E(uint32_t p, uint32_t q) { return p < q ? std::make_pair(p, q) : std::make_pair(q, p); }

TEST(DelaunayShortEdgeFlip, TheShortCornerDecidesWhichEdgesAreFlipped) {
  enum Moved { kNone, kDNearA, kDNearB, kCNearB, kCNearA };
  const struct {
    const char* what;
    Moved moved;
    std::vector<std::pair<uint32_t, uint32_t>> present;  // edges after the flips
    std::vector<std::pair<uint32_t, uint32_t>> gone;
  } cases[] = {
      // d near a: d-b is flipped to a-e first, then a-b to c-e.
      {"the far corner near the origin", kDNearA, {E(0, 12), E(6, 12)}, {E(0, 3), E(3, 9)}},
      // d near b: the edge a-d lies on the hull and stays; a-b becomes c-d.
      {"the far corner near the destination", kDNearB, {E(6, 9), E(3, 9)}, {E(0, 3)}},
      // c near b: the edge c-a lies on the hull and stays; a-b becomes c-d.
      {"the apex near the destination", kCNearB, {E(6, 9), E(0, 6)}, {E(0, 3)}},
      // c near a: the edge b-c lies on the hull and stays; a-b becomes c-d.
      {"the apex near the origin", kCNearA, {E(6, 9), E(3, 6)}, {E(0, 3)}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Pentagon p;
    ASSERT_EQ(p.mesh.TriangulateVertices(), 0);
    const auto before = Edges(p.mesh);
    ASSERT_TRUE(before.count(E(0, 3)) && before.count(E(3, 9)) && before.count(E(9, 12)));
    if (k.moved == kDNearA) MoveNear(p.d, p.a);
    if (k.moved == kDNearB) MoveNear(p.d, p.b);
    if (k.moved == kCNearB) MoveNear(p.c, p.b);
    if (k.moved == kCNearA) MoveNear(p.c, p.a);
    OrientedTriangle t;
    ASSERT_TRUE(FindOriented(p.mesh, p.a, p.b, t));
    p.mesh.FlipShortEdge(t, 1e-3);
    const auto after = Edges(p.mesh);
    for (const auto& e : k.present) EXPECT_EQ(after.count(e), 1u) << e.first << "-" << e.second;
    for (const auto& e : k.gone) EXPECT_EQ(after.count(e), 0u) << e.first << "-" << e.second;
    // Still three counterclockwise triangles with mutual links (the flips
    // leave the empty-circle property behind on purpose).
    ExpectValidMesh(p.mesh);
    EXPECT_EQ(p.mesh.LiveTriangleCount(), 3u);
  }
}

TEST(DelaunayShortEdgeFlip, APairWithoutShortEdgeIsRefusedAndLeftAlone) {
  Pentagon p;
  ASSERT_EQ(p.mesh.TriangulateVertices(), 0);
  const auto before = Edges(p.mesh);
  OrientedTriangle t;
  ASSERT_TRUE(FindOriented(p.mesh, p.a, p.b, t));
  EXPECT_THROW(p.mesh.FlipShortEdge(t, 1e-3), QmDelaunayException);
  EXPECT_EQ(Edges(p.mesh), before);
  // A hull edge has no pair: refused whatever the tolerance.
  OrientedTriangle hull;
  ASSERT_TRUE(FindOriented(p.mesh, p.a, p.d, hull));
  ASSERT_TRUE(p.mesh.IsDummy(DelaunayMesh::Sym(hull).tri));
  EXPECT_THROW(p.mesh.FlipShortEdge(hull, 10.0), QmDelaunayException);
}

TEST(DelaunayShortEdgeFlip, AConstraintIsNeverFlippedAway) {
  // d near a would flip d-b first; with d-b a constraint that pair is
  // passed over and, no other pair being short, the flip is refused.
  Pentagon p;
  ASSERT_EQ(p.mesh.TriangulateVertices(), 0);
  p.mesh.InsertSegmentBetween(p.d, p.b, 1, nullptr);
  MoveNear(p.d, p.a);
  OrientedTriangle t;
  ASSERT_TRUE(FindOriented(p.mesh, p.a, p.b, t));
  EXPECT_THROW(p.mesh.FlipShortEdge(t, 1e-3), QmDelaunayException);
  EXPECT_EQ(Edges(p.mesh).count(E(3, 9)), 1u);
  EXPECT_EQ(Edges(p.mesh).count(E(0, 3)), 1u);
}

}  // namespace
