#include "tessellation/QmRefinementMesh.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCurvePointResult.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmFaceTriangleCorners.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmRefinementContext.h"
#include "tessellation/QmRefinementStandardFace.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/QmTessDeviation.h"
#include "tessellation/delaunay2/RefinementFaceRun.h"
#include "tessellation/tessproject/QmCurveSideMatch.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"

namespace {

constexpr const char16_t* kSource = u"tessellation/refinementmeshi";

constexpr QmKGeomUnitTrace<uint32_t> Traced{kSource};

// One point of the edge being discretised, in a list in edge order.
struct Node {
  double t = 0.0;
  uint32_t pool = 0;
  QmgVector3d point;
  int32_t next = -1;
  int32_t previous = -1;
};

// One face: its record for the triangulation and its result.
struct FaceRecord {
  const QmFace* face = nullptr;
  QmShell* shell = nullptr;
  uint32_t indexInShell = 0;
  qmdelaunay::RefinementFaceInput input;
  QmCstPtr<QmSolidFaceTessData> result;
  qmrefinement::QmStandardFaceBoundary handedBack;  // by the last fallback's re-triangulation
  // False for a face that cannot be meshed at all (no surface, boundary
  // points not placed on it): it keeps its place with an empty record.
  bool placeable = true;
  // The face's mesh strays farther from its surface than the chord height.
  bool beyondChord = false;
};

}  // namespace

struct QmRefinementMeshImpl {
  QmCstPtr<QmBrepData> body;
  QmCstPtr<QmNormalizedPoolOfPoints> pool;
  uint32_t arenaBytes = 0;
  double squaredChord = 0.0;
  double maxAngle = 0.0;
  double cosMaxAngle = 1.0;
  double secondAngle = 0.0;
  double scale = 1.0;
  std::unordered_map<const QmEdge*, qmdelaunay::RefinementEdgeTessellation> edges;
  std::vector<FaceRecord> faces;
  uint32_t fallbacks = 0;
  std::vector<const QmFace*> forcedStandard;
  std::vector<const QmFace*> withoutBoundaryPoints;  // forced faces meshed from their own edge points
  std::unordered_map<const QmVertex*, uint32_t> vertices;
  QmRefinementBoundaryPointMap boundaryPoints;  // of the face in the standard tessellator

  // The edge being discretised.
  std::vector<Node> nodes;
  const QmEdge* edge = nullptr;
  const QmCoEdge* coEdge = nullptr;
  const QmgSurface* surface = nullptr;
  bool boundReached = false;

  // The point at normalised t (0 at the start vertex, 1 at the end): on the
  // 3D curve, else on the face's surface through the co-edge's UV curve.
  bool Evaluate(double t, QmgVector3d& out) const {
    if (!std::isfinite(t)) return false;
    if (const QmgCurve* curve = edge->GetCurve()) {
      const QmgInterval range = edge->GetInterval();
      if (range.IsEmpty()) return false;
      if (curve->Evaluate((1.0 - t) * range.m_dMin + t * range.m_dMax, 0.0, 0, &out) != 0) return false;
      out = out * scale;
      return true;
    }
    const QmgCurve* uv = coEdge != nullptr ? coEdge->GetUVCurve() : nullptr;
    if (uv == nullptr || surface == nullptr || coEdge->GetOrientation() == 2 || coEdge->GetUVOrientation() == 2)
      return false;
    // Along the edge whatever the co-edge's sense.
    double s = t;
    if (coEdge->GetOrientation() == 0) s = 1.0 - s;
    if (coEdge->GetUVOrientation() == 0) s = 1.0 - s;
    const QmgInterval range = uv->GetInterval();
    QmgVector3d p;
    if (range.IsEmpty() || uv->Evaluate((1.0 - s) * range.m_dMin + s * range.m_dMax, 0.0, 0, &p) != 0) return false;
    if (surface->Evaluate(QmgVector2d(p.m_dX, p.m_dY), &out) != 0) return false;
    out = out * scale;
    return true;
  }

  // The pool point of an end vertex (shared between edges), or of the
  // evaluated end when the edge has no vertex there.
  bool EndPoint(bool start, Node& node) {
    const QmVertex* vertex = start ? edge->GetStartVertex() : edge->GetEndVertex();
    node.t = start ? 0.0 : 1.0;
    if (vertex != nullptr) {
      QmgVector3d p;
      vertex->GetPoint(p);
      node.point = p * scale;
      const auto found = vertices.find(vertex);
      if (found != vertices.end()) {
        node.pool = found->second;
      } else {
        node.pool = pool->AddPoint(node.point);
        vertices.emplace(vertex, node.pool);
      }
      return true;
    }
    if (!Evaluate(node.t, node.point)) return false;
    node.pool = pool->AddPoint(node.point);
    return true;
  }

  // A new node between a and b (linked in), or -1 at the node bound.
  int32_t Insert(int32_t a, int32_t b, double t, const QmgVector3d& p) {
    if (nodes.size() >= QmRefinementMesh::kMaxNodesPerEdge) {
      boundReached = true;
      Traced(200, __LINE__);
      return -1;
    }
    Node n;
    n.t = t;
    n.point = p;
    n.pool = pool->AddPoint(p);
    n.previous = a;
    n.next = b;
    nodes.push_back(n);
    const int32_t k = static_cast<int32_t>(nodes.size() - 1);
    nodes[static_cast<size_t>(a)].next = k;
    nodes[static_cast<size_t>(b)].previous = k;
    return k;
  }

  // Bisects the segment a b while the midpoint lies at the chord height or
  // farther from the chord (for a segment whose ends meet, as on a closed
  // edge, from the end point).
  void RefineByChord(int32_t a, int32_t b, uint32_t depth) {
    if (depth >= QmRefinementMesh::kMaxBisectionDepth) {
      boundReached = true;
      return;
    }
    const Node na = nodes[static_cast<size_t>(a)], nb = nodes[static_cast<size_t>(b)];
    const double tm = 0.5 * (na.t + nb.t);
    QmgVector3d p;
    if (!Evaluate(tm, p)) return;
    const QmgVector3d ab = nb.point - na.point, bp = nb.point - p;
    const double l2 = ab.SquaredLength();
    const double d2 = l2 > 1e-300 ? bp.SquaredLength() - bp.Dot(ab) * bp.Dot(ab) / l2 : (p - na.point).SquaredLength();
    if (!(d2 >= squaredChord)) return;
    const int32_t m = Insert(a, b, tm, p);
    if (m < 0) return;
    RefineByChord(a, m, depth + 1);
    RefineByChord(m, b, depth + 1);
  }

  // Bisects the longer neighbouring segment of every point whose turning
  // angle is not below the maximum angle, testing the point again.
  void RefineByAngle() {
    // On a closed edge the end point is also its start: the turn there runs
    // from the last segment into the first.
    if (nodes.size() >= 3 && nodes[0].pool == nodes[1].pool) {
      for (uint32_t tries = 0; !boundReached; ++tries) {
        if (tries == QmRefinementMesh::kMaxBisectionDepth) {
          boundReached = true;
          break;
        }
        const Node& prev = nodes[static_cast<size_t>(nodes[1].previous)];
        const Node& next = nodes[static_cast<size_t>(nodes[0].next)];
        const QmgVector3d u = nodes[1].point - prev.point, v = next.point - nodes[0].point;
        const double lu = std::sqrt(u.SquaredLength()), lv = std::sqrt(v.SquaredLength());
        if (!(lu > 0.0) || !(lv > 0.0) || u.Dot(v) / (lu * lv) > cosMaxAngle) break;
        const bool towardsNext = lu <= lv;
        const int32_t a = towardsNext ? 0 : nodes[1].previous;
        const int32_t b = towardsNext ? nodes[0].next : 1;
        const double tm = 0.5 * (nodes[static_cast<size_t>(a)].t + nodes[static_cast<size_t>(b)].t);
        QmgVector3d p;
        if (!Evaluate(tm, p) || Insert(a, b, tm, p) < 0) break;
      }
    }
    for (size_t i = 2; i < nodes.size(); ++i) {
      for (uint32_t tries = 0; !boundReached; ++tries) {
        if (tries == QmRefinementMesh::kMaxBisectionDepth) {
          boundReached = true;
          break;
        }
        const Node& n = nodes[i];
        if (n.previous < 0 || n.next < 0) break;
        const Node& prev = nodes[static_cast<size_t>(n.previous)];
        const Node& next = nodes[static_cast<size_t>(n.next)];
        const QmgVector3d u = n.point - prev.point, v = next.point - n.point;
        const double lu = std::sqrt(u.SquaredLength()), lv = std::sqrt(v.SquaredLength());
        if (!(lu > 0.0) || !(lv > 0.0)) break;
        if (u.Dot(v) / (lu * lv) > cosMaxAngle) break;
        const bool towardsNext = lu <= lv;
        const int32_t a = towardsNext ? static_cast<int32_t>(i) : n.previous;
        const int32_t b = towardsNext ? n.next : static_cast<int32_t>(i);
        const double tm = 0.5 * (nodes[static_cast<size_t>(a)].t + nodes[static_cast<size_t>(b)].t);
        QmgVector3d p;
        if (!Evaluate(tm, p) || Insert(a, b, tm, p) < 0) break;
      }
    }
  }

  uint32_t DiscretiseEdge(const QmCoEdge& through, const QmgSurface* onSurface) {
    edge = through.GetEdge();
    coEdge = &through;
    surface = onSurface;
    boundReached = false;
    nodes.clear();
    nodes.reserve(64);
    Node head, tail;
    if (!EndPoint(true, head)) return Traced(200, __LINE__);
    if (!EndPoint(false, tail)) return Traced(200, __LINE__);
    head.next = 1, tail.previous = 0;
    nodes.push_back(head);
    nodes.push_back(tail);
    RefineByChord(0, 1, 0);
    // A closed edge left as its vertex twice gets its middle, so that its
    // turns can be measured.
    if (nodes.size() == 2 && nodes[0].pool == nodes[1].pool) {
      QmgVector3d p;
      if (Evaluate(0.5, p)) Insert(0, 1, 0.5, p);
    }
    RefineByAngle();
    qmdelaunay::RefinementEdgeTessellation& line = edges[edge];
    line = qmdelaunay::RefinementEdgeTessellation();
    for (int32_t k = 0; k >= 0; k = nodes[static_cast<size_t>(k)].next) {
      line.m_points.push_back(nodes[static_cast<size_t>(k)].pool);
      line.m_t.push_back(nodes[static_cast<size_t>(k)].t);
      if (line.m_points.size() > nodes.size()) break;  // a broken chain cannot loop
    }
    line.m_pCurve = edge->GetCurve();
    if (line.m_pCurve != nullptr) {
      const QmgInterval range = edge->GetInterval();
      line.m_dCurveStart = range.m_dMin;
      line.m_dCurveEnd = range.m_dMax;
    }
    return boundReached ? Traced(0xFFFFFFFFu, __LINE__) : 0u;
  }
};

QmRefinementMesh::QmRefinementMesh(uint32_t arenaBytes) : m_pImpl(new QmRefinementMeshImpl()) {
  m_pImpl->arenaBytes = arenaBytes;
}

QmRefinementMesh::~QmRefinementMesh() = default;

uint32_t QmRefinementMesh::Prepare(QmBrepData* body, QmNormalizedPoolOfPoints* pool, double chordHeight,
                                   double maxAngle, double secondAngle, const QmGraphicParameters&) {
  QmRefinementMeshImpl& m = *m_pImpl;
  m.faces.clear();
  m.edges.clear();
  m.vertices.clear();
  m.fallbacks = 0;
  m.body = body;
  m.pool = pool;
  if (body == nullptr || pool == nullptr) return Traced(200, __LINE__);
  m.squaredChord = chordHeight * chordHeight;
  m.maxAngle = maxAngle;
  m.cosMaxAngle = std::cos(maxAngle);
  m.secondAngle = secondAngle;
  m.scale = body->GetScale();
  return 0;
}

uint32_t QmRefinementMesh::TessellateEdges() {
  QmRefinementMeshImpl& m = *m_pImpl;
  if (!m.body || !m.pool) return Traced(200, __LINE__);
  uint32_t status = 0;
  QmBrepData& body = *m.body;
  for (uint32_t c = 0; c < body.GetNumberOfConnexes(); ++c) {
    const QmConnex* connex = body.GetConnexArray().m_pData[c].Get();
    for (uint32_t s = 0; connex != nullptr && s < connex->GetNumberOfShells(); ++s) {
      const QmShell* shell = connex->GetShell(s);
      for (uint32_t f = 0; shell != nullptr && f < shell->GetNumberOfFaces(); ++f) {
        if (shell->GetFaceOrientation(f) == 2) return Traced(200, __LINE__);
        const QmFace* face = shell->GetFace(f);
        for (uint32_t l = 0; face != nullptr && l < face->GetNumberOfLoops(); ++l) {
          const QmLoop* loop = face->GetLoop(l);
          if (loop == nullptr) continue;
          if (loop->GetOrientation() == 2) return Traced(200, __LINE__);
          for (uint32_t e = 0; e < loop->GetCoEdgeCount(); ++e) {
            const QmCoEdge* coEdge = loop->GetCoEdge(e);
            if (coEdge == nullptr || coEdge->GetEdge() == nullptr || m.edges.count(coEdge->GetEdge()) != 0) continue;
            const uint32_t one = m.DiscretiseEdge(*coEdge, face->GetSurface());
            if (one == 200) return one;
            if (one != 0) status = one;
          }
        }
      }
    }
  }
  return status;
}

const std::vector<uint32_t>* QmRefinementMesh::GetEdgePolyline(const QmEdge* edge) const {
  const auto found = m_pImpl->edges.find(edge);
  return found != m_pImpl->edges.end() ? &found->second.m_points : nullptr;
}

const qmdelaunay::RefinementEdgeTessellation* QmRefinementMesh::GetEdgeTessellation(const QmEdge* edge) const {
  const auto found = m_pImpl->edges.find(edge);
  return found != m_pImpl->edges.end() ? &found->second : nullptr;
}


namespace {

// The parameters of one co-edge's side of its edge's polyline: the UV
// curve at the point's edge parameter, when its surface point agrees with
// the polyline's point; otherwise the point projected onto the surface
// from there (or from the previous point's parameters). false when a point
// cannot be placed.
bool ComputeSide(const QmCoEdge& coEdge, const QmgSurface& surface, double scale, double match,
                 qmdelaunay::RefinementEdgeTessellation& line, QmNormalizedPoolOfPoints& pool, QmgVector2d& previous) {
  qmdelaunay::RefinementEdgeTessellation::Side& side = line.AddSide(&coEdge, &surface);
  const QmgCurve* uvCurve = coEdge.GetUVCurve();
  const bool usable = uvCurve != nullptr && coEdge.GetOrientation() != 2 && coEdge.GetUVOrientation() != 2;
  const size_t n = line.m_points.size();
  const bool forward = coEdge.GetOrientation() == 1;
  // An edge curve on this face's surface and the neighbour's carries the
  // parameters of its points on both: they are taken as they stand.
  const int carried = line.m_pCurve != nullptr ? MatchCurveSide(coEdge, surface) : -1;
  for (size_t j = 0; j < n; ++j) {
    const size_t i = forward ? j : n - 1 - j;
    if (std::isfinite(side.m_uv[i].m_dX) && std::isfinite(side.m_uv[i].m_dY)) {
      previous = side.m_uv[i];
      continue;
    }
    if (carried >= 0 && i < line.m_t.size() && std::isfinite(line.m_t[i])) {
      const double t = line.m_t[i];
      QmgVector2d uv;
      if (CurveSideParameters(*line.m_pCurve, (1.0 - t) * line.m_dCurveStart + t * line.m_dCurveEnd, carried, uv) ==
          0) {
        side.m_uv[i] = previous = uv;
        continue;
      }
    }
    const float* f = pool.GetPointData(line.m_points[i]);
    const QmgVector3d point(f[0], f[1], f[2]);
    QmgVector2d guess = previous;
    bool placed = false;
    if (usable && i < line.m_t.size() && std::isfinite(line.m_t[i])) {
      double s = line.m_t[i];
      if (coEdge.GetOrientation() == 0) s = 1.0 - s;
      if (coEdge.GetUVOrientation() == 0) s = 1.0 - s;
      const QmgInterval range = uvCurve->GetInterval();
      QmgVector3d p, on;
      if (!range.IsEmpty() && uvCurve->Evaluate((1.0 - s) * range.m_dMin + s * range.m_dMax, 0.0, 0, &p) == 0) {
        guess = QmgVector2d(p.m_dX, p.m_dY);
        if (surface.Evaluate(guess, &on) == 0 && (on * scale - point).SquaredLength() <= match * match) {
          side.m_uv[i] = guess;
          placed = true;
        }
      }
    }
    if (!placed) {
      const QmgVector3d model = point * (1.0 / scale);
      const double precision = 1e-9;
      QmgSurfacePointResult result;
      uint8_t found = 0;
      if (!std::isfinite(guess.m_dX) || !std::isfinite(guess.m_dY) ||
          surface.ProjectPointLocal(nullptr, model, guess, &precision, 0, 0, &found, &result) != 0 || !found) {
        QmgArray<QmgSurfacePointResult> all;
        if (surface.ProjectPoint(model, true, nullptr, &precision, 0, &all) != 0 || all.Count() == 0) return false;
        result = all[0];
      }
      side.m_uv[i] = QmgVector2d(result.m_dU, result.m_dV);
    }
    previous = side.m_uv[i];
  }
  return true;
}

// The face's loops on its tessellation: one stripe per co-edge with the
// polyline's points and this side's parameters in the co-edge's direction.
void AddLoops(FaceRecord& record) {
  QmSolidFaceTessData& tess = *record.result;
  for (const auto& loop : record.input.m_loops) {
    QmCstPtr<QmArrayOfStripes> stripes(new QmArrayOfStripes());
    for (const qmdelaunay::RefinementCoEdgeUse& use : loop) {
      const qmdelaunay::RefinementEdgeTessellation& line = *use.m_pEdge;
      const qmdelaunay::RefinementEdgeTessellation::Side* side =
          const_cast<qmdelaunay::RefinementEdgeTessellation&>(line).FindSide(use.m_pKey);
      QmCstPtr<QmStripe> stripe(new QmStripe());
      const size_t n = line.m_points.size();
      for (size_t j = 0; j < n; ++j) {
        const size_t i = use.m_bForward ? j : n - 1 - j;
        stripe->m_aIndexes.Append(static_cast<int>(line.m_points[i]));
        const QmgVector2d uv = side != nullptr && i < side->m_uv.size() ? side->m_uv[i] : QmgVector2d(0.0, 0.0);
        stripe->m_aParameters.Append(uv.m_dX);
        stripe->m_aParameters.Append(uv.m_dY);
      }
      stripe->m_uiLength = static_cast<uint32_t>(n);
      stripes->Add(stripe.Get());
    }
    tess.AddLoop(stripes.Get());
    tess.m_aLoopFlags.Append(1);
  }
}

// The parameter of the point on the curve within the range: the local
// projection from the hint, else the nearest foot; the hint when neither
// gives one.
double CurveParameter(const QmgCurve& curve, const QmgInterval& range, const QmgVector3d& point, double hint) {
  const double tolerance = 5e-9;
  bool converged = false;
  double t = hint;
  if (curve.ProjectPointLocal(point, hint, &range, &tolerance, &converged, &t) == 0 && converged && std::isfinite(t))
    return t;
  QmgArray<QmgCurvePointResult> feet;
  if (curve.ProjectPoint(&range, point, true, nullptr, &tolerance, 0, &feet) == 0 && feet.Count() > 0 &&
      std::isfinite(feet[0].m_dParameter))
    return feet[0].m_dParameter;
  return hint;
}

// One array per co-edge of the face, in loop order: the polyline's points
// in the co-edge's direction, in model units, with this side's parameters
// and the curve parameter (ends: the ends of the co-edge's UV curve, or of
// the edge, interior points projected onto that curve).
uint32_t FillBoundaryPoints(const FaceRecord& record, QmNormalizedPoolOfPoints& pool, double scale,
                            QmRefinementBoundaryPointMap& map) {
  map.clear();
  for (const auto& loop : record.input.m_loops)
    for (const qmdelaunay::RefinementCoEdgeUse& use : loop) {
      const auto* coEdge = static_cast<const QmCoEdge*>(use.m_pKey);
      const QmEdge* edge = coEdge != nullptr ? coEdge->GetEdge() : nullptr;
      if (use.m_pEdge == nullptr || edge == nullptr) return Traced(200, __LINE__);
      qmdelaunay::RefinementEdgeTessellation& line = *use.m_pEdge;
      const qmdelaunay::RefinementEdgeTessellation::Side* side = line.FindSide(use.m_pKey);
      const QmgCurve* uvCurve = coEdge->GetUVCurve();
      const QmgCurve* curve = edge->GetCurve();
      const QmgInterval range = uvCurve != nullptr ? uvCurve->GetInterval() : edge->GetInterval();
      double first = range.m_dMin, last = range.m_dMax;
      if (curve == nullptr) {
        if (coEdge->GetOrientation() == 0) std::swap(first, last);
        if (coEdge->GetUVOrientation() == 0) std::swap(first, last);
      }
      const size_t n = line.m_points.size();
      std::vector<QmRefinementBoundaryPoint> points(n);
      for (size_t j = 0; j < n; ++j) {
        const size_t i = use.m_bForward ? j : n - 1 - j;
        QmRefinementBoundaryPoint& point = points[j];
        const float* f = pool.GetPointData(line.m_points[i]);
        point.m_oPoint = QmgVector3d(f[0], f[1], f[2]) * (1.0 / scale);
        if (side != nullptr && i < side->m_uv.size()) point.m_oUV = side->m_uv[i];
        if (j == 0) point.m_dT = first;
        else if (j + 1 == n) point.m_dT = last;
        else if (uvCurve != nullptr)
          point.m_dT = CurveParameter(*uvCurve, range, QmgVector3d(point.m_oUV.m_dX, point.m_oUV.m_dY, 0.0),
                                      points[j - 1].m_dT);
        else if (curve != nullptr)
          point.m_dT = CurveParameter(*curve, range, point.m_oPoint, points[j - 1].m_dT);
        else
          point.m_dT = first + (last - first) * static_cast<double>(j) / static_cast<double>(n - 1);
      }
      map[edge].push_back(QmRefinementCoEdgeBoundary{coEdge, std::move(points)});
    }
  return 0;
}

}  // namespace

uint32_t QmRefinementMesh::GetBoundaryPoints(const QmFace* face, QmRefinementBoundaryPointMap& map) const {
  map.clear();
  const QmRefinementMeshImpl& m = *m_pImpl;
  if (!m.pool) return Traced(200, __LINE__);
  for (const FaceRecord& record : m.faces)
    if (record.face == face) return FillBoundaryPoints(record, *m.pool, record.input.m_dScale, map);
  return Traced(200, __LINE__);
}

namespace {

// The surface's poles at the corners (u min, v min) and (u max, v max) of
// its domain: each gives the corner and the points at one and two thirds
// of the row through it (the side of the domain that collapses there).
void AddSingularPoints(const QmgSurface& surface, qmdelaunay::RefinementFaceInput& input) {
  input.m_iSingularCount = 0;
  const QmgDomain d = surface.GetDomain();
  const double lo[2] = {d.m_min.m_dX, d.m_min.m_dY}, hi[2] = {d.m_max.m_dX, d.m_max.m_dY};
  for (int i = 0; i < 2; ++i)
    if (!std::isfinite(lo[i]) || !std::isfinite(hi[i]) || !(lo[i] < hi[i]) ||
        std::fabs(lo[i]) >= 0.999 * kQmgUnboundedParameter || std::fabs(hi[i]) >= 0.999 * kQmgUnboundedParameter)
      return;
  for (int end = 0; end < 2; ++end) {
    const QmgVector2d corner = end == 0 ? QmgVector2d(lo[0], lo[1]) : QmgVector2d(hi[0], hi[1]);
    if (!surface.IsSingularPoint(corner, 5e-9)) continue;
    // The row is the side through the corner whose points stay at the
    // corner's point.
    QmgVector3d c, alongV, alongU;
    if (surface.Evaluate(corner, &c) != 0 ||
        surface.Evaluate(QmgVector2d(corner.m_dX, 0.5 * (lo[1] + hi[1])), &alongV) != 0 ||
        surface.Evaluate(QmgVector2d(0.5 * (lo[0] + hi[0]), corner.m_dY), &alongU) != 0)
      continue;
    const bool uFixed = (alongV - c).SquaredLength() <= (alongU - c).SquaredLength();
    QmgVector2d* out = input.m_aSingularUV + input.m_iSingularCount;
    out[0] = corner;
    if (uFixed) {
      out[1] = QmgVector2d(corner.m_dX, 2.0 / 3.0 * lo[1] + 1.0 / 3.0 * hi[1]);
      out[2] = QmgVector2d(corner.m_dX, 1.0 / 3.0 * lo[1] + 2.0 / 3.0 * hi[1]);
    } else {
      out[1] = QmgVector2d(2.0 / 3.0 * lo[0] + 1.0 / 3.0 * hi[0], corner.m_dY);
      out[2] = QmgVector2d(1.0 / 3.0 * lo[0] + 2.0 / 3.0 * hi[0], corner.m_dY);
    }
    input.m_iSingularCount += 3;
  }
}

}  // namespace

uint32_t QmRefinementMesh::PrepareFaces() {
  QmRefinementMeshImpl& m = *m_pImpl;
  m.faces.clear();
  if (!m.body || !m.pool) return Traced(200, __LINE__);
  QmBrepData& body = *m.body;
  const double tolerance = body.GetTolerance() > 0.0 ? body.GetTolerance() : 1e-6;
  const double scale = m.scale > 0.0 && std::isfinite(m.scale) ? m.scale : 1.0;
  const double chord = std::sqrt(m.squaredChord);
  const double match = 10.0 * tolerance * scale + (std::isfinite(chord) ? chord : 0.0);
  uint32_t status = 0;
  for (uint32_t c = 0; c < body.GetNumberOfConnexes(); ++c) {
    const QmConnex* connex = body.GetConnexArray().m_pData[c].Get();
    for (uint32_t s = 0; connex != nullptr && s < connex->GetNumberOfShells(); ++s) {
      const QmShell* shell = connex->GetShell(s);
      for (uint32_t f = 0; shell != nullptr && f < shell->GetNumberOfFaces(); ++f) {
        const uint8_t orientation = shell->GetFaceOrientation(f);
        if (orientation == 2) return Traced(200, __LINE__);
        const QmFace* face = shell->GetFace(f);
        FaceRecord record;
        record.face = face;
        record.shell = const_cast<QmShell*>(shell);
        record.indexInShell = f;
        if (face == nullptr || face->GetSurface() == nullptr) {
          // Nothing to mesh it on: the face keeps its place, without triangles.
          record.placeable = false;
          status = Traced(20, __LINE__);
          m.faces.push_back(std::move(record));
          continue;
        }
        record.input.m_pSurface = face->GetSurface();
        record.input.m_dTolerance = tolerance;
        record.input.m_dScale = scale;
        record.input.m_bSameSense = orientation == 1;
        AddSingularPoints(*face->GetSurface(), record.input);
        bool placed = true;
        for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
          const QmLoop* loop = face->GetLoop(l);
          if (loop == nullptr) continue;
          if (loop->GetOrientation() == 2) return Traced(200, __LINE__);
          if (loop->IsVertexLoop()) continue;
          std::vector<qmdelaunay::RefinementCoEdgeUse> uses;
          QmgVector2d previous(std::nan(""), std::nan(""));
          for (uint32_t e = 0; e < loop->GetCoEdgeCount(); ++e) {
            const QmCoEdge* coEdge = loop->GetCoEdge(e);
            if (coEdge == nullptr) continue;
            const auto found = m.edges.find(coEdge->GetEdge());
            if (found == m.edges.end()) return Traced(200, __LINE__);
            if (placed && !ComputeSide(*coEdge, *face->GetSurface(), scale, match, found->second, *m.pool, previous))
              placed = false;
            const QmgCurve* uvCurve = coEdge->GetUVCurve();
            if (uvCurve != nullptr && uvCurve->GetDimension() != 2) uvCurve = nullptr;
            uses.push_back({&found->second, coEdge, coEdge->GetOrientation() == 1, uvCurve});
          }
          if (!uses.empty()) record.input.m_loops.push_back(std::move(uses));
        }
        if (!placed) {
          record.placeable = false;
          status = Traced(20, __LINE__);
        }
        m.faces.push_back(std::move(record));
      }
    }
  }
  return status;
}

namespace {

// Whether the face's tessellation has a triangle whose every corner lies
// farther than the length (pool units) from the line of its other two.
bool HasProperTriangle(const FaceRecord& record, QmNormalizedPoolOfPoints& pool, double length) {
  if (!record.result) return false;
  const QmSolidFaceTessData& tess = *record.result;
  for (uint32_t t = 0; t < tess.m_aTriangles.GetCount(); ++t) {
    QmgVector3d p[3];
    for (int i = 0; i < 3; ++i) {
      const float* f = pool.GetPointData(tess.m_aTriangles[t].m_aVertices[i].m_uiPoint);
      p[i] = QmgVector3d(f[0], f[1], f[2]);
    }
    // Twice the area over the longest side: the smallest height.
    const double twiceArea = std::sqrt((p[1] - p[0]).Cross(p[2] - p[0]).SquaredLength());
    const double longest = std::sqrt(std::max({(p[1] - p[0]).SquaredLength(), (p[2] - p[1]).SquaredLength(),
                                                (p[0] - p[2]).SquaredLength()}));
    if (longest > 0.0 && twiceArea > length * longest) return true;
  }
  return false;
}

// Whether the face mesh strays farther from the surface than the chord
// height (pool units), measured on at most about a thousand of its
// triangles spread over it. The pool's floats allow for their rounding: a
// few units of the last place of the largest coordinate.
bool StraysBeyondChord(QmSolidFaceTessData& tess, const QmgSurface& surface, double scale, double chord) {
  if (!(chord > 0.0) || !std::isfinite(chord)) return false;
  const size_t triangles = CollectFaceTriangleCorners(tess).size();
  const uint32_t stride = static_cast<uint32_t>(std::max<size_t>(1, triangles / 1000));
  QmTessDeviation deviation;
  if (QmMeasureTessDeviation(tess, surface, scale, deviation, stride) != 0) return false;
  QmgBox box;
  tess.ComputeBoundingBox(box, nullptr);
  double magnitude = 0.0;
  if (box.IsValid())
    for (const QmgVector3d& corner : {box.m_min, box.m_max})
      magnitude = std::max({magnitude, std::fabs(corner.m_dX), std::fabs(corner.m_dY), std::fabs(corner.m_dZ)});
  constexpr double kFloatRounding = 4.0 / 16777216.0;
  return deviation.m_dLargest > 1.01 * chord + kFloatRounding * magnitude;
}

}  // namespace

uint32_t QmRefinementMesh::TessellateFaces(QmArrayOfTessData& faces, void*) {
  QmRefinementMeshImpl& m = *m_pImpl;
  if (!m.pool) return Traced(200, __LINE__);
  QmNormalizedPoolOfPoints& pool = *m.pool;
  uint32_t status = 0;
  // A face that cannot be refined gets the standard tessellator's mesh,
  // stitched to its edge polylines; when that gives nothing either, the
  // triangulation of its boundary alone.
  const double scale = m.scale > 0.0 && std::isfinite(m.scale) ? m.scale : 1.0;
  const double chord = std::sqrt(m.squaredChord) / scale;
  const double angleDegrees = m.maxAngle * 180.0 / 3.141592653589793;
  // A run that answers success without a single triangle has not meshed
  // the face (a cap whose loop winds once round the surface gives that):
  // it is taken as a failure, so the standard mesh is tried.
  auto meshed = [](const FaceRecord& record) {
    return record.result && record.result->m_aTriangles.GetCount() > 0;
  };
  auto triangulate = [&](FaceRecord& record, bool split) {
    qmdelaunay::RefinementFaceInput input = record.input;
    input.m_bSplitBoundary = split;
    const bool forced =
        std::find(m.forcedStandard.begin(), m.forcedStandard.end(), record.face) != m.forcedStandard.end();
    if (!forced &&
        qmdelaunay::TriangulateRefinementFace(input, pool, m.squaredChord, m.secondAngle, &record.result) == 0 &&
        meshed(record))
      return true;
    ++m.fallbacks;
    if (m.body && record.shell != nullptr) {
      // First with the face's boundary points published to the standard
      // tessellator; when that gives no triangle, once more without them.
      const bool own = std::find(m.withoutBoundaryPoints.begin(), m.withoutBoundaryPoints.end(), record.face) !=
                       m.withoutBoundaryPoints.end();
      const bool filled = !own && FillBoundaryPoints(record, pool, scale, m.boundaryPoints) == 0;
      // Met again (its edges grown since), the face is meshed anew, not
      // left with the mesh that misses the new points.
      record.result = QmCstPtr<QmSolidFaceTessData>();
      for (int attempt = filled ? 0 : 1; attempt < 2 && !record.result; ++attempt) {
        const QmRefinementBoundaryScope published(attempt == 0 ? &m.boundaryPoints : nullptr);
        record.result = qmrefinement::StandardFaceMesh(*m.body, *record.shell, record.indexInShell, input, pool,
                                                       chord, angleDegrees, &m.edges, &record.handedBack);
      }
      m.boundaryPoints.clear();
      if (record.result) {
        // The standard tessellator has bounds of its own: its mesh is
        // measured (a spread sample of its triangles) and a face that
        // strays beyond the chord height is reported.
        record.beyondChord = StraysBeyondChord(*record.result, *record.input.m_pSurface, scale, std::sqrt(m.squaredChord));
        return true;
      }
    }
    input.m_bRefine = false;
    input.m_bSplitBoundary = false;
    // The last resort: the boundary triangulation alone. Its triangles are
    // kept (the face keeps its loops on the shared edges), but when none of
    // them is a proper triangle (a request whose edges collapse to their
    // end points, no finite chord height, leaves only degenerate ones) the
    // face has not been meshed: that is a failure the caller sees.
    return qmdelaunay::TriangulateRefinementFace(input, pool, m.squaredChord, m.secondAngle, &record.result) == 0 &&
           HasProperTriangle(record, pool, input.m_dTolerance * input.m_dScale);
  };
  for (size_t i = 0; i < m.faces.size(); ++i) {
    m.faces[i].input.m_uiRun = static_cast<uint32_t>(i + 1);
    if (!m.faces[i].placeable) {
      status = Traced(0xFFFFFFFFu, __LINE__);
      continue;
    }
    if (!triangulate(m.faces[i], true)) status = Traced(0xFFFFFFFFu, __LINE__);
  }
  // Faces that used an edge a later face grew meet it again, now with the
  // edge's final points (their own boundary stays as it is).
  for (FaceRecord& record : m.faces) {
    if (!record.placeable) continue;
    bool grown = false;
    for (const auto& loop : record.input.m_loops)
      for (const qmdelaunay::RefinementCoEdgeUse& use : loop)
        grown = grown || use.m_pEdge->m_uiModifiedBy > record.input.m_uiRun;
    if (grown && !triangulate(record, false)) status = Traced(0xFFFFFFFFu, __LINE__);
  }
  // One record per face, in the body's order: a face without mesh keeps
  // its place with an empty record, so that records and faces pair by
  // position.
  for (FaceRecord& record : m.faces) {
    if (record.beyondChord) status = Traced(0xFFFFFFFFu, __LINE__);
    if (!record.result) {
      QmCstPtr<QmSolidFaceTessData> empty(
          new QmSolidFaceTessData(&pool, 1, QmSolidFaceTessData::kNoStyle, QmSolidFaceTessData::kNoStyle));
      faces.Add(empty.Get());
      continue;
    }
    AddLoops(record);
    faces.Add(record.result.Get());
  }
  return status;
}

uint32_t QmRefinementMesh::GetFacesLeftOut() const {
  uint32_t count = 0;
  for (const FaceRecord& record : m_pImpl->faces)
    if (!record.result || CollectFaceTriangleCorners(*record.result).empty()) ++count;
  return count;
}

QmSolidFaceTessData* QmRefinementMesh::GetFaceTessellation(const QmFace* face) const {
  for (const FaceRecord& record : m_pImpl->faces)
    if (record.face == face) return record.result.Get();
  return nullptr;
}

const qmrefinement::QmStandardFaceBoundary* QmRefinementMesh::GetFallbackBoundary(const QmFace* face) const {
  for (const FaceRecord& record : m_pImpl->faces)
    if (record.face == face) return &record.handedBack;
  return nullptr;
}

uint32_t QmRefinementMesh::GetFallbackCount() const { return m_pImpl->fallbacks; }

void QmRefinementMesh::ForceStandardMesh(const QmFace* face, bool withBoundaryPoints) {
  m_pImpl->forcedStandard.push_back(face);
  if (!withBoundaryPoints) m_pImpl->withoutBoundaryPoints.push_back(face);
}

namespace {

uint32_t RefineBody(QmBrepData& body, QmArrayOfTessData& faces, double secondAngle, double angleRadians,
                    double chordHeight) {
  auto* pool = dynamic_cast<QmNormalizedPoolOfPoints*>(faces.GetPoolOfPoints());
  if (pool == nullptr) {
    pool = new QmNormalizedPoolOfPoints();
    faces.SetPoolOfPoints(pool);
  }
  QmRefinementMesh mesh;
  if (const uint32_t status = mesh.Prepare(&body, pool, chordHeight, angleRadians, secondAngle, QmGraphicParameters());
      status != 0)
    return status;
  // An edge that reached its bound keeps the points placed so far, a face
  // that cannot be placed keeps its place without triangles: the faces are
  // meshed all the same, and the status tells.
  const uint32_t edges = mesh.TessellateEdges();
  if (edges == 200) return edges;
  const uint32_t records = mesh.PrepareFaces();
  if (records == 200) return records;
  const uint32_t meshed = mesh.TessellateFaces(faces, nullptr);
  if (meshed != 0) return meshed;
  return edges != 0 ? edges : records;
}

// Registers when the library loads.
const bool g_bRefinementMeshRegistered = (BrepTessellators().refinementMesh = &RefineBody, true);

}  // namespace
