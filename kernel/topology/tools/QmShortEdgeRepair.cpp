#include "topology/tools/QmShortEdgeRepair.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoCheckSupport.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmAdaptTolerancesToEdgeLengths.h"
#include "topology/tools/QmCoEdgesAroundVertex.h"
#include "topology/tools/QmCurveEndEditing.h"
#include "topology/tools/QmPreciseTolerance.h"
#include "topology/tools/QmToolGuard.h"
#include "topology/tools/QmToolStatus.h"
#include "topology/tools/QmVertexRebuild.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/brepdatatools";
constexpr double kPrecision = 5e-9;

using qm::topocheck::Distance;

// The co-edge before this one in its loop (wrapping); null without loop.
const QmCoEdge* stPreviousInLoop(const QmCoEdge& coEdge) {
  const QmLoop* loop = coEdge.GetLoop();
  if (loop == nullptr || loop->GetCoEdgeCount() == 0) return nullptr;
  uint32_t i = 0;
  if (!loop->FindCoEdgeIndex(&coEdge, i)) return nullptr;
  return loop->GetCoEdge(i == 0 ? loop->GetCoEdgeCount() - 1 : i - 1);
}

// The ring of the co-edge's edge: its neighbours in ring order, then itself.
void stRingOf(QmCoEdge& coEdge, QmCountedPtrArray<QmCoEdge>& ring) {
  coEdge.GetNeighbours(ring);
  ring.Append(&coEdge);
}

// The UV point of the curve at a parameter (third coordinate kept).
uint32_t stUVAt(const QmgCurve& uv, double t, QmgVector3d& out) { return uv.EvaluatePoint(t, &out, kPrecision); }

uint32_t stOnSurface(const QmgSurface& surface, const QmgVector3d& uv, QmgVector3d& out) {
  QmgVector3d d[1];
  if (const uint32_t r = surface.EvaluateDerivatives(QmgVector2d(uv.m_dX, uv.m_dY), 0, &kPrecision, d); r != 0) return r;
  out = d[0];
  return 0;
}

// The polyline length through the middle of the co-edge's UV curve on its
// loop's surface. False when it cannot be measured (or is not finite).
bool stMeasureExtent(const QmCoEdge& coEdge, double& extent) {
  const QmgCurve* uv = coEdge.GetUVCurve();
  const QmgSurface* surface = coEdge.GetLoop() != nullptr ? coEdge.GetLoop()->GetSurface() : nullptr;
  if (uv == nullptr || surface == nullptr) return false;
  QmgVector3d a, b, m;
  if (uv->GetEndPoints(&a, &b) != 0) return false;
  const QmgInterval interval = uv->GetInterval();
  if (stUVAt(*uv, 0.5 * (interval.m_dMin + interval.m_dMax), m) != 0) return false;
  QmgVector3d pa, pb, pm;
  if (stOnSurface(*surface, a, pa) != 0 || stOnSurface(*surface, m, pm) != 0 || stOnSurface(*surface, b, pb) != 0)
    return false;
  extent = Distance(pa, pm) + Distance(pm, pb);
  return std::isfinite(extent);
}

// Moves the UV curve ends of the fan that meet at the removed edge's end
// vertex onto the UV point recorded for their loop, unless the end already
// lies within the tolerance of it in space. Reports nothing.
uint32_t stMoveUVCurveEnds(const std::vector<QmgVector3d>& points, const std::vector<const QmLoop*>& loops,
                           const QmCountedPtrArray<QmCoEdge>& fan, const QmTArray<uint8_t>& atEnd, double tolerance,
                           QmCstPtr<QmEdge> removed) {
  for (uint32_t i = 0; i < fan.GetCount(); ++i) {
    QmCoEdge& f = *fan.GetAt(i);
    if (f.GetEdge() == removed.Get() || f.GetUVCurve() == nullptr) continue;
    const auto found = std::find(loops.begin(), loops.end(), f.GetLoop());
    if (found == loops.end()) continue;
    const QmgVector3d& q = points[static_cast<size_t>(found - loops.begin())];
    const uint8_t end = f.GetUVOrientation() == 0 ? static_cast<uint8_t>(1 - atEnd[i]) : atEnd[i];
    QmgVector3d current;
    if (QmBrepDataTools::Healing::GetEndControlPoint(*f.GetUVCurve(), end, current) != 0) continue;
    const QmgSurface* surface = f.GetLoop()->GetSurface();
    QmgVector3d pc, pq;
    if (surface != nullptr && surface->Evaluate(QmgVector2d(current.m_dX, current.m_dY), &pc) == 0 &&
        surface->Evaluate(QmgVector2d(q.m_dX, q.m_dY), &pq) == 0 && Distance(pc, pq) < tolerance)
      continue;
    QmgCountedPtr<QmgBSplineCurve> moved;
    if (QmBrepDataTools::Healing::CurveWithMovedEnd(*f.GetUVCurve(), end, q, moved) == 0 && moved)
      f.SetUVCurve(moved.Get());
  }
  return 0;
}

// Whether the removal of the measured co-edge calls for moving UV ends:
// the co-edge and the one before it in its loop are both free, or both
// have neighbours lying in one loop.
bool stCallsForCollapse(const QmCoEdge& x) {
  const QmCoEdge* p = stPreviousInLoop(x);
  if (p == nullptr) return false;
  const QmCoEdge* nx = x.GetNextNeighbour();
  const QmCoEdge* np = p->GetNextNeighbour();
  if (nx == nullptr && np == nullptr) return true;
  return nx != nullptr && np != nullptr && nx->GetLoop() == np->GetLoop();
}

// Widens the unique vertex (a little beyond) to the point.
void stWidenTo(QmVertex* vertex, const QmgVector3d& p) {
  auto* unique = dynamic_cast<QmUniqueVertex*>(vertex);
  QmgVector3d q;
  if (unique == nullptr) return;
  const double d = Distance(p, unique->GetPoint(q));
  if (std::isfinite(d) && d * (1.0 + 1e-9) > unique->GetTolerance()) unique->SetTolerance(d * (1.0 + 1e-9));
}

// Every unique vertex widened to the ends of the edge curves and of the
// parameter curves (mapped onto their surfaces) that meet at it: the
// curves that met a removed edge at its far end still end there.
void stWidenVerticesToCurveEnds(QmBrepData& body) {
  QmCountedPtrArray<QmCoEdge> coEdges;
  body.GetCoEdges(coEdges, nullptr);
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmCoEdge& c = *coEdges.GetAt(i);
    const QmEdge* edge = c.GetEdge();
    if (edge == nullptr || c.GetLoop() == nullptr || c.GetLoop()->IsVertexLoop()) continue;
    QmgVector3d start, end;
    if (c.GetEdgeCurveEnds(start, end) == 0) {
      stWidenTo(edge->GetStartVertex(), start);
      stWidenTo(edge->GetEndVertex(), end);
    }
    const QmgCurve* uv = c.GetUVCurve();
    const QmgSurface* surface = c.GetLoop()->GetSurface();
    QmgVector3d ends[2];
    if (uv == nullptr || surface == nullptr || uv->GetEndPoints(&ends[0], &ends[1]) != 0) continue;
    const bool sameSense = c.GetUVOrientation() == c.GetOrientation();
    for (uint8_t uvEnd : {0, 1}) {
      QmgVector3d p;
      if (stOnSurface(*surface, ends[uvEnd], p) == 0)
        stWidenTo(sameSense == (uvEnd == 0) ? edge->GetStartVertex() : edge->GetEndVertex(), p);
    }
  }
}

uint32_t stRemoveSmallEdges(QmBrepData& body, double tolerance) {
  QmCountedPtrArray<QmCoEdge> coEdges;
  body.GetCoEdges(coEdges, nullptr);
  std::unordered_set<const QmEdge*> visited;
  bool removed = false;
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmCstPtr<QmCoEdge> c(coEdges.GetAt(i));
    QmEdge* edge = c->GetEdge();
    if (edge == nullptr || c->GetLoop() == nullptr || visited.count(edge) != 0) continue;
    if (edge->GetCurve() == nullptr && c->GetUVCurve() == nullptr && c->GetLoop()->IsVertexLoop()) continue;
    visited.insert(edge);
    QmCountedPtrArray<QmCoEdge> ring;
    stRingOf(*c, ring);
    if (QmBrepDataTools::RemovalFoldsALoop(ring)) continue;

    bool measured = false, small = true, collapse = false;
    for (uint32_t k = 0; k < ring.GetCount() && small; ++k) {
      const QmCoEdge& x = *ring.GetAt(k);
      double extent = 0.0;
      if (!stMeasureExtent(x, extent)) continue;
      measured = true;
      if (extent >= 2.1 * tolerance) small = false;
      if (small && !collapse) collapse = stCallsForCollapse(x);
    }
    if (!measured || !small) continue;

    if (collapse) {
      std::vector<QmgVector3d> points;
      std::vector<const QmLoop*> loops;
      for (uint32_t k = 0; k < ring.GetCount(); ++k) {
        const QmCoEdge& x = *ring.GetAt(k);
        const QmgCurve* uv = x.GetUVCurve();
        if (uv == nullptr) continue;
        const QmgInterval interval = uv->GetInterval();
        QmgVector3d p;
        if (const uint32_t r = stUVAt(*uv, x.GetUVOrientation() != 0 ? interval.m_dMax : interval.m_dMin, p); r != 0)
          return QmToolTrace(r, kUnit, __LINE__);
        points.push_back(p);
        loops.push_back(x.GetLoop());
      }
      QmCountedPtrArray<QmCoEdge> fan;
      QmTArray<uint8_t> atEnd;
      if (QmBrepDataTools::GetCoEdgesAroundVertex(c, 1, fan, atEnd) == 0)
        stMoveUVCurveEnds(points, loops, fan, atEnd, tolerance, QmCstPtr<QmEdge>(edge));
    }
    for (uint32_t k = 0; k < ring.GetCount(); ++k) {
      QmCoEdge* x = ring.GetAt(k);
      if (QmLoop* loop = x->GetLoop(); loop != nullptr && loop->GetCoEdgeCount() > 1) {
        loop->RemoveChild(x);
        removed = true;
      }
    }
  }
  body.ClearEdgeCoEdgeMap();
  // The co-edges on either side of a removed edge now meet in their loops
  // at its two vertices: the vertices are found again from the co-edge
  // ends and widened to the curve ends they take.
  if (!removed) return 0;
  if (const uint32_t r = QmKernelTools::ComputePreciseTolerance(&body, false, 8); r != 0)
    return QmToolTrace(r, kUnit, __LINE__);
  stWidenVerticesToCurveEnds(body);
  return 0;
}

// Of the first two projections, the one nearer to the reference UV point
// (the first at equal distance), as a UV point.
QmgVector3d stNearerSolution(const QmgArray<QmgSurfacePointResult>& results, const QmgVector3d& reference) {
  const uint32_t candidates = std::min<uint32_t>(results.Count(), 2);
  uint32_t best = 0;
  double bestDistance = 0.0;
  for (uint32_t k = 0; k < candidates; ++k) {
    const double du = results[k].m_dU - reference.m_dX, dv = results[k].m_dV - reference.m_dY;
    const double d = du * du + dv * dv;
    if (k == 0 || d < bestDistance) best = k, bestDistance = d;
  }
  return QmgVector3d(results[best].m_dU, results[best].m_dV, 0.0);
}

// Pulls the end control points of the UV curve of one ring co-edge onto the
// projections of the edge's vertices. 0 with abandon set when a projection
// fails; the traced failure of reading the B-spline. A curve that cannot
// be built leaves the co-edge as it was.
uint32_t stSnapUVCurveEnds(QmCoEdge& k, const QmVertex& a, const QmVertex& b, bool& abandon) {
  const QmgCurve& uv = *k.GetUVCurve();
  const QmgSurface* surface = k.GetLoop() != nullptr ? k.GetLoop()->GetSurface() : nullptr;
  if (surface == nullptr) {
    abandon = true;
    return 0;
  }
  const bool firstIsA = (k.GetUVOrientation() == 1) != (k.GetOrientation() == 0);
  QmgVector3d p0, p1;
  (firstIsA ? a : b).GetPoint(p0);
  (firstIsA ? b : a).GetPoint(p1);
  QmgArray<QmgSurfacePointResult> r0, r1;
  if (surface->ProjectPoint(p0, false, nullptr, nullptr, 0, &r0) != 0 || r0.Count() == 0 ||
      surface->ProjectPoint(p1, false, nullptr, nullptr, 0, &r1) != 0 || r1.Count() == 0) {
    abandon = true;
    return 0;
  }
  QmgVector3d c0, c1;
  if (const uint32_t r = QmBrepDataTools::Healing::GetEndControlPoint(uv, 0, c0); r != 0)
    return r == kQmToolCurveKindNotHandled ? QmToolTrace(r, kUnit, __LINE__) : r;
  if (const uint32_t r = QmBrepDataTools::Healing::GetEndControlPoint(uv, 1, c1); r != 0)
    return r == kQmToolCurveKindNotHandled ? QmToolTrace(r, kUnit, __LINE__) : r;
  const QmgVector3d s0 = stNearerSolution(r0, c0), s1 = stNearerSolution(r1, c1);
  QmgCountedPtr<QmgBSplineCurve> once, twice;
  if (QmBrepDataTools::Healing::CurveWithMovedEnd(uv, 0, s0, once) != 0 || !once) return 0;
  if (QmBrepDataTools::Healing::CurveWithMovedEnd(*once, 1, s1, twice) != 0 || !twice) return 0;
  k.SetUVCurve(twice.Get());
  return 0;
}

uint32_t stRepairShortEdges(QmBrepData& body) {
  QmCountedPtrArray<QmCoEdge> coEdges;
  body.GetCoEdges(coEdges, nullptr);
  const double contextTolerance = body.GetTolerance();
  std::unordered_set<const QmEdge*> visited;
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmCstPtr<QmCoEdge> c(coEdges.GetAt(i));
    const QmEdge* edge = c->GetEdge();
    if (edge == nullptr || !visited.insert(edge).second) continue;
    const QmCstPtr<QmVertex> a(edge->GetStartVertex()), b(edge->GetEndVertex());
    if (!a || !b || a.Get() == b.Get()) continue;
    const double tA = std::max(a->GetTolerance(), contextTolerance);
    const double tB = std::max(b->GetTolerance(), contextTolerance);
    QmgVector3d pa, pb;
    a->GetPoint(pa);
    b->GetPoint(pb);
    const double d = Distance(pa, pb);
    bool isShort = false;
    if (tA + tB > d && c->GetUVCurve() != nullptr && c->GetLoop() != nullptr && c->GetLoop()->GetSurface() != nullptr) {
      QmgInterval interval = edge->GetInterval();
      if (interval.IsEmpty()) interval = c->GetUVCurve()->GetInterval();
      QmgVector3d uvMiddle, middle;
      if (stUVAt(*c->GetUVCurve(), 0.5 * (interval.m_dMin + interval.m_dMax), uvMiddle) == 0 &&
          stOnSurface(*c->GetLoop()->GetSurface(), uvMiddle, middle) == 0)
        isShort = tA + tB > Distance(middle, pa);
    }
    bool abandon = false;
    if (isShort) {
      QmCountedPtrArray<QmCoEdge> ring;
      stRingOf(*c, ring);
      for (uint32_t k = 0; k < ring.GetCount() && !abandon; ++k) {
        QmCoEdge& x = *ring.GetAt(k);
        if (x.GetUVCurve() == nullptr) continue;
        if (const uint32_t r = stSnapUVCurveEnds(x, *a, *b, abandon); r != 0) return r;
      }
    }
    if (!abandon) QmBrepDataTools::CapEdgeTolerancesAround(c, 0.5 * d);
  }
  QmBrepDataTools::RecomputeVertices(&body, 1);
  return 0;
}

// The checks both repairs start with: a body on a context of its own.
uint32_t stCheckBody(const QmBrepData* body) {
  if (body == nullptr || body->GetTopoContext() == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
  if (body->GetTopoContext()->GetNumberOfBodies() > 1) return kQmToolRefused;
  return 0;
}

}  // namespace

namespace QmBrepDataTools {

bool RemovalFoldsALoop(const QmCountedPtrArray<QmCoEdge>& ring) {
  for (uint32_t i = 0; i < ring.GetCount(); ++i) {
    const QmLoop* loop = ring.GetAt(i)->GetLoop();
    uint32_t own = 0;
    for (uint32_t j = 0; j < ring.GetCount(); ++j) own += ring.GetAt(j)->GetLoop() == loop ? 1 : 0;
    if (loop != nullptr && loop->GetCoEdgeCount() < own + 2) return true;
  }
  return false;
}

uint32_t RemoveSmallEdges(QmBrepData* body, double tolerance) {
  return QmToolGuarded(kUnit, __LINE__, [&]() -> uint32_t {
    if (body != nullptr && body->GetTopoContext() != nullptr && body->IsCompressed()) return 0;
    if (const uint32_t r = stCheckBody(body); r != 0) return r;
    return stRemoveSmallEdges(*body, tolerance);
  });
}

uint32_t RepairShortEdges(QmBrepData* body) {
  return QmToolGuarded(kUnit, __LINE__, [&]() -> uint32_t {
    if (const uint32_t r = stCheckBody(body); r != 0) return r;
    return stRepairShortEdges(*body);
  });
}

}  // namespace QmBrepDataTools
