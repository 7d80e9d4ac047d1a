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
  if (!(e[0] >= min2) || !(e[1] >= min2) || !(e[2] >= min2)) {
    m.small = true;
    return m;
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
  at((uv[0][0] + uv[1][0] + uv[2][0]) / 3.0, (uv[0][1] + uv[1][1] + uv[2][1]) / 3.0, (p[0] + p[1] + p[2]) * (1.0 / 3.0));
  for (int k = 0; k < 3; ++k) {
    const DelaunayVertex* x = c[(k + 1) % 3];
    const DelaunayVertex* y = c[(k + 2) % 3];
    if (m_segments.count({x, y}) != 0 || m_segments.count({y, x}) != 0) continue;
    const double* ux = uv[(k + 1) % 3];
    const double* uy = uv[(k + 2) % 3];
    at(0.5 * (ux[0] + uy[0]), 0.5 * (ux[1] + uy[1]), (p[(k + 1) % 3] + p[(k + 2) % 3]) * 0.5);
  }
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

bool RefinementFaceRun::IsAcceptedCorner(DelaunayTriangle* t) const {
  // A skinny triangle filling a sharp corner of the boundary (the two
  // edges at its smallest angle are consecutive boundary segments) cannot
  // be improved inside the face.
  DelaunayVertex* c[3] = {t->m_corner[0], t->m_corner[1], t->m_corner[2]};
  const double e[3] = {Sq(Point(c[1]), Point(c[2])), Sq(Point(c[2]), Point(c[0])), Sq(Point(c[0]), Point(c[1]))};
  const int a = e[0] <= e[1] ? (e[0] <= e[2] ? 0 : 2) : (e[1] <= e[2] ? 1 : 2);
  auto boundary = [&](const DelaunayVertex* x, const DelaunayVertex* y) {
    return m_segments.count({x, y}) != 0 || m_segments.count({y, x}) != 0;
  };
  return boundary(c[a], c[(a + 1) % 3]) && boundary(c[a], c[(a + 2) % 3]);
}

void RefinementFaceRun::Queue(DelaunayTriangle* t) {
  if (t == nullptr || m_mesh.IsDummy(t) || t->m_bDead || t->m_bExterior) return;
  const Measure m = MeasureTriangle(t);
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
  return it != m_useCount.end() && it->second == 1;
}

bool RefinementFaceRun::SplitSegment(const NodeRef& ref, uint32_t depth, double fraction) {
  if (depth > kMaxSplitDepth) ThrowDelaunayFailure();
  Chain& chain = m_chains[ref.chain];
  const ChainNode node = chain.m_nodes[static_cast<size_t>(ref.node)];
  DelaunayVertex* a = node.m_pVertex;
  DelaunayVertex* b = chain.m_nodes[static_cast<size_t>(node.m_iNext)].m_pVertex;
  if (!(Sq(Point(a), Point(b)) >= m_dMinLength * m_dMinLength)) return false;
  OrientedTriangle edge;
  if (!FindEdge(a, b, edge) || DelaunayMesh::SegmentOf(edge) == nullptr) return false;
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
  const int32_t added = static_cast<int32_t>(chain.m_nodes.size());
  chain.m_nodes.push_back({v, node.m_pUse, node.m_iNext, true});
  chain.m_nodes[static_cast<size_t>(ref.node)].m_iNext = added;
  m_segments.erase({a, b});
  m_segments[{a, v}] = ref;
  m_segments[{v, b}] = NodeRef{ref.chain, added};
  IndexForEncroachment(ref);
  IndexForEncroachment(NodeRef{ref.chain, added});
  CountStep(true);
  FlipAround(v);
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

bool RefinementFaceRun::InsertInterior(const QmgVector2d& scaledUV, const QmgVector3d& point,
                                       DelaunayTriangle* from) {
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
    for (const NodeRef& ref : encroached) split = SplitSegment(ref, 0) || split;
    if (split) {
      if (!from->m_bDead && from->m_corner[0] == corners[0] && from->m_corner[1] == corners[1] &&
          from->m_corner[2] == corners[2])
        Queue(from);
      return true;
    }
  }
  if (outside) return false;
  // A point that would fall on a corner once stored as floats would give
  // a zero-length edge: the triangle is left as it is.
  const double scaleOfPoint = std::max({std::fabs(point.m_dX), std::fabs(point.m_dY), std::fabs(point.m_dZ)});
  const double close = std::max(m_dMinLength, 1e-6 * scaleOfPoint);
  for (const DelaunayTriangle* near : {from, t.tri})
    for (const DelaunayVertex* c : near->m_corner)
      if (Sq(Point(c), point) < close * close) return false;
  DelaunayVertex* v = m_mesh.NewVertex(uv[0], uv[1], point.m_dX, point.m_dY, point.m_dZ, kNoPoint);
  const int r = m_mesh.InsertVertex(v, t);
  if (r != InsertSuccess) {
    m_mesh.KillVertex(v);
    return false;
  }
  v->m_pointIndex = m_pool.AddPoint(point);
  CountStep(false);
  FlipAround(v);
  return true;
}

void RefinementFaceRun::IndexForEncroachment(const NodeRef& ref) {
  if (!CanSplit(ref)) {
    m_encroachment.Remove(KeyOf(ref));
    return;
  }
  const Chain& chain = m_chains[ref.chain];
  const ChainNode& node = chain.m_nodes[static_cast<size_t>(ref.node)];
  const QmgVector3d a = Point(node.m_pVertex);
  const QmgVector3d b = Point(chain.m_nodes[static_cast<size_t>(node.m_iNext)].m_pVertex);
  const QmgVector3d m = (a + b) * 0.5;
  m_encroachment.Insert(KeyOf(ref), m, Sq(m, a));
}

void RefinementFaceRun::Refine() {
  m_encroachment.Clear();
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
    if (IsAcceptedCorner(t)) continue;
    QmgVector2d uv;
    QmgVector3d p;
    if (SteinerPoint(t, uv, p) && InsertInterior(uv, p, t)) continue;
    // A centroid would not improve an angle: a triangle whose circumcentre
    // cannot be used is accepted as it is.
    if (q.cls == 0) continue;
    if (t->m_bDead || t->m_corner[0] != q.c[0] || t->m_corner[1] != q.c[1] || t->m_corner[2] != q.c[2]) continue;
    // The parameter centroid lies inside the triangle.
    uv = Centroid(t);
    if (m_face.m_pSurface->Evaluate(QmgVector2d(uv.m_dX / m_mesh.stScaleU, uv.m_dY / m_mesh.stScaleV), &p) != 0)
      continue;
    InsertInterior(uv, p * m_dScale, t);  // false: the triangle is accepted as it is
  }
}

}  // namespace qmdelaunay
