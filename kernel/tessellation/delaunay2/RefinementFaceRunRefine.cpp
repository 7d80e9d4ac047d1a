// Chord-height and angle refinement of a refinement face. Every kept
// triangle is measured in 3D: the largest squared distance between the
// surface point at its parameter centroid (and at the parameter middles of
// its inner edges) and the flat triangle's point there, and the ratio of
// circumradius to shortest edge (1 / (2 sin smallest angle)). The worst
// triangle (first those beyond the chord height, by deviation, then those
// below the angle bound, by ratio) gets a Steiner point: its 3D
// circumcentre projected onto the surface, or its parameter centroid when
// that projection is unusable. A point that enters the diametral sphere
// of a boundary segment splits the segment instead, at its middle moved
// onto the edge's curve. Changed triangles are measured again; the work
// queue is a heap whose stale entries are recognised by their corners.
#include <algorithm>
#include <cmath>
#include <vector>

#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCurvePointResult.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/delaunay2/QmDelaunayException.h"
#include "tessellation/delaunay2/DelaunayPredicates.h"
#include "tessellation/delaunay2/RefinementFaceRun.h"

namespace qmdelaunay {
namespace {

double Sq(const QmgVector3d& a, const QmgVector3d& b) { return (a - b).SquaredLength(); }

}  // namespace

RefinementFaceRun::Measure RefinementFaceRun::MeasureTriangle(DelaunayTriangle* t) {
  Measure m;
  const DelaunayVertex* c[3] = {t->m_corner[0], t->m_corner[1], t->m_corner[2]};
  const QmgVector3d p[3] = {Point(c[0]), Point(c[1]), Point(c[2])};
  // Edge k is opposite corner k.
  const double e[3] = {Sq(p[1], p[2]), Sq(p[2], p[0]), Sq(p[0], p[1])};
  const double min2 = m_dMinLength * m_dMinLength;
  DelaunayMesh::MarkShortEdgeTriangle(t, m_dMinLength);
  // An edge between two vertices at one pole is no short edge: the
  // triangle on it spans part of the pole's row, flat in 3D but covering
  // the surface between its third corner and the pole, and is measured by
  // that (the chord at its parameter centroid; no angle).
  bool row = false;
  bool pole = false;
  for (int k = 0; k < 3; ++k) {
    pole = pole || Marked(c[k]);
    if (e[k] >= min2) continue;
    if (!OnOnePole(c[(k + 1) % 3], c[(k + 2) % 3])) {
      m.small = true;
      return m;
    }
    row = true;
  }
  // The deviation at the centroid and at the middles of the inner edges
  // (a boundary segment follows its edge's own discretisation).
  auto deviation = [&](double u, double v, const QmgVector3d& flat) {
    QmgVector3d s;
    if (m_face.m_pSurface->Evaluate(QmgVector2d(u / m_mesh.stScaleU, v / m_mesh.stScaleV), &s) != 0) return;
    const double d = Sq(s * m_dScale, flat);
    if (std::isfinite(d)) m.chordSq = std::max(m.chordSq, d);
  };
  // The corners where the triangle sees them (across a seam, one period on).
  double uv[3][2];
  m_mesh.CornersUV(t, uv);
  auto at = [&](double u, double v, const QmgVector3d& flat) {
    deviation(m_mesh.WrapCoordinate(u, 0), m_mesh.WrapCoordinate(v, 1), flat);
  };
  // At a pole the parameter of a corner is any point of the row: the
  // parameter centroid of a triangle with a corner there (and the middle of
  // an edge from it) says nothing of where the triangle lies. Nor does it at
  // a loop vertex off the surface at its parameters, where it carries the
  // vertex's offset however small the triangle gets. There the flat point is
  // projected onto the surface instead.
  auto projected = [&](const QmgVector3d& flat, double u, double v) {
    QmgVector2d found;
    QmgVector3d on;
    const QmgVector2d guess(m_mesh.WrapCoordinate(u, 0) / m_mesh.stScaleU, m_mesh.WrapCoordinate(v, 1) / m_mesh.stScaleV);
    if (!ProjectOntoSurface(flat, guess, found, on)) return at(u, v, flat);
    const double d = Sq(on, flat);
    if (std::isfinite(d)) m.chordSq = std::max(m.chordSq, d);
  };
  const QmgVector3d g = (p[0] + p[1] + p[2]) * (1.0 / 3.0);
  const double cu = (uv[0][0] + uv[1][0] + uv[2][0]) / 3.0, cv = (uv[0][1] + uv[1][1] + uv[2][1]) / 3.0;
  if (pole && !row)
    projected(g, cu, cv);
  else
    at(cu, cv, g);
  for (int k = 0; k < 3; ++k) {
    const DelaunayVertex* x = c[(k + 1) % 3];
    const DelaunayVertex* y = c[(k + 2) % 3];
    if (m_segments.count({x, y}) != 0 || m_segments.count({y, x}) != 0) continue;
    const double* ux = uv[(k + 1) % 3];
    const double* uy = uv[(k + 2) % 3];
    const QmgVector3d middle = (p[(k + 1) % 3] + p[(k + 2) % 3]) * 0.5;
    if (!row && (OnPole(x) || OnPole(y) || OffSurface(x) || OffSurface(y)))
      projected(middle, 0.5 * (ux[0] + uy[0]), 0.5 * (ux[1] + uy[1]));
    else
      at(0.5 * (ux[0] + uy[0]), 0.5 * (ux[1] + uy[1]), middle);
  }
  if (row) return m;  // flat in 3D: the chord alone
  const int a = e[0] <= e[1] ? (e[0] <= e[2] ? 0 : 2) : (e[1] <= e[2] ? 1 : 2);
  const QmgVector3d u = p[(a + 1) % 3] - p[a], v = p[(a + 2) % 3] - p[a];
  const double lu = u.SquaredLength(), lv = v.SquaredLength();
  const double angle = std::acos(std::clamp(u.Dot(v) / std::sqrt(lu * lv), -1.0, 1.0));
  if (!(angle > 0.0) || !(std::sin(angle) > 0.0)) {
    m.small = true;  // flat in 3D: nothing to place
    return m;
  }
  m.ratio = 1.0 / (2.0 * std::sin(angle));
  return m;
}

bool RefinementFaceRun::IsAcceptedCorner(DelaunayTriangle* t, bool withinChord) const {
  // A skinny triangle filling a sharp corner of the boundary (the two
  // edges at its smallest angle are consecutive boundary segments) cannot
  // be improved inside the face.
  DelaunayVertex* c[3] = {t->m_corner[0], t->m_corner[1], t->m_corner[2]};
  const double e[3] = {Sq(Point(c[1]), Point(c[2])), Sq(Point(c[2]), Point(c[0])), Sq(Point(c[0]), Point(c[1]))};
  const int a = e[0] <= e[1] ? (e[0] <= e[2] ? 0 : 2) : (e[1] <= e[2] ? 1 : 2);
  auto boundary = [&](const DelaunayVertex* x, const DelaunayVertex* y) {
    return m_segments.count({x, y}) != 0 || m_segments.count({y, x}) != 0;
  };
  if (boundary(c[a], c[(a + 1) % 3]) && boundary(c[a], c[(a + 2) % 3])) return true;
  // Nor can the angle at a pole between two boundary vertices (the tip of
  // a face that ends at the pole). Its chord is still met: a pole's fan
  // down to a far loop is refined.
  return withinChord && OnPole(c[a]) && OnLoop(c[a]) && OnLoop(c[(a + 1) % 3]) && OnLoop(c[(a + 2) % 3]);
}

QmgVector2d RefinementFaceRun::RowPoint(const DelaunayTriangle* t) const {
  // The row's ends r0, r1 and the third corner x, where the triangle sees
  // them; the point half-way from x towards the row, in the middle of the
  // larger part of the row beside x. Points placed along x's own way to the
  // pole would make slivers with it.
  double uv[3][2];
  m_mesh.CornersUV(t, uv);
  int k = 0;
  while (k < 2 && !OnOnePole(t->m_corner[(k + 1) % 3], t->m_corner[(k + 2) % 3])) ++k;
  const double* x = uv[k];
  const double* r0 = uv[(k + 1) % 3];
  const double* r1 = uv[(k + 2) % 3];
  const double du = r1[0] - r0[0], dv = r1[1] - r0[1];
  const double l2 = du * du + dv * dv;
  double along = l2 > 0.0 ? ((x[0] - r0[0]) * du + (x[1] - r0[1]) * dv) / l2 : 0.5;
  along = std::clamp(std::isfinite(along) ? along : 0.5, 0.0, 1.0);
  const double w = along > 0.5 ? 0.5 * along : 0.5 * (1.0 + along);
  const double u = x[0] + 0.5 * ((1.0 - w) * (r0[0] - x[0]) + w * (r1[0] - x[0]));
  const double v = x[1] + 0.5 * ((1.0 - w) * (r0[1] - x[1]) + w * (r1[1] - x[1]));
  return QmgVector2d(m_mesh.WrapCoordinate(u, 0), m_mesh.WrapCoordinate(v, 1));
}

bool RefinementFaceRun::EncroachesFixedSegment(const QmgVector3d& point) {
  m_fixedSegments.Candidates(point, m_fixedCandidates);
  for (const uint64_t key : m_fixedCandidates) {
    const NodeRef ref{static_cast<uint32_t>(key >> 32), static_cast<int32_t>(static_cast<uint32_t>(key))};
    if (ref.chain >= m_chains.size() || ref.node < 0 ||
        static_cast<size_t>(ref.node) >= m_chains[ref.chain].m_nodes.size())
      continue;
    const ChainNode& node = m_chains[ref.chain].m_nodes[static_cast<size_t>(ref.node)];
    const QmgVector3d a = Point(node.m_pVertex);
    const QmgVector3d b = Point(m_chains[ref.chain].m_nodes[static_cast<size_t>(node.m_iNext)].m_pVertex);
    const QmgVector3d m = (a + b) * 0.5;
    if (Sq(m, point) < Sq(m, a)) return true;
  }
  return false;
}

bool RefinementFaceRun::SpansPoleRow(const DelaunayTriangle* t) const {
  for (int k = 0; k < 3; ++k)
    if (OnOnePole(t->m_corner[(k + 1) % 3], t->m_corner[(k + 2) % 3])) return true;
  return false;
}

void RefinementFaceRun::Queue(DelaunayTriangle* t, bool turnedFirst) {
  if (t == nullptr || m_mesh.IsDummy(t) || t->m_bDead || t->m_bExterior) return;
  const Measure m = MeasureTriangle(t);
  // A triangle facing against the surface goes first, whatever its chord,
  // angle and edge lengths (within a budget of its own).
  if (turnedFirst && m_uiTurnedSplits < kMaxTurnedSplits && FacesAgainstSurface(t)) {
    m_heap.push_back({2, m.chordSq, t, {t->m_corner[0], t->m_corner[1], t->m_corner[2]}});
    std::push_heap(m_heap.begin(), m_heap.end());
    return;
  }
  if (m.small) return;
  // Written so that a NaN bound counts as never met.
  const bool chord = m.chordSq > 0.0 && !(m.chordSq < m_dSquaredChord);
  const bool angle = !(m.ratio < m_dRatioBound);
  if (!chord && !angle) return;
  Queued q{chord ? 1 : 0, chord ? m.chordSq : m.ratio, t, {t->m_corner[0], t->m_corner[1], t->m_corner[2]}};
  m_heap.push_back(q);
  std::push_heap(m_heap.begin(), m_heap.end());
}

bool RefinementFaceRun::CanSplit(const NodeRef& ref) const {
  if (!m_face.m_bSplitBoundary || ref.node < 0) return false;
  const RefinementCoEdgeUse* use = m_chains[ref.chain].m_nodes[static_cast<size_t>(ref.node)].m_pUse;
  if (use == nullptr || use->m_pEdge == nullptr) return false;
  const auto it = m_useCount.find(use->m_pEdge);
  if (it == m_useCount.end()) return false;
  if (it->second == 1) return true;
  NodeRef twin;
  double offset[2];
  return it->second == 2 && SeamTwin(ref, twin, offset);
}

bool RefinementFaceRun::SplitSegment(const NodeRef& ref, uint32_t depth, double fraction, NodeRef* twinOut) {
  if (depth > kMaxSplitDepth) ThrowDelaunayFailure();
  Chain& chain = m_chains[ref.chain];
  const ChainNode node = chain.m_nodes[static_cast<size_t>(ref.node)];
  DelaunayVertex* a = node.m_pVertex;
  DelaunayVertex* b = chain.m_nodes[static_cast<size_t>(node.m_iNext)].m_pVertex;
  if (!(Sq(Point(a), Point(b)) >= m_dMinLength * m_dMinLength)) return false;
  OrientedTriangle edge;
  if (!FindEdge(a, b, edge) || DelaunayMesh::SegmentOf(edge) == nullptr) return false;
  // A seam's segment has a copy on the seam's other side: both take the
  // point, or the face would open along the seam.
  NodeRef twin;
  double offset[2] = {0.0, 0.0};
  DelaunayVertex* twinEnds[2] = {nullptr, nullptr};
  const auto uses = m_useCount.find(node.m_pUse->m_pEdge);
  const bool seam = uses != m_useCount.end() && uses->second == 2;
  if (seam) {
    OrientedTriangle other;
    if (!SeamTwin(ref, twin, offset)) return false;
    const ChainNode& t = m_chains[twin.chain].m_nodes[static_cast<size_t>(twin.node)];
    twinEnds[0] = t.m_pVertex;
    twinEnds[1] = m_chains[twin.chain].m_nodes[static_cast<size_t>(t.m_iNext)].m_pVertex;
    if (!FindEdge(twinEnds[0], twinEnds[1], other) || DelaunayMesh::SegmentOf(other) == nullptr) return false;
  }
  double middle[2];
  if (fraction == 0.5) {
    m_mesh.Midpoint(a, b, middle);
  } else {
    // Along the segment as the parameter plane sees it (b at its copy
    // nearest a).
    double q[2];
    m_mesh.NearCopy(b, a->UV(), q);
    middle[0] = m_mesh.WrapCoordinate(a->u + fraction * (q[0] - a->u), 0);
    middle[1] = m_mesh.WrapCoordinate(a->v + fraction * (q[1] - a->v), 1);
  }
  double mu = middle[0], mv = middle[1];
  QmgVector3d p;
  const bool surfaceFound =
      m_face.m_pSurface->Evaluate(QmgVector2d(mu / m_mesh.stScaleU, mv / m_mesh.stScaleV), &p) == 0;
  if (!surfaceFound) p = (Point(a) + Point(b)) * (0.5 / m_dScale);
  const QmgVector3d segmentPoint = p;
  // Onto the edge's own curve, so that the neighbour face meets the point.
  const RefinementEdgeTessellation& tess = *node.m_pUse->m_pEdge;
  if (tess.m_pCurve != nullptr) {
    const QmgInterval range(tess.m_dCurveStart, tess.m_dCurveEnd);
    const double precision = 1e-9;
    QmgArray<QmgCurvePointResult> feet;
    QmgVector3d at;
    if (tess.m_pCurve->ProjectPoint(&range, p, true, nullptr, &precision, 0, &feet) == 0 && feet.Count() > 0 &&
        tess.m_pCurve->Evaluate(feet[0].m_dParameter, 0.0, 0, &at) == 0 &&
        Sq(at * m_dScale, p * m_dScale) <= Sq(Point(a), Point(b)))
      p = at;
  }
  p = p * m_dScale;
  // The edge's curve at the middle of the segment's ends (nearest the
  // guide at a corner) with its parameter on the surface. When the vertex
  // there would turn a triangle beside the segment over, the split stays
  // at the parameter on the segment with the surface's point there: the
  // point above, on the curve, would fold those triangles in 3D although
  // the parameter plane is kept.
  bool onCurve = false, kept = false;
  const QmgVector3d onSegment = segmentPoint * m_dScale;
  {
    QmgVector2d uv(mu / m_mesh.stScaleU, mv / m_mesh.stScaleV);
    QmgVector3d curvePoint = p;
    const QmgVector3d guide = Point(a) + (Point(b) - Point(a)) * fraction;
    if (ProjectBoundaryMidpoint(*node.m_pUse, a, b, uv, curvePoint, fraction == 0.5 ? nullptr : &guide)) {
      const double su = m_mesh.WrapCoordinate(uv.m_dX * m_mesh.stScaleU, 0);
      const double sv = m_mesh.WrapCoordinate(uv.m_dY * m_mesh.stScaleV, 1);
      if (KeepsTrianglesBesideEdge(edge, su, sv)) {
        mu = su;
        mv = sv;
        p = curvePoint;
        onCurve = true;
      } else if (surfaceFound) {
        p = onSegment;
        kept = true;
      }
    }
  }
  DelaunayVertex* v = m_mesh.NewVertex(mu, mv, p.m_dX, p.m_dY, p.m_dZ, kNoPoint);
  if (m_mesh.InsertVertex(v, edge, DelaunayMesh::SegmentOf(edge)) != InsertSuccess) {
    m_mesh.KillVertex(v);
    return false;
  }
  v->m_pointIndex = m_pool.AddPoint(p);
  if (onCurve) ++m_uiCurveMidpoints;
  if (kept) ++m_uiSegmentSplits;
  // Into the chain: the segment from x to y gets the vertex w between.
  auto link = [&](const NodeRef& at, DelaunayVertex* w) {
    Chain& c = m_chains[at.chain];
    const ChainNode n = c.m_nodes[static_cast<size_t>(at.node)];
    DelaunayVertex* x = n.m_pVertex;
    DelaunayVertex* y = c.m_nodes[static_cast<size_t>(n.m_iNext)].m_pVertex;
    RemovePiece(at);
    const int32_t added = static_cast<int32_t>(c.m_nodes.size());
    c.m_nodes.push_back({w, n.m_pUse, n.m_iNext, true});
    c.m_nodes[static_cast<size_t>(at.node)].m_iNext = added;
    m_segments.erase({x, y});
    m_segments[{x, w}] = at;
    m_segments[{w, y}] = NodeRef{at.chain, added};
    AddPiece(at);
    AddPiece(NodeRef{at.chain, added});
    IndexForEncroachment(at);
    IndexForEncroachment(NodeRef{at.chain, added});
  };
  DelaunayVertex* w = nullptr;
  if (seam) {
    // The same point on the other copy, one translation away in the
    // parameter plane. Once this copy holds it, the other must too: a copy
    // that refuses it fails the run.
    OrientedTriangle other;
    if (!FindEdge(twinEnds[0], twinEnds[1], other) || DelaunayMesh::SegmentOf(other) == nullptr)
      ThrowDelaunayFailure();
    w = m_mesh.NewVertex(m_mesh.WrapCoordinate(mu + offset[0], 0), m_mesh.WrapCoordinate(mv + offset[1], 1), p.m_dX,
                         p.m_dY, p.m_dZ, v->m_pointIndex);
    if (m_mesh.InsertVertex(w, other, DelaunayMesh::SegmentOf(other)) != InsertSuccess) ThrowDelaunayFailure();
  }
  link(ref, v);
  CountStep(true);
  if (w != nullptr) {
    link(twin, w);
    if (twinOut != nullptr) *twinOut = twin;
  }
  FlipAround(v);
  if (w != nullptr) FlipAround(w);
  return true;
}

bool RefinementFaceRun::SteinerPoint(DelaunayTriangle* t, QmgVector2d& scaledUV, QmgVector3d& point) {
  const DelaunayVertex* c[3] = {t->m_corner[0], t->m_corner[1], t->m_corner[2]};
  const QmgVector3d A = Point(c[0]), B = Point(c[1]), C = Point(c[2]);
  const QmgVector3d a = A - C, b = B - C, n = a.Cross(b);
  const double n2 = n.SquaredLength();
  if (!(n2 > 1e-24)) return false;
  const QmgVector3d o = C + (b * a.SquaredLength() - a * b.SquaredLength()).Cross(n) * (1.0 / (2.0 * n2));
  double corner[3][2];
  m_mesh.CornersUV(t, corner);
  const double cu = (corner[0][0] + corner[1][0] + corner[2][0]) / 3.0,
               cv = (corner[0][1] + corner[1][1] + corner[2][1]) / 3.0;
  QmgVector2d uv;
  QmgVector3d on;
  if (!ProjectOntoSurface(o, QmgVector2d(m_mesh.WrapCoordinate(cu, 0) / m_mesh.stScaleU,
                                         m_mesh.WrapCoordinate(cv, 1) / m_mesh.stScaleV),
                          uv, on))
    return false;
  // Compared with the triangle at the copy nearest it; kept wrapped.
  double near[2] = {uv.m_dX * m_mesh.stScaleU, uv.m_dY * m_mesh.stScaleV};
  scaledUV = QmgVector2d(m_mesh.WrapCoordinate(near[0], 0), m_mesh.WrapCoordinate(near[1], 1));
  if (m_mesh.IsPeriodic()) {
    DelaunayVertex probe;
    probe.u = near[0];
    probe.v = near[1];
    const double centre[2] = {cu, cv};
    m_mesh.NearCopy(&probe, centre, near);
  }
  // A projection that lands far from the triangle in the parameter plane
  // (across a seam, on another sheet) is not used: farther than twice the
  // circumradius, taken into the parameter plane at the triangle's own
  // ratio of parameter size to 3D size.
  const QmgVector3d g = (A + B + C) * (1.0 / 3.0);
  double reach = 0.0, reach3d = 0.0;
  for (int i = 0; i < 3; ++i) {
    reach = std::max(reach, std::hypot(corner[i][0] - cu, corner[i][1] - cv));
    reach3d = std::max(reach3d, std::sqrt(Sq(Point(c[i]), g)));
  }
  if (!(reach3d > 0.0)) return false;
  const double radius = std::sqrt(Sq(o, A)) * reach / reach3d;
  if (!(std::hypot(near[0] - cu, near[1] - cv) <= 2.0 * radius + reach)) return false;
  point = on;
  return true;
}

bool RefinementFaceRun::InsertInterior(const QmgVector2d& scaledUV, const QmgVector3d& point, DelaunayTriangle* from,
                                       bool forAngle, bool turned) {
  OrientedTriangle t{from, 0};
  const double uv[2] = {scaledUV.m_dX, scaledUV.m_dY};
  const int where = m_mesh.DelaunayLocate(uv, t);
  if (where == LocOnVertex) return false;
  // The location must really hold the point (beyond the hull a walk can
  // end on a hull triangle that does not).
  bool outside = where == LocOutside || m_mesh.IsDummy(t.tri) || t.tri->m_bExterior;
  if (!outside) {
    // In the found triangle's frame: the point at the copy the location
    // found it at.
    const double p[2] = {uv[0] + m_mesh.stLocateShiftU * m_mesh.stPeriodU,
                         uv[1] + m_mesh.stLocateShiftV * m_mesh.stPeriodV};
    double o[2], d[2], a[2];
    m_mesh.OrgUV(t, o);
    m_mesh.DestUV(t, d);
    m_mesh.ApexUV(t, a);
    outside = Orientation2d(o, d, p) < 0.0 || Orientation2d(d, a, p) < 0.0 || Orientation2d(a, o, p) < 0.0;
  }
  // Every boundary segment whose diametral sphere the point enters is split
  // instead (each once); a point outside the face must enter one.
  // The index gives the candidates in chain and node order, as a scan of
  // every segment would meet them.
  std::vector<NodeRef> encroached;
  m_encroachment.Candidates(point, m_candidates);
  for (const uint64_t key : m_candidates) {
    const NodeRef ref{static_cast<uint32_t>(key >> 32), static_cast<int32_t>(static_cast<uint32_t>(key))};
    if (ref.chain >= m_chains.size() || ref.node < 0 ||
        static_cast<size_t>(ref.node) >= m_chains[ref.chain].m_nodes.size() || !CanSplit(ref))
      continue;
    const ChainNode& node = m_chains[ref.chain].m_nodes[static_cast<size_t>(ref.node)];
    const QmgVector3d a = Point(node.m_pVertex);
    const QmgVector3d b = Point(m_chains[ref.chain].m_nodes[static_cast<size_t>(node.m_iNext)].m_pVertex);
    const QmgVector3d m = (a + b) * 0.5;
    if (Sq(m, point) < Sq(m, a)) encroached.push_back(ref);
  }
  if (!encroached.empty()) {
    DelaunayVertex* const corners[3] = {from->m_corner[0], from->m_corner[1], from->m_corner[2]};
    bool split = false;
    std::vector<NodeRef> done;
    for (const NodeRef& ref : encroached) {
      // A seam's two copies share a sphere: split once for both.
      if (std::any_of(done.begin(), done.end(),
                      [&](const NodeRef& r) { return r.chain == ref.chain && r.node == ref.node; }))
        continue;
      NodeRef twin;
      if (SplitSegment(ref, 0, 0.5, &twin)) {
        split = true;
        done.push_back(twin);
      }
    }
    if (split) {
      if (!from->m_bDead && from->m_corner[0] == corners[0] && from->m_corner[1] == corners[1] &&
          from->m_corner[2] == corners[2])
        Queue(from);
      return true;
    }
  }
  if (outside) return false;
  // An angle's circumcentre that enters the diametral sphere of a boundary
  // segment from a pole that may not be split would only make a sliver
  // against that segment, where the pole's fan is narrowest: the triangle
  // is left as it is.
  if (forAngle && EncroachesFixedSegment(point)) return false;
  // A point that would fall on a corner once stored as floats would give
  // a zero-length edge: the triangle is left as it is.
  const double scaleOfPoint = std::max({std::fabs(point.m_dX), std::fabs(point.m_dY), std::fabs(point.m_dZ)});
  // The split of a triangle facing against the surface may come as close
  // as a tenth of the chord height (the face's tolerance can be coarser
  // than the request).
  const double nearest = turned ? 0.1 * std::min(m_dMinLength, std::sqrt(m_dSquaredChord)) : m_dMinLength;
  const double close = std::max(nearest, 1e-6 * scaleOfPoint);
  for (const DelaunayTriangle* near : {from, t.tri})
    for (const DelaunayVertex* c : near->m_corner)
      if (Sq(Point(c), point) < close * close) return false;
  // Nor is a point that lies on a vertex in 3D, within the same distance,
  // where the walk over the 3D triangles from the located one ends (a
  // triangle with a short edge is not walked from). The point goes in where
  // its parameters lie: a triangle found in 3D need not hold them. The walk
  // only guards against a duplicate: one that cannot end (a cycle over a
  // folded surface) leaves the point to go in, not the face to fail.
  if ((t.tri->m_uRefineFlags & kRefineShortEdge) == 0) {
    OrientedTriangle in3d = t;
    const double xyz[3] = {point.m_dX, point.m_dY, point.m_dZ};
    try {
      if (m_mesh.LocatePointIn3D(xyz, in3d, close) == LocOnVertex) return false;
    } catch (const QmDelaunayException&) {
    }
  }
  DelaunayVertex* v = m_mesh.NewVertex(uv[0], uv[1], point.m_dX, point.m_dY, point.m_dZ, kNoPoint);
  const int r = m_mesh.InsertVertex(v, t);
  if (r != InsertSuccess) {
    m_mesh.KillVertex(v);
    return false;
  }
  v->m_pointIndex = m_pool.AddPoint(point);
  if (turned) ++m_uiTurnedSplits;
  CountStep(false);
  FlipAround(v);
  return true;
}

void RefinementFaceRun::IndexForEncroachment(const NodeRef& ref) {
  const bool fixed = !CanSplit(ref);
  (fixed ? m_encroachment : m_fixedSegments).Remove(KeyOf(ref));
  const Chain& chain = m_chains[ref.chain];
  const ChainNode& node = chain.m_nodes[static_cast<size_t>(ref.node)];
  const DelaunayVertex* end = chain.m_nodes[static_cast<size_t>(node.m_iNext)].m_pVertex;
  // Of the segments that may not be split, those that reach a pole.
  if (fixed && !OnPole(node.m_pVertex) && !OnPole(end)) return;
  const QmgVector3d a = Point(node.m_pVertex);
  const QmgVector3d b = Point(end);
  const QmgVector3d m = (a + b) * 0.5;
  (fixed ? m_fixedSegments : m_encroachment).Insert(KeyOf(ref), m, Sq(m, a));
}

void RefinementFaceRun::Refine() {
  m_encroachment.Clear();
  m_fixedSegments.Clear();
  for (uint32_t c = 0; c < m_chains.size(); ++c)
    for (size_t i = 0; i < m_chains[c].m_nodes.size(); ++i) IndexForEncroachment(NodeRef{c, static_cast<int32_t>(i)});
  m_heap.clear();
  m_mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) { Queue(t); });
  while (!m_heap.empty()) {
    std::pop_heap(m_heap.begin(), m_heap.end());
    const Queued q = m_heap.back();
    m_heap.pop_back();
    DelaunayTriangle* t = q.t;
    if (t->m_bDead || t->m_bExterior || t->m_corner[0] != q.c[0] || t->m_corner[1] != q.c[1] ||
        t->m_corner[2] != q.c[2])
      continue;  // changed since it was queued: its new state is queued too
    QmgVector2d uv;
    QmgVector3d p;
    if (q.cls == 2) {
      // Split where it was found facing against the surface: at its
      // parameter centroid (its circumcentre says nothing of the surface
      // there).
      uv = Centroid(t);
      if (m_face.m_pSurface->Evaluate(QmgVector2d(uv.m_dX / m_mesh.stScaleU, uv.m_dY / m_mesh.stScaleV), &p) == 0 &&
          SplitUnturns(t, p * m_dScale) && InsertInterior(uv, p * m_dScale, t, false, true))
        continue;
      // Not split (the surface folds there, or the point is too close to
      // a corner): refined for its chord and angle as any other.
      Queue(t, false);
      continue;
    }
    if (IsAcceptedCorner(t, q.cls == 0)) continue;
    // A triangle on a pole's row has no 3D circumcentre: it is refined
    // at its row point (below).
    const bool row = SpansPoleRow(t);
    if (!row && SteinerPoint(t, uv, p) && InsertInterior(uv, p, t, q.cls == 0)) continue;
    // A centroid would not improve an angle: a triangle whose circumcentre
    // cannot be used is accepted as it is.
    if (q.cls == 0) continue;
    if (t->m_bDead || t->m_corner[0] != q.c[0] || t->m_corner[1] != q.c[1] || t->m_corner[2] != q.c[2]) continue;
    // The parameter centroid lies inside the triangle. With a corner at a
    // pole (and no row) it lies off the triangle's place on the surface:
    // there the projection of the 3D centroid is taken.
    uv = row ? RowPoint(t) : Centroid(t);
    const DelaunayVertex* const* c = t->m_corner;
    QmgVector2d found;
    if (!row && (Marked(c[0]) || Marked(c[1]) || Marked(c[2])) &&
        ProjectOntoSurface((Point(c[0]) + Point(c[1]) + Point(c[2])) * (1.0 / 3.0),
                           QmgVector2d(uv.m_dX / m_mesh.stScaleU, uv.m_dY / m_mesh.stScaleV), found, p)) {
      InsertInterior(QmgVector2d(m_mesh.WrapCoordinate(found.m_dX * m_mesh.stScaleU, 0),
                                 m_mesh.WrapCoordinate(found.m_dY * m_mesh.stScaleV, 1)),
                     p, t);
      continue;
    }
    if (m_face.m_pSurface->Evaluate(QmgVector2d(uv.m_dX / m_mesh.stScaleU, uv.m_dY / m_mesh.stScaleV), &p) != 0)
      continue;
    InsertInterior(uv, p * m_dScale, t);  // false: the triangle is accepted as it is
  }
}

}  // namespace qmdelaunay
