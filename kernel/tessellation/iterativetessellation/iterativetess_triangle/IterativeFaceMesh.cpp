/*
 * Builds and edits a constrained Delaunay triangulation in the plane. Start lays one large
 * triangle around the given box, AddVertex puts points into it, ForceSegment turns pairs of points
 * into constrained edges, and ClassifyInside then tells the triangles enclosed by constraints from
 * those outside. InsertInside depends on those flags, so it belongs after ClassifyInside.
 * Triangles and vertices refer to each other by index, and m_vertexTriangle names the triangle
 * from which the fan around a vertex is walked. Splits put their new triangles on a stack, from
 * which Legalize flips edges that fail the circle test.
 */
#include "tessellation/iterativetessellation/iterativetess_triangle/IterativeFaceMesh.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <iterator>

namespace {
// Corner arithmetic for the whole class. Edge k of a triangle lies opposite corner k and runs from
// v[Next(k)] to v[Prev(k)], and n[k] and c[k] belong to that edge. For k = 1 the edge runs from
// v[2] to v[0].
inline int Next(int i) { return i == 2 ? 0 : i + 1; }
inline int Prev(int i) { return i == 0 ? 2 : i - 1; }
}  // namespace

// Vertices 0, 1 and 2 become the super triangle, so an index below 3 marks a corner that is no
// mesh point. For the box 0..1 in both directions m_scale is 1 and r is 20, which puts the corners
// at (-39.5, -19.5), (40.5, -19.5) and (0.5, 40.5), counter-clockwise.
void IterativeFaceMesh::Start(double xmin, double ymin, double xmax, double ymax) {
  m_vertices.clear();
  m_triangles.clear();
  m_vertexTriangle.clear();
  m_free.clear();
  const double w = std::max(xmax - xmin, ymax - ymin);
  // An empty, inverted or non-finite extent falls back to 1, so that the merge distance stays
  // positive.
  m_scale = w > 0.0 && std::isfinite(w) ? w : 1.0;
  m_merge = m_scale * 1e-10;
  const double cx = 0.5 * (xmin + xmax), cy = 0.5 * (ymin + ymax);
  const double r = 20.0 * m_scale;
  IterativeMeshVertex s;
  s.point = 0xFFFFFFFFu;
  s.x = cx - 2.0 * r, s.y = cy - r;
  m_vertices.push_back(s);
  s.x = cx + 2.0 * r, s.y = cy - r;
  m_vertices.push_back(s);
  s.x = cx, s.y = cy + 2.0 * r;
  m_vertices.push_back(s);
  m_vertexTriangle.assign(3, 0);
  const int t = NewTriangle();
  SetTriangle(t, 0, 1, 2);
  m_last = t;
}

// May grow m_triangles and so invalidate references and pointers into it. Callers copy the old
// triangle first and take references to the new ones only after their last call here.
int IterativeFaceMesh::NewTriangle() {
  if (!m_free.empty()) {
    const int t = m_free.back();
    m_free.pop_back();
    m_triangles[static_cast<size_t>(t)] = IterativeMeshTriangle();
    return t;
  }
  m_triangles.emplace_back();
  return static_cast<int>(m_triangles.size() - 1);
}

// Wipes the slot's neighbours and constraints, so a caller must have saved what it still needs.
// The inside flag is left as it was and has to be set by the caller. Corners are expected
// counter-clockwise, and each must already have its entry in m_vertexTriangle.
void IterativeFaceMesh::SetTriangle(int t, int a, int b, int c) {
  IterativeMeshTriangle& tr = m_triangles[static_cast<size_t>(t)];
  tr.v[0] = a, tr.v[1] = b, tr.v[2] = c;
  for (int k = 0; k < 3; ++k) tr.n[k] = -1, tr.c[k] = 0;
  tr.alive = 1;
  tr.pass = m_pass;
  // Keeps a live fan start for all three corners. Flips and splits reuse slots, so an older entry
  // could name a triangle that no longer holds the vertex.
  for (int k = 0; k < 3; ++k) m_vertexTriangle[static_cast<size_t>(tr.v[k])] = t;
}

// In the neighbour triangle, the edge (a, b) now borders t.
void IterativeFaceMesh::Relink(int neighbour, int a, int b, int t) {
  // A negative index is the outer hull, which has no triangle to update. Only the link changes;
  // the neighbour's constraint flag for the edge stays.
  if (neighbour < 0) return;
  IterativeMeshTriangle& nb = m_triangles[static_cast<size_t>(neighbour)];
  for (int k = 0; k < 3; ++k) {
    const int p = nb.v[Next(k)], q = nb.v[Prev(k)];
    if ((p == a && q == b) || (p == b && q == a)) {
      nb.n[k] = t;
      return;
    }
  }
}

// Twice the signed area of (a, b, c): positive when counter-clockwise, zero when collinear. (0,
// 0), (1, 0), (0, 1) gives 1.
double IterativeFaceMesh::Orient(int a, int b, int c) const {
  const IterativeMeshVertex &A = m_vertices[static_cast<size_t>(a)], &B = m_vertices[static_cast<size_t>(b)],
                            &C = m_vertices[static_cast<size_t>(c)];
  return (B.x - A.x) * (C.y - A.y) - (B.y - A.y) * (C.x - A.x);
}

// The same measure with a free point as third corner, positive on the left of a to b. Divided by
// the length of the edge it is the point's signed distance from the line, which is how the merge
// tests use it.
double IterativeFaceMesh::OrientPoint(int a, int b, double x, double y) const {
  const IterativeMeshVertex &A = m_vertices[static_cast<size_t>(a)], &B = m_vertices[static_cast<size_t>(b)];
  return (B.x - A.x) * (y - A.y) - (B.y - A.y) * (x - A.x);
}

// Tells whether d lies inside the circle through a, b, c, which must run counter-clockwise for the
// sign of the determinant to hold.
bool IterativeFaceMesh::InCircle(int a, int b, int c, int d) const {
  const IterativeMeshVertex &A = m_vertices[static_cast<size_t>(a)], &B = m_vertices[static_cast<size_t>(b)],
                            &C = m_vertices[static_cast<size_t>(c)], &D = m_vertices[static_cast<size_t>(d)];
  if (a < 3 || b < 3 || c < 3 || d < 3) {
    // Super vertices lie at infinity: the edge towards them is kept.
    const int real = (a >= 3) + (b >= 3) + (c >= 3);
    // A super vertex as d never counts as inside, while a real d always does when a, b or c is a
    // super vertex. Legalize thus favours edges between real points over edges to the super
    // triangle.
    if (d < 3) return false;
    return real < 3;
  }
  const double adx = A.x - D.x, ady = A.y - D.y, bdx = B.x - D.x, bdy = B.y - D.y, cdx = C.x - D.x,
               cdy = C.y - D.y;
  const double det = (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) -
                     (bdx * bdx + bdy * bdy) * (adx * cdy - cdx * ady) +
                     (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
  // The tolerance is measured on the four points alike (half the sum of
  // their squared distances), so both diagonals of a quadrilateral see the
  // same tie.
  const auto squared = [](const IterativeMeshVertex& P, const IterativeMeshVertex& Q) {
    return (P.x - Q.x) * (P.x - Q.x) + (P.y - Q.y) * (P.y - Q.y);
  };
  const double norm =
      0.5 * (squared(A, B) + squared(A, C) + squared(A, D) + squared(B, C) + squared(B, D) + squared(C, D));
  // The determinant grows with the fourth power of length and norm with the second, so the squared
  // norm keeps the tolerance independent of scale. For a unit square the six squared distances sum
  // to 8, norm is 4 and the tolerance 1.6e-11.
  const double tolerance = 1e-12 * norm * norm;
  if (det > tolerance) return true;
  if (det < -tolerance) return false;
  return PerturbedInCircle(a, b, c, d);
}

bool IterativeFaceMesh::PerturbedInCircle(int a, int b, int c, int d) const {
  // Four points on one circle (within the tolerance): each point is lifted
  // off the paraboloid by an infinitesimal whose size follows the point's
  // place in the lexicographic order of the coordinates (the last point
  // the largest), which never ties between distinct points. The lifted
  // determinant then takes the sign of the largest lifted point's
  // cofactor (the next one's where that orientation is zero): one answer
  // for the four points whatever the order they were inserted in, and
  // the same diagonal from either triangle of the quadrilateral.
  const auto after = [this](int p, int q) {
    const IterativeMeshVertex &P = m_vertices[static_cast<size_t>(p)], &Q = m_vertices[static_cast<size_t>(q)];
    return P.x != Q.x ? P.x > Q.x : P.y != Q.y ? P.y > Q.y : p > q;
  };
  struct Term {
    int point;
    double cofactor;
  };
  // For the unit square with a = (0, 0), b = (1, 0), c = (1, 1), d = (0, 1), the last point in
  // order is c with cofactor Orient(a, b, d) = 1, so the answer is true and the edge a-c gives way
  // to b-d. Asked from (b, d, a) about c, the cofactor is -1, and b-d stays.
  Term terms[4] = {{a, Orient(b, c, d)}, {b, -Orient(a, c, d)}, {c, Orient(a, b, d)}, {d, -Orient(a, b, c)}};
  std::sort(std::begin(terms), std::end(terms), [&](const Term& p, const Term& q) { return after(p.point, q.point); });
  for (const Term& term : terms)
    if (term.cofactor != 0.0) return term.cofactor > 0.0;
  // Reached only when all four cofactors are zero, that is when the points are collinear; no flip
  // is asked for then.
  return false;
}

// Walks from the hint towards the point, each step crossing an edge that has the point strictly on
// its right. A point on an edge counts as inside, so either of the two triangles there may be
// returned. The result is -1 when the point is outside the super triangle. A dead or out-of-range
// hint falls back to m_last, and if that is unusable too, to the full scan.
int IterativeFaceMesh::Locate(double x, double y, int hint) const {
  int t = hint >= 0 && hint < static_cast<int>(m_triangles.size()) && m_triangles[static_cast<size_t>(hint)].alive
              ? hint
              : m_last;
  if (t < 0 || t >= static_cast<int>(m_triangles.size()) || !m_triangles[static_cast<size_t>(t)].alive) t = -1;
  const size_t limit = m_triangles.size() + 8;
  for (size_t step = 0; t >= 0 && step < limit; ++step) {
    const IterativeMeshTriangle& tr = m_triangles[static_cast<size_t>(t)];
    int move = -1;
    // A violated edge on the hull has neighbour -1, so the loop goes on to try the remaining edges
    // before giving up.
    for (int k = 0; k < 3 && move < 0; ++k)
      if (OrientPoint(tr.v[Next(k)], tr.v[Prev(k)], x, y) < 0.0) move = tr.n[k];
    if (move < 0) {
      bool outside = false;
      for (int k = 0; k < 3; ++k)
        if (OrientPoint(tr.v[Next(k)], tr.v[Prev(k)], x, y) < 0.0) outside = true;
      return outside ? -1 : t;
    }
    t = move;
  }
  // Walk did not settle (a cycle on nearly collinear points): scan.
  for (size_t i = 0; i < m_triangles.size(); ++i) {
    const IterativeMeshTriangle& tr = m_triangles[i];
    if (!tr.alive) continue;
    bool in = true;
    for (int k = 0; k < 3 && in; ++k) in = OrientPoint(tr.v[Next(k)], tr.v[Prev(k)], x, y) >= 0.0;
    if (in) return static_cast<int>(i);
  }
  return -1;
}

// Replaces the edge opposite corner i of t by the other diagonal of the quadrilateral. With t =
// (p, a, b) and its neighbour (d, b, a), t becomes (p, a, d) and the neighbour's slot (p, d, b).
// Neither convexity nor the constraint on the old edge is tested here, so callers do that first.
// No triangle is allocated, which keeps the references T and O valid.
bool IterativeFaceMesh::Flip(int t, int i, int& t1, int& t2) {
  IterativeMeshTriangle& T = m_triangles[static_cast<size_t>(t)];
  const int o = T.n[i];
  if (o < 0) return false;
  IterativeMeshTriangle& O = m_triangles[static_cast<size_t>(o)];
  const int p = T.v[i], a = T.v[Next(i)], b = T.v[Prev(i)];
  int j = -1;
  for (int k = 0; k < 3; ++k)
    if (O.v[k] != a && O.v[k] != b) j = k;
  if (j < 0) return false;
  const int d = O.v[j];
  // Neighbours and constraints of the four outer edges: O runs (d, b, a),
  // so (a, d) lies opposite b and (d, b) opposite a.
  const int nPA = T.n[Prev(i)], nBP = T.n[Next(i)];
  const uint8_t cPA = T.c[Prev(i)], cBP = T.c[Next(i)];
  const int nAD = O.n[Next(j)], nDB = O.n[Prev(j)];
  const uint8_t cAD = O.c[Next(j)], cDB = O.c[Prev(j)];
  // Both results take the inside flag of t, which is right only when the two triangles lie on the
  // same side of the constraints, hence the rule against flipping a constrained edge.
  const uint8_t inside = T.inside;
  t1 = t, t2 = o;
  SetTriangle(t1, p, a, d);
  SetTriangle(t2, p, d, b);
  T.n[0] = nAD, T.c[0] = cAD, T.n[1] = t2, T.c[1] = 0, T.n[2] = nPA, T.c[2] = cPA;
  O.n[0] = nDB, O.c[0] = cDB, O.n[1] = nBP, O.c[1] = cBP, O.n[2] = t1, O.c[2] = 0;
  T.inside = O.inside = inside;
  // (p, a) still borders t and (d, b) still o: only the two edges that
  // change triangle are relinked.
  Relink(nAD, a, d, t1);
  Relink(nBP, b, p, t2);
  return true;
}

// Each entry names a triangle and the vertex just inserted; the edge under test is the one
// opposite that vertex. A flip exposes two further edges opposite the same vertex, and both go
// back on the stack. Constrained and hull edges are left alone. The stack is empty on return, even
// when the step limit ends the loop early.
void IterativeFaceMesh::Legalize(std::vector<std::pair<int, int>>& stack) {
  size_t guard = 0;
  const size_t limit = 64 * (m_triangles.size() + 16);
  while (!stack.empty() && guard++ < limit) {
    const auto [t, vertex] = stack.back();
    stack.pop_back();
    const IterativeMeshTriangle& T = m_triangles[static_cast<size_t>(t)];
    if (!T.alive) continue;
    int i = -1;
    for (int k = 0; k < 3; ++k)
      if (T.v[k] == vertex) i = k;
    // An earlier flip may have rewritten the triangle since it was pushed. If it no longer holds
    // the vertex, the entry is out of date.
    if (i < 0 || T.c[i] || T.n[i] < 0) continue;
    const IterativeMeshTriangle& O = m_triangles[static_cast<size_t>(T.n[i])];
    int d = -1;
    for (int k = 0; k < 3; ++k)
      if (O.v[k] != T.v[Next(i)] && O.v[k] != T.v[Prev(i)]) d = O.v[k];
    if (d < 0) continue;
    // T runs counter-clockwise, as InCircle needs. The result is only a wish: the convexity test
    // below can still veto it.
    bool flip = InCircle(T.v[0], T.v[1], T.v[2], d);
    if (m_preferMinMaxDiagonal && vertex >= 3 && d >= 3 && T.v[Next(i)] >= 3 && T.v[Prev(i)] >= 3) {
      // A rectangle (its four corners on one circle): the diagonal from its
      // minimum corner to its maximum corner.
      const IterativeMeshVertex& A = m_vertices[static_cast<size_t>(vertex)];
      const IterativeMeshVertex& D = m_vertices[static_cast<size_t>(d)];
      const IterativeMeshVertex& B = m_vertices[static_cast<size_t>(T.v[Next(i)])];
      const IterativeMeshVertex& C = m_vertices[static_cast<size_t>(T.v[Prev(i)])];
      const auto corner = [](const IterativeMeshVertex& P, double x, double y) { return P.x == x && P.y == y; };
      // Corners are compared exactly, so only rectangles parallel to the axes qualify. A flip
      // would join A and D: for A = (0, 0) and D = (1, 1) the product is 1 and the flip is taken,
      // for A = (1, 0) and D = (0, 1) it is -1 and the present diagonal stays. This overrides the
      // answer of InCircle.
      if (A.x != D.x && A.y != D.y &&
          ((corner(B, A.x, D.y) && corner(C, D.x, A.y)) || (corner(B, D.x, A.y) && corner(C, A.x, D.y))))
        flip = (A.y - D.y) * (A.x - D.x) >= 0.0;
    }
    if (!flip) continue;
    // Only a convex quadrilateral may be flipped.
    if (Orient(vertex, T.v[Next(i)], d) <= 0.0 || Orient(vertex, d, T.v[Prev(i)]) <= 0.0) continue;
    int t1 = -1, t2 = -1;
    if (!Flip(t, i, t1, t2)) continue;
    stack.emplace_back(t1, vertex);
    stack.emplace_back(t2, vertex);
  }
  stack.clear();
}

// Puts a vertex into the interior of t and makes three triangles, t keeping its slot for the
// first. The vertex is corner 0 of each child, so edge 0 is an old outer edge and carries over its
// neighbour and constraint, while the three new inner edges start unconstrained.
int IterativeFaceMesh::SplitTriangle(int t, int vertex, std::vector<std::pair<int, int>>& stack) {
  // A copy, because NewTriangle may move the array and SetTriangle overwrites slot t.
  const IterativeMeshTriangle T = m_triangles[static_cast<size_t>(t)];
  const int a = T.v[0], b = T.v[1], c = T.v[2];
  const int t0 = t, t1 = NewTriangle(), t2 = NewTriangle();
  SetTriangle(t0, vertex, b, c);
  SetTriangle(t1, vertex, c, a);
  SetTriangle(t2, vertex, a, b);
  IterativeMeshTriangle* R[3] = {&m_triangles[static_cast<size_t>(t0)], &m_triangles[static_cast<size_t>(t1)],
                                 &m_triangles[static_cast<size_t>(t2)]};
  R[0]->n[0] = T.n[0], R[0]->c[0] = T.c[0], R[0]->n[1] = t1, R[0]->n[2] = t2;
  R[1]->n[0] = T.n[1], R[1]->c[0] = T.c[1], R[1]->n[1] = t2, R[1]->n[2] = t0;
  R[2]->n[0] = T.n[2], R[2]->c[0] = T.c[2], R[2]->n[1] = t0, R[2]->n[2] = t1;
  for (auto* r : R) r->inside = T.inside;
  Relink(T.n[0], b, c, t0);
  Relink(T.n[1], c, a, t1);
  Relink(T.n[2], a, b, t2);
  stack.emplace_back(t0, vertex);
  stack.emplace_back(t1, vertex);
  stack.emplace_back(t2, vertex);
  m_last = t0;
  return 0;
}

// Puts a vertex on edge i of t, splitting the triangle on each side in two. Both halves of the
// edge inherit its constraint, so a constrained edge stays closed when it is split. On the hull
// only t is split and the halves keep neighbour -1.
int IterativeFaceMesh::SplitEdge(int t, int i, int vertex, std::vector<std::pair<int, int>>& stack) {
  const IterativeMeshTriangle T = m_triangles[static_cast<size_t>(t)];
  const int o = T.n[i];
  const int p = T.v[i], a = T.v[Next(i)], b = T.v[Prev(i)];
  const uint8_t constraint = T.c[i];
  // t: (p, a, b) becomes (p, a, m) and (p, m, b).
  const int tA = t, tB = NewTriangle();
  SetTriangle(tA, p, a, vertex);
  SetTriangle(tB, p, vertex, b);
  {
    IterativeMeshTriangle& A = m_triangles[static_cast<size_t>(tA)];
    IterativeMeshTriangle& B = m_triangles[static_cast<size_t>(tB)];
    // The link across the split edge stays -1 until the far side has been split and its triangles
    // are known.
    A.n[0] = -1, A.c[0] = constraint, A.n[1] = tB, A.n[2] = T.n[Prev(i)], A.c[2] = T.c[Prev(i)];
    B.n[0] = -1, B.c[0] = constraint, B.n[1] = T.n[Next(i)], B.c[1] = T.c[Next(i)], B.n[2] = tA;
    A.inside = B.inside = T.inside;
  }
  Relink(T.n[Prev(i)], p, a, tA);
  Relink(T.n[Next(i)], b, p, tB);
  stack.emplace_back(tA, vertex);
  stack.emplace_back(tB, vertex);
  if (o >= 0) {
    const IterativeMeshTriangle O = m_triangles[static_cast<size_t>(o)];
    int j = 0;
    for (int k = 0; k < 3; ++k)
      if (O.v[k] != a && O.v[k] != b) j = k;
    const int q = O.v[j];  // O: (q, b, a)
    const int oA = o, oB = NewTriangle();
    SetTriangle(oA, q, b, vertex);
    SetTriangle(oB, q, vertex, a);
    IterativeMeshTriangle& C = m_triangles[static_cast<size_t>(oA)];
    IterativeMeshTriangle& D = m_triangles[static_cast<size_t>(oB)];
    C.n[0] = tB, C.c[0] = constraint, C.n[1] = oB, C.n[2] = O.n[Prev(j)], C.c[2] = O.c[Prev(j)];
    D.n[0] = tA, D.c[0] = constraint, D.n[1] = O.n[Next(j)], D.c[1] = O.c[Next(j)], D.n[2] = oA;
    C.inside = D.inside = O.inside;
    Relink(O.n[Prev(j)], q, b, oA);
    Relink(O.n[Next(j)], a, q, oB);
    // Fetched again by index, since the NewTriangle call for oB may have moved the array.
    m_triangles[static_cast<size_t>(tA)].n[0] = oB;
    m_triangles[static_cast<size_t>(tB)].n[0] = oA;
    stack.emplace_back(oA, vertex);
    stack.emplace_back(oB, vertex);
  }
  m_last = tA;
  return 0;
}

// Every refusal comes before the first split, so on -1 the triangles are unchanged and the caller
// only has to take its vertex back. With insideOnly the point must fall in an inside triangle.
int IterativeFaceMesh::InsertAt(int t, int vertex, bool insideOnly) {
  const IterativeMeshVertex& P = m_vertices[static_cast<size_t>(vertex)];
  const IterativeMeshTriangle& T = m_triangles[static_cast<size_t>(t)];
  if (insideOnly && !T.inside) return -1;
  std::vector<std::pair<int, int>>& stack = m_stack;
  stack.clear();
  // On an edge when the point is within the merge distance of its line.
  for (int k = 0; k < 3; ++k) {
    const IterativeMeshVertex &A = m_vertices[static_cast<size_t>(T.v[Next(k)])],
                              &B = m_vertices[static_cast<size_t>(T.v[Prev(k)])];
    const double len = std::hypot(B.x - A.x, B.y - A.y);
    if (len <= 0.0) continue;
    const double dist = OrientPoint(T.v[Next(k)], T.v[Prev(k)], P.x, P.y) / len;
    // The distance is signed, so a point slightly beyond the edge counts as on it as well.
    // Splitting the triangle instead would leave a sliver with almost no area along that edge.
    // With m_scale = 1 the limit is 1e-9.
    if (dist < m_merge * 10.0) {
      // A point on a constrained edge is refused here; SplitConstraint is the method that adds
      // points to constraints.
      if (T.c[k]) return -1;
      // The split would also rewrite the neighbour, so a neighbour already changed in this pass
      // blocks it.
      if (insideOnly && IsChangedThisPass(T.n[k]) && T.n[k] >= 0) return -1;
      SplitEdge(t, k, vertex, stack);
      Legalize(stack);
      return vertex;
    }
  }
  SplitTriangle(t, vertex, stack);
  Legalize(stack);
  return vertex;
}

// Returns the vertex's index, or the index of an existing one when a corner of the located
// triangle lies within the merge distance. Two input points may therefore share one index, and
// callers must work with the returned value. -1 means a non-finite point, one outside the super
// triangle, or one on a constrained edge.
int IterativeFaceMesh::AddVertex(const IterativeMeshVertex& vertex) {
  if (!std::isfinite(vertex.x) || !std::isfinite(vertex.y)) return -1;
  const int t = Locate(vertex.x, vertex.y, m_last);
  if (t < 0) return -1;
  const IterativeMeshTriangle& T = m_triangles[static_cast<size_t>(t)];
  for (int k = 0; k < 3; ++k) {
    const IterativeMeshVertex& V = m_vertices[static_cast<size_t>(T.v[k])];
    if (std::hypot(V.x - vertex.x, V.y - vertex.y) <= m_merge && T.v[k] >= 3) return T.v[k];
  }
  // Vertex and fan entry are pushed before the insertion because SetTriangle writes to
  // m_vertexTriangle at the new index. The triangle stored here is provisional and is replaced by
  // the split.
  m_vertices.push_back(vertex);
  m_vertexTriangle.push_back(t);
  const int index = static_cast<int>(m_vertices.size() - 1);
  if (InsertAt(t, index, false) < 0) {
    m_vertices.pop_back();
    m_vertexTriangle.pop_back();
    return -1;
  }
  return index;
}

// The refinement counterpart of AddVertex: it takes points only in inside triangles not yet
// changed in this pass, and it answers -1 near an existing corner instead of returning that
// corner. The distance kept from corners is 100 times the merge distance, 1e-8 for m_scale = 1.
int IterativeFaceMesh::InsertInside(const IterativeMeshVertex& vertex, int hint) {
  if (!std::isfinite(vertex.x) || !std::isfinite(vertex.y)) return -1;
  const int t = Locate(vertex.x, vertex.y, hint);
  if (t < 0 || !m_triangles[static_cast<size_t>(t)].inside || IsChangedThisPass(t)) return -1;
  const IterativeMeshTriangle& T = m_triangles[static_cast<size_t>(t)];
  for (int k = 0; k < 3; ++k) {
    const IterativeMeshVertex& V = m_vertices[static_cast<size_t>(T.v[k])];
    if (std::hypot(V.x - vertex.x, V.y - vertex.y) <= m_merge * 100.0) return -1;
  }
  m_vertices.push_back(vertex);
  m_vertexTriangle.push_back(t);
  const int index = static_cast<int>(m_vertices.size() - 1);
  if (InsertAt(t, index, true) < 0) {
    m_vertices.pop_back();
    m_vertexTriangle.pop_back();
    return -1;
  }
  return index;
}

// Finds the edge between a and b in either direction and returns a triangle that has it, with the
// edge's number in index. The triangle may lie on either side, which TriangleOnLeft sorts out.
// Vertex a must be a valid index. The walk ends at the hull, after a full turn, or at the guard,
// and index is untouched on -1.
int IterativeFaceMesh::FindEdge(int a, int b, int& index) const {
  // Walks the fan around a.
  const int start = m_vertexTriangle[static_cast<size_t>(a)];
  int t = start;
  for (size_t guard = 0; t >= 0 && guard < m_triangles.size() + 4; ++guard) {
    const IterativeMeshTriangle& T = m_triangles[static_cast<size_t>(t)];
    int k = -1;
    for (int j = 0; j < 3; ++j)
      if (T.v[j] == a) k = j;
    if (k < 0) return -1;
    if (T.v[Next(k)] == b) {
      index = Prev(k);
      return t;
    }
    if (T.v[Prev(k)] == b) {
      index = Next(k);
      return t;
    }
    t = T.n[Next(k)];  // across the edge (v[k+2], a): the next triangle clockwise
    if (t == start) break;
  }
  return -1;
}

// Makes a0-b0 an edge of the mesh and marks it as a constraint. Pieces wait on a work list: a
// piece that is already an edge is marked, one that runs through a vertex is cut there, and any
// other has its crossing edges flipped away and is tried again. On -1, flips and marks made up to
// then remain in the mesh.
int IterativeFaceMesh::ForceSegment(int a0, int b0) {
  std::vector<std::pair<int, int>> segments{{a0, b0}};
  size_t rounds = 0;
  while (!segments.empty()) {
    if (++rounds > 100000) return -1;
    const auto [a, b] = segments.back();
    segments.pop_back();
    if (a == b) continue;
    int index = -1;
    if (int t = FindEdge(a, b, index); t >= 0) {
      IterativeMeshTriangle& T = m_triangles[static_cast<size_t>(t)];
      // Both triangles at the edge must carry the flag, because later tests read it from whichever
      // side they come; CheckLinks verifies this.
      T.c[index] = 1;
      if (T.n[index] >= 0) {
        IterativeMeshTriangle& O = m_triangles[static_cast<size_t>(T.n[index])];
        for (int k = 0; k < 3; ++k)
          if (O.v[k] != a && O.v[k] != b) O.c[k] = 1;
      }
      continue;
    }
    // The triangle of the fan around a whose wedge holds the direction to b.
    const IterativeMeshVertex& B = m_vertices[static_cast<size_t>(b)];
    int t = m_vertexTriangle[static_cast<size_t>(a)];
    int wedge = -1, split = -1;
    for (size_t guard = 0; t >= 0 && guard < m_triangles.size() + 4; ++guard) {
      const IterativeMeshTriangle& T = m_triangles[static_cast<size_t>(t)];
      int k = 0;
      for (int j = 0; j < 3; ++j)
        if (T.v[j] == a) k = j;
      const int p = T.v[Next(k)], q = T.v[Prev(k)];
      const double op = OrientPoint(a, p, B.x, B.y), oq = OrientPoint(a, q, B.x, B.y);
      const IterativeMeshVertex& P = m_vertices[static_cast<size_t>(p)];
      const IterativeMeshVertex& A = m_vertices[static_cast<size_t>(a)];
      const double lp = std::hypot(P.x - A.x, P.y - A.y), lb = std::hypot(B.x - A.x, B.y - A.y);
      // The first term bounds the distance of b from the line through a and p, the second keeps p
      // ahead of a, and the third keeps it nearer than b. With a = (0, 0), b = (4, 0), p = (2, 0)
      // all three hold, and the segment becomes a-p and p-b.
      if (std::fabs(op) <= m_merge * 10.0 * lp && (P.x - A.x) * (B.x - A.x) + (P.y - A.y) * (B.y - A.y) > 0.0 &&
          lp < lb && p >= 3) {
        split = p;
        break;
      }
      // Left of a-p and right of a-q: the segment leaves a through the edge opposite a in this
      // triangle.
      if (op > 0.0 && oq < 0.0) {
        wedge = t;
        break;
      }
      t = T.n[Next(k)];
      if (t == m_vertexTriangle[static_cast<size_t>(a)]) break;
    }
    if (split >= 0) {
      segments.emplace_back(split, b);
      segments.emplace_back(a, split);
      continue;
    }
    if (wedge < 0) return -1;
    // Crossed edges, walking from a to b.
    std::deque<std::pair<int, int>> crossed;
    int cur = wedge;
    int k = 0;
    for (int j = 0; j < 3; ++j)
      if (m_triangles[static_cast<size_t>(cur)].v[j] == a) k = j;
    int edgeIndex = k;
    bool throughVertex = false;
    for (size_t guard = 0; guard < m_triangles.size() + 4; ++guard) {
      const IterativeMeshTriangle& T = m_triangles[static_cast<size_t>(cur)];
      const int e0 = T.v[Next(edgeIndex)], e1 = T.v[Prev(edgeIndex)];
      // Two constraints cannot cross without a common vertex, and none is created here, so the
      // segment fails.
      if (T.c[edgeIndex]) return -1;  // crosses another constraint
      crossed.emplace_back(e0, e1);
      const int o = T.n[edgeIndex];
      if (o < 0) return -1;
      const IterativeMeshTriangle& O = m_triangles[static_cast<size_t>(o)];
      int j = 0;
      for (int m = 0; m < 3; ++m)
        if (O.v[m] != e0 && O.v[m] != e1) j = m;
      const int q = O.v[j];
      if (q == b) break;
      const double oq = OrientPoint(a, b, m_vertices[static_cast<size_t>(q)].x, m_vertices[static_cast<size_t>(q)].y);
      const double len = std::hypot(B.x - m_vertices[static_cast<size_t>(a)].x, B.y - m_vertices[static_cast<size_t>(a)].y);
      // A vertex within the merge tolerance of the line cuts the segment. The edges gathered so
      // far are dropped, and nothing has been flipped yet.
      if (std::fabs(oq) <= m_merge * 10.0 * len && q >= 3) {
        segments.emplace_back(q, b);
        segments.emplace_back(a, q);
        throughVertex = true;
        break;
      }
      // The segment leaves O through the other edge whose ends lie on
      // either side of its line.
      cur = o;
      int chosen = -1;
      for (const int m : {Next(j), Prev(j)}) {
        const IterativeMeshVertex& X0 = m_vertices[static_cast<size_t>(O.v[Next(m)])];
        const IterativeMeshVertex& X1 = m_vertices[static_cast<size_t>(O.v[Prev(m)])];
        const double s0 = OrientPoint(a, b, X0.x, X0.y), s1 = OrientPoint(a, b, X1.x, X1.y);
        if ((s0 > 0.0 && s1 < 0.0) || (s0 < 0.0 && s1 > 0.0)) chosen = m;
      }
      if (chosen < 0) return -1;
      edgeIndex = chosen;
    }
    if (throughVertex) {
      // Flip away nothing yet: the two halves are forced separately.
      continue;
    }
    // Flip the crossed edges away.
    const size_t limit = 64 * (m_triangles.size() + 16);
    for (size_t guard = 0; !crossed.empty(); ++guard) {
      if (guard > limit) return -1;
      const auto [u, w] = crossed.front();
      crossed.pop_front();
      int i = -1;
      const int tt = FindEdge(u, w, i);
      // The edge no longer exists, so there is nothing left to remove.
      if (tt < 0) continue;
      const IterativeMeshTriangle& T = m_triangles[static_cast<size_t>(tt)];
      const int o = T.n[i];
      if (o < 0) return -1;
      const IterativeMeshTriangle& O = m_triangles[static_cast<size_t>(o)];
      const int p = T.v[i];
      int d = -1;
      for (int m = 0; m < 3; ++m)
        if (O.v[m] != u && O.v[m] != w) d = O.v[m];
      const int ea = T.v[Next(i)], eb = T.v[Prev(i)];
      // Flipping in a quadrilateral that is not convex would turn a triangle over. The edge goes
      // to the back of the queue, since flips of the other crossed edges can make it flippable
      // later; the guard ends the loop if they do not.
      if (Orient(p, ea, d) <= 0.0 || Orient(p, d, eb) <= 0.0) {
        crossed.emplace_back(u, w);  // not convex yet
        continue;
      }
      int t1 = -1, t2 = -1;
      if (!Flip(tt, i, t1, t2)) return -1;
      // Does the new diagonal (p, d) still cross (a, b)?
      if (p != a && p != b && d != a && d != b) {
        const IterativeMeshVertex &P = m_vertices[static_cast<size_t>(p)], &D = m_vertices[static_cast<size_t>(d)];
        const double s1 = OrientPoint(a, b, P.x, P.y), s2 = OrientPoint(a, b, D.x, D.y);
        if ((s1 > 0.0 && s2 < 0.0) || (s1 < 0.0 && s2 > 0.0)) crossed.emplace_back(p, d);
      }
    }
    segments.emplace_back(a, b);  // now an edge: marked on the next round
  }
  return 0;
}

// Floods from the triangles at the super vertices with parity 0 and toggles the parity at each
// constrained edge. Within an outer loop it becomes 1, within a hole 0 again, and within an island
// in that hole 1. Odd triangles are inside, and their number is returned. This presumes closed
// loops. An edge forced twice still toggles once, because the constraint is a flag and not a
// count.
uint32_t IterativeFaceMesh::ClassifyInside() {
  for (auto& t : m_triangles) t.inside = 0;
  std::vector<int8_t> parity(m_triangles.size(), -1);
  std::vector<int> queue;
  for (size_t i = 0; i < m_triangles.size(); ++i) {
    const IterativeMeshTriangle& T = m_triangles[i];
    if (!T.alive || parity[i] >= 0) continue;
    bool super = false;
    for (int k = 0; k < 3; ++k) super = super || T.v[k] < 3;
    if (!super) continue;
    parity[i] = 0;
    queue.push_back(static_cast<int>(i));
    while (!queue.empty()) {
      const int t = queue.back();
      queue.pop_back();
      const IterativeMeshTriangle& C = m_triangles[static_cast<size_t>(t)];
      for (int k = 0; k < 3; ++k) {
        const int o = C.n[k];
        if (o < 0 || parity[static_cast<size_t>(o)] >= 0) continue;
        parity[static_cast<size_t>(o)] = static_cast<int8_t>(C.c[k] ? 1 - parity[static_cast<size_t>(t)] : parity[static_cast<size_t>(t)]);
        queue.push_back(o);
      }
    }
  }
  uint32_t count = 0;
  for (size_t i = 0; i < m_triangles.size(); ++i) {
    IterativeMeshTriangle& T = m_triangles[i];
    if (!T.alive) continue;
    bool super = false;
    for (int k = 0; k < 3; ++k) super = super || T.v[k] < 3;
    // Triangles with a super corner are excluded whatever their parity, so no inside triangle
    // refers to vertices 0 to 2.
    T.inside = !super && parity[i] == 1 ? 1 : 0;
    count += T.inside;
  }
  return count;
}

// Consistency check without side effects: across each linked edge the neighbour must hold the same
// edge in the opposite direction, link back to this triangle and agree on the constraint flag.
// Hull edges are skipped.
bool IterativeFaceMesh::CheckLinks() const {
  for (size_t t = 0; t < m_triangles.size(); ++t) {
    const IterativeMeshTriangle& T = m_triangles[t];
    if (!T.alive) continue;
    for (int k = 0; k < 3; ++k) {
      const int o = T.n[k];
      if (o < 0) continue;
      const IterativeMeshTriangle& O = m_triangles[static_cast<size_t>(o)];
      const int a = T.v[Next(k)], b = T.v[Prev(k)];
      bool found = false;
      for (int j = 0; j < 3; ++j)
        if (O.v[Next(j)] == b && O.v[Prev(j)] == a && O.n[j] == static_cast<int>(t) && O.c[j] == T.c[k]) found = true;
      if (!found) return false;
    }
  }
  return true;
}

// The triangle in which the edge runs from a to b, which in counter-clockwise order lies on the
// left of that direction. Swapping a and b gives the other side. The range check comes first
// because FindEdge reads m_vertexTriangle at a unchecked.
int IterativeFaceMesh::TriangleOnLeft(int a, int b, int& index) const {
  if (a < 0 || b < 0 || a >= static_cast<int>(m_vertices.size()) || b >= static_cast<int>(m_vertices.size()))
    return -1;
  int i = -1;
  const int t = FindEdge(a, b, i);
  if (t < 0) return -1;
  const IterativeMeshTriangle& T = m_triangles[static_cast<size_t>(t)];
  if (T.v[Next(i)] == a) {
    index = i;
    return t;
  }
  const int o = T.n[i];
  if (o < 0) return -1;
  const IterativeMeshTriangle& O = m_triangles[static_cast<size_t>(o)];
  for (int k = 0; k < 3; ++k)
    if (O.v[Next(k)] == a && O.v[Prev(k)] == b) {
      index = k;
      return o;
    }
  return -1;
}

// Turns around a until it finds how the target is seen from there, without changing the mesh. Code
// 1 means the target is already joined to a, code 3 that the neighbour in far lies in the target's
// direction, and code 4 that the direction passes between the two edges of corner a. Code 3
// compares directions only, so far may also lie beyond the target.
int IterativeFaceMesh::WalkToPoint(int a, int target, Walk& out) const {
  out = Walk();
  const int n = static_cast<int>(m_vertices.size());
  if (a < 0 || target < 0 || a >= n || target >= n || a == target) return -1;
  int t = m_vertexTriangle[static_cast<size_t>(a)];
  const IterativeMeshVertex& A = m_vertices[static_cast<size_t>(a)];
  const IterativeMeshVertex& P = m_vertices[static_cast<size_t>(target)];
  const double px = P.x - A.x, py = P.y - A.y;
  const double lp = std::hypot(px, py);
  // The step limit ends a turn that finds no case, such as a target with the same coordinates as
  // a, where every side value is 0.
  for (int step = 0; step < 1000; ++step) {
    if (t < 0 || t >= static_cast<int>(m_triangles.size()) || !m_triangles[static_cast<size_t>(t)].alive) return -1;
    const IterativeMeshTriangle& T = m_triangles[static_cast<size_t>(t)];
    int k = -1;
    for (int j = 0; j < 3; ++j)
      if (T.v[j] == a) k = j;
    if (k < 0) return -1;
    // Counter-clockwise: a, then p, then q.
    const int p = T.v[Next(k)], q = T.v[Prev(k)];
    out.triangle = t, out.corner = k;
    if (p == target || q == target) {
      out.code = 1, out.far = p == target ? p : q;
      return 0;
    }
    // The target's side of each edge from a, as the sine of its angle
    // from the edge (the cross product over both lengths).
    auto side = [&](int e, double& along) {
      const IterativeMeshVertex& E = m_vertices[static_cast<size_t>(e)];
      const double ex = E.x - A.x, ey = E.y - A.y;
      const double norm = std::hypot(ex, ey) * lp;
      along = ex * px + ey * py;
      return norm > 0.0 ? (ex * py - ey * px) / norm : 0.0;
    };
    constexpr double kOnLine = 1e-12;
    double alongP = 0.0, alongQ = 0.0;
    const double sp = side(p, alongP), sq = side(q, alongQ);
    if (std::fabs(sp) <= kOnLine && alongP > 0.0) {
      out.code = 3, out.far = p;
      return 0;
    }
    if (std::fabs(sq) <= kOnLine && alongQ > 0.0) {
      out.code = 3, out.far = q;
      return 0;
    }
    if (sp > 0.0 && sq < 0.0) {
      out.code = 4;
      return 0;
    }
    // Clockwise across (a, p) when the target lies right of it, else
    // counter-clockwise across (q, a).
    t = sp < 0.0 ? T.n[Prev(k)] : T.n[Next(k)];
  }
  return -1;
}

// Adds a point to the constrained edge a-b, which then runs a-m-b. A point on the line splits the
// edge. A point off it must lie within the adjacent triangle on its side, and the area between the
// old and the new course changes sides. On -1 the mesh is unchanged.
int IterativeFaceMesh::SplitConstraint(int a, int b, const IterativeMeshVertex& vertex) {
  if (!std::isfinite(vertex.x) || !std::isfinite(vertex.y)) return -1;
  int i = -1;
  const int t = TriangleOnLeft(a, b, i);
  if (t < 0 || !m_triangles[static_cast<size_t>(t)].c[i]) return -1;
  const IterativeMeshVertex &A = m_vertices[static_cast<size_t>(a)], &B = m_vertices[static_cast<size_t>(b)];
  const double ex = B.x - A.x, ey = B.y - A.y;
  const double len2 = ex * ex + ey * ey;
  if (!(len2 > 0.0)) return -1;
  const double along = ((vertex.x - A.x) * ex + (vertex.y - A.y) * ey) / len2;
  // The foot of the point must keep 2 percent of the length away from both ends. On an edge from
  // (0, 0) to (10, 0), x = 5 gives 0.5 and passes, while x = 0.1 gives 0.01 and is refused.
  if (!(along > 0.02 && along < 0.98)) return -1;
  // Length and offset are computed before the vertex is pushed, because A and B refer into
  // m_vertices and growth may invalidate them.
  const double len = std::sqrt(len2);
  const double offset = OrientPoint(a, b, vertex.x, vertex.y) / len;  // > 0: on the left
  std::vector<std::pair<int, int>>& stack = m_stack;
  stack.clear();
  if (std::fabs(offset) <= m_merge * 10.0) {
    m_vertices.push_back(vertex);
    m_vertexTriangle.push_back(t);
    const int index = static_cast<int>(m_vertices.size() - 1);
    SplitEdge(t, i, index, stack);
    Legalize(stack);
    return index;
  }
  // The triangle on the vertex's side of the edge must hold it.
  int side = t, k = i;
  if (offset < 0.0) {
    side = m_triangles[static_cast<size_t>(t)].n[i];
    if (side < 0) return -1;
    k = -1;
    for (int j = 0; j < 3; ++j)
      if (m_triangles[static_cast<size_t>(side)].v[Next(j)] == b && m_triangles[static_cast<size_t>(side)].v[Prev(j)] == a)
        k = j;
    if (k < 0) return -1;
  }
  const IterativeMeshTriangle S = m_triangles[static_cast<size_t>(side)];
  for (int j = 0; j < 3; ++j) {
    // The point must be clearly left of all three edges, otherwise the split would yield a flat or
    // overturned triangle.
    if (OrientPoint(S.v[Next(j)], S.v[Prev(j)], vertex.x, vertex.y) <= m_merge * 10.0 * len) return -1;
    const IterativeMeshVertex& V = m_vertices[static_cast<size_t>(S.v[j])];
    if (std::hypot(V.x - vertex.x, V.y - vertex.y) <= m_merge * 100.0) return -1;
  }
  const int across = S.n[k];
  // The strip cut off by the new course joins the region across the old edge. Without a triangle
  // there, it takes the opposite of this side's flag.
  const uint8_t farInside = across >= 0 ? m_triangles[static_cast<size_t>(across)].inside
                                        : static_cast<uint8_t>(S.inside ? 0 : 1);
  m_vertices.push_back(vertex);
  m_vertexTriangle.push_back(side);
  const int m = static_cast<int>(m_vertices.size() - 1);
  SplitTriangle(side, m, stack);
  // The child on the old edge: (m, first end, second end) in S's order.
  int child = -1, at = -1;
  for (const auto& [c, v] : stack) {
    (void)v;
    const IterativeMeshTriangle& C = m_triangles[static_cast<size_t>(c)];
    for (int j = 0; j < 3; ++j)
      if (C.v[j] == m && ((C.v[Next(j)] == a && C.v[Prev(j)] == b) || (C.v[Next(j)] == b && C.v[Prev(j)] == a)))
        child = c, at = j;
  }
  if (child < 0) return m;  // cannot happen: SplitTriangle makes that child
  IterativeMeshTriangle& C = m_triangles[static_cast<size_t>(child)];
  // Flag and constraints are settled before Legalize runs. The old edge becomes free to flip while
  // the two new ones hold, and since Flip copies one inside flag to both triangles, the areas on
  // the two sides must not be mixed.
  C.inside = farInside;
  MarkConstraint(child, at, 0);
  MarkConstraint(child, Next(at), 1);
  MarkConstraint(child, Prev(at), 1);
  Legalize(stack);
  return m;
}

// Sets or clears the constraint of edge j on both of its triangles, so that the two copies agree.
// On the hull there is only one copy.
void IterativeFaceMesh::MarkConstraint(int t, int j, uint8_t on) {
  IterativeMeshTriangle& T = m_triangles[static_cast<size_t>(t)];
  T.c[j] = on;
  const int o = T.n[j];
  if (o < 0) return;
  IterativeMeshTriangle& O = m_triangles[static_cast<size_t>(o)];
  const int p = T.v[Next(j)], q = T.v[Prev(j)];
  for (int h = 0; h < 3; ++h)
    if ((O.v[Next(h)] == q && O.v[Prev(h)] == p) || (O.v[Next(h)] == p && O.v[Prev(h)] == q)) O.c[h] = on;
}

// Flips one free edge on request, with no circle test and no Legalize afterwards. Convexity of the
// quadrilateral is the caller's to ensure. After success the slots of t and its former neighbour
// hold the two new triangles, so corner numbers known before are out of date.
bool IterativeFaceMesh::FlipEdge(int t, int k) {
  if (t < 0 || t >= static_cast<int>(m_triangles.size()) || k < 0 || k > 2) return false;
  const IterativeMeshTriangle& T = m_triangles[static_cast<size_t>(t)];
  if (!T.alive || T.c[k] || T.n[k] < 0 || !m_triangles[static_cast<size_t>(T.n[k])].alive) return false;
  int t1 = -1, t2 = -1;
  return Flip(t, k, t1, t2);
}

// Reroutes a constraint around triangle t: edge k is freed, the other two edges take over, and t
// ends up outside. The course from v[Next(k)] to v[Prev(k)] then passes through v[k]. Vertices and
// triangle corners stay as they are.
bool IterativeFaceMesh::MoveConstraintAcross(int t, int k) {
  if (t < 0 || t >= static_cast<int>(m_triangles.size()) || k < 0 || k > 2) return false;
  const IterativeMeshTriangle& T = m_triangles[static_cast<size_t>(t)];
  if (!T.alive || !T.c[k]) return false;
  // Both other edges must be free and have a neighbour. If one were already constrained, two
  // stretches of constraint would fall together on it, and a single flag cannot record that.
  for (const int j : {Next(k), Prev(k)})
    if (T.c[j] || T.n[j] < 0) return false;
  MarkConstraint(t, k, 0);
  MarkConstraint(t, Next(k), 1);
  MarkConstraint(t, Prev(k), 1);
  m_triangles[static_cast<size_t>(t)].inside = 0;
  return true;
}
