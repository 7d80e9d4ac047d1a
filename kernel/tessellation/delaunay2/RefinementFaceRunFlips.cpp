// Edge flips against the smallest 3D angle: an inner edge of the face is
// replaced by the other diagonal of its two triangles when the pair seen
// in the plane of the two triangles is convex, the new pair keeps a
// positive orientation in the parameter plane (so the mesh stays valid
// there), and the smaller of the two smallest angles grows.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tessellation/delaunay2/DelaunayPredicates.h"
#include "tessellation/delaunay2/RefinementFaceRun.h"

namespace qmdelaunay {
namespace {

QmgVector3d UnitOrZero(const QmgVector3d& v) {
  const double l2 = v.SquaredLength();
  return l2 > 1e-24 ? v * (1.0 / std::sqrt(l2)) : QmgVector3d(0, 0, 0);
}

}  // namespace

double RefinementFaceRun::SmallestAngleCosine(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& c) {
  const double ab = (b - a).SquaredLength(), ac = (c - a).SquaredLength(), bc = (c - b).SquaredLength();
  // The corner opposite the shortest edge.
  const QmgVector3d* corner = nullptr;
  const QmgVector3d *p = nullptr, *q = nullptr;
  if (bc <= ab && bc <= ac) {
    corner = &a, p = &b, q = &c;
  } else if (ac <= ab) {
    corner = &b, p = &a, q = &c;
  } else {
    corner = &c, p = &a, q = &b;
  }
  return UnitOrZero(*p - *corner).Dot(UnitOrZero(*q - *corner));
}

bool RefinementFaceRun::ShouldFlip(const OrientedTriangle& t) {
  if (m_mesh.IsDummy(t.tri) || t.tri->m_bExterior || DelaunayMesh::SegmentOf(t) != nullptr) return false;
  const OrientedTriangle n = DelaunayMesh::Sym(t);
  if (m_mesh.IsDummy(n.tri) || n.tri->m_bExterior) return false;
  DelaunayVertex* org = DelaunayMesh::Org(t);
  DelaunayVertex* dest = DelaunayMesh::Dest(t);
  DelaunayVertex* c = DelaunayMesh::Apex(t);
  DelaunayVertex* d = DelaunayMesh::Apex(n);
  if (c == d || c == org || c == dest || d == org || d == dest) return false;
  // The flipped pair (org, d, c) and (d, dest, c) must stay positive in the
  // parameter plane.
  double o2[2], d2[2], c2[2], e2[2];
  m_mesh.QuadInFrame(t, o2, d2, c2, e2);
  if (!m_mesh.CanFlip(t) || !(Orientation2d(o2, e2, c2) > 0.0) || !(Orientation2d(e2, d2, c2) > 0.0)) return false;
  const QmgVector3d O = Point(org), D = Point(dest), C = Point(c), E = Point(d);
  const QmgVector3d n1 = UnitOrZero((D - O).Cross(C - D));
  const QmgVector3d n2 = UnitOrZero((O - D).Cross(E - O));
  const QmgVector3d normal = UnitOrZero(n1 + n2);
  if (normal.SquaredLength() == 0.0) return false;
  const QmgVector3d cp = C - normal * (C - O).Dot(normal);
  const QmgVector3d dp = E - normal * (E - O).Dot(normal);
  // Convex: org and dest lie on opposite sides of the new diagonal.
  const QmgVector3d diagonal = dp - cp;
  if (diagonal.Cross(O - cp).Dot(normal) > 0.0 || diagonal.Cross(D - cp).Dot(normal) < 0.0) return false;
  const double before = std::max(SmallestAngleCosine(cp, O, D), SmallestAngleCosine(dp, D, O));
  const double after = std::max(SmallestAngleCosine(cp, dp, D), SmallestAngleCosine(cp, O, dp));
  return before > after && before - after >= 1e-12;
}

void RefinementFaceRun::FlipEdgesIn3D() {
  std::vector<OrientedTriangle> stack;
  m_mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
    if (!t->m_bExterior)
      for (int o = 0; o < 3; ++o) stack.push_back({t, o});
  });
  RunFlips(stack, 4 * uint64_t{m_mesh.LiveTriangleCount()} + 10000, nullptr);
}

void RefinementFaceRun::FlipAround(DelaunayVertex* v) {
  // The triangles around the new vertex are the ones its insertion made.
  std::vector<OrientedTriangle> stack;
  std::vector<DelaunayTriangle*> changed;
  std::vector<OrientedTriangle> around;
  TrianglesAround(v, around);
  for (const OrientedTriangle& t : around) changed.push_back(t.tri);
  for (DelaunayTriangle* t : changed)
    for (int o = 0; o < 3; ++o) stack.push_back({t, o});
  RunFlips(stack, 10000, &changed);
  for (DelaunayTriangle* t : changed) Queue(t);
}

void RefinementFaceRun::RunFlips(std::vector<OrientedTriangle>& stack, uint64_t limit,
                                 std::vector<DelaunayTriangle*>* changed) {
  uint64_t flips = 0;
  while (!stack.empty()) {
    const OrientedTriangle t = stack.back();
    stack.pop_back();
    if (t.tri->m_bDead || !ShouldFlip(t)) continue;
    const OrientedTriangle n = DelaunayMesh::Sym(t);
    m_mesh.FlipTriangleEdge(t);
    if (changed != nullptr) {
      changed->push_back(t.tri);
      changed->push_back(n.tri);
    }
    if (++flips > limit) return;  // a cycle of equal choices: the mesh is valid as it stands
    for (int o = 0; o < 3; ++o) {
      stack.push_back({t.tri, o});
      stack.push_back({n.tri, o});
    }
  }
}

}  // namespace qmdelaunay
