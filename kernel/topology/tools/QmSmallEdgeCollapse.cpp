#include "topology/tools/QmSmallEdgeCollapse.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgCurvePointResult.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmCoEdgesAroundVertex.h"
#include "topology/tools/QmCurveEndEditing.h"
#include "topology/tools/QmPreciseTolerance.h"
#include "topology/tools/QmShortEdgeRepair.h"
#include "topology/tools/QmToolDebugEvent.h"
#include "topology/tools/QmToolStatus.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/healingtools_edge";
constexpr double kPrecision = 5e-9;
constexpr uint32_t kBSplineCurveType = 14033;

namespace healing = QmBrepDataTools::Healing;

double Distance(const QmgVector3d& a, const QmgVector3d& b) {
  const double dx = a.m_dX - b.m_dX, dy = a.m_dY - b.m_dY, dz = a.m_dZ - b.m_dZ;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The UV point of each loop that holds a co-edge of the small edge.
using UVTargets = std::unordered_map<const QmLoop*, QmgVector2d>;

struct Fan {
  QmCountedPtrArray<QmCoEdge> coEdges;
  QmTArray<uint8_t> atEnd;
};

// Whether the polyline through the middle of the curve over the interval
// stays within the threshold; a failed evaluation does not decide.
bool PolylineWithin(const QmgCurve& curve, const QmgInterval& interval, double threshold, bool& within) {
  QmgVector3d p0, p1, pm;
  if (curve.EvaluatePoint(interval.m_dMin, &p0, kPrecision) != 0 ||
      curve.EvaluatePoint(interval.m_dMax, &p1, kPrecision) != 0 ||
      curve.EvaluatePoint(0.5 * interval.m_dMin + 0.5 * interval.m_dMax, &pm, kPrecision) != 0)
    return false;
  within = !(Distance(p0, p1) > threshold || Distance(p0, pm) + Distance(pm, p1) > threshold);
  return true;
}

bool UVPolylineWithin(const QmCoEdge& coEdge, double tolerance, double threshold, bool& within) {
  const QmgCurve* uv = coEdge.GetUVCurve();
  const QmgSurface* surface = coEdge.GetSurface();
  if (uv == nullptr || surface == nullptr) return false;
  const QmgInterval j = uv->GetInterval();
  QmgVector3d q[3];
  const double precision = tolerance / 100.0;
  const double at[3] = {j.m_dMin, j.m_dMax, 0.5 * j.m_dMin + 0.5 * j.m_dMax};
  for (int i = 0; i < 3; ++i) {
    QmgVector3d p;
    if (uv->EvaluatePoint(at[i], &p, kPrecision) != 0) return false;
    if (surface->EvaluateDerivatives(QmgVector2d(p.m_dX, p.m_dY), 0, &precision, &q[i]) != 0) return false;
  }
  within = !(Distance(q[0], q[2]) + Distance(q[2], q[1]) > threshold);
  return true;
}

bool IsSmall(const QmCoEdge& coEdge, const QmCountedPtrArray<QmCoEdge>& edgeCoEdges, double tolerance,
             double threshold) {
  const QmEdge& edge = *coEdge.GetEdge();
  bool within = true;
  if (const QmgCurve* curve = edge.GetCurve(); curve != nullptr)
    if (PolylineWithin(*curve, edge.GetInterval(), threshold, within) && !within) return false;
  for (uint32_t i = 0; i < edgeCoEdges.GetCount(); ++i)
    if (UVPolylineWithin(*edgeCoEdges.GetAt(i), tolerance, threshold, within) && !within) return false;
  return true;
}

// The end of an edge's curve over its interval on the side.
bool EdgeEndPoint(const QmEdge& edge, uint8_t side, QmgVector3d& out) {
  const QmgInterval interval = edge.GetInterval();
  return edge.GetCurve()->EvaluatePoint(side == 1 ? interval.m_dMax : interval.m_dMin, &out, kPrecision) == 0;
}

// The edge's curve replaced by a copy cut to the edge's use whose end
// control point on the side is the target, when it lies farther than the
// tolerance from it. False when a step fails.
bool MoveEndControlPoint(QmEdge& edge, uint8_t side, const QmgVector3d& target, double tolerance,
                         healing::PendingVertexPoint& pending) {
  const QmgInterval used = edge.GetInterval();
  QmCstPtr<QmgCurve> copy(edge.GetCurve()->Clone());
  if (!copy || copy->SetInterval(used) != 0) return false;
  QmgVector3d end;
  if (healing::GetEndControlPoint(*copy, side, end) != 0) return false;
  if (!(Distance(end, target) > tolerance)) return true;
  QmgCountedPtr<QmgBSplineCurve> moved;
  if (healing::CurveWithMovedEnd(*copy, side, target, moved) != 0 || !moved) return false;
  edge.SetCurve(moved.Get());
  edge.SetInterval(moved->GetInterval());
  pending.point = target;
  return true;
}

// The 3D curves that met the small edge's start are trimmed, extended or
// bent so that they reach the target: the small edge's far end, or the
// UV target of their loop on its surface.
void stMoveFanEdgeCurveEnds(const UVTargets& targets, const Fan& fan, double tolerance,
                            const std::optional<QmgVector3d>& reference, const QmEdge* smallEdge,
                            QmMultipleVertex& merged) {
  std::unordered_set<const QmEdge*> visited{smallEdge};
  for (uint32_t i = 0; i < fan.coEdges.GetCount(); ++i) {
    QmCoEdge& coEdge = *fan.coEdges.GetAt(i);
    QmEdge* edge = coEdge.GetEdge();
    if (edge == nullptr || !visited.insert(edge).second || edge->GetCurve() == nullptr) continue;
    const uint8_t side = healing::EdgeSideOf(coEdge, fan.atEnd[i]);
    healing::PendingVertexPoint pending{&merged, QmgVector3d(0, 0, 0), false};
    if (!EdgeEndPoint(*edge, side, pending.point)) continue;
    pending.armed = true;
    QmgVector3d target;
    if (reference) {
      target = *reference;
    } else {
      const auto found = targets.find(coEdge.GetLoop());
      if (found == targets.end() || coEdge.GetSurface() == nullptr ||
          coEdge.GetSurface()->Evaluate(found->second, &target) != 0) {
        // A curve end left where it was still joins the merged vertex.
        pending.Commit();
        continue;
      }
    }
    const QmgCurve& curve = *edge->GetCurve();
    const bool spline = curve.IsKindOf(kBSplineCurveType);
    if (spline && edge->IsCurveInterval()) {
      if (MoveEndControlPoint(*edge, side, target, tolerance, pending)) pending.Commit();
      continue;
    }
    const QmgInterval own = curve.GetInterval();
    const QmgInterval used = edge->GetInterval();
    const double seed = side == 1 ? used.m_dMax : used.m_dMin;
    const double half = tolerance * 0.5;
    bool converged = false;
    double tp = seed;
    bool found = curve.ProjectPointLocal(target, seed, &own, &half, &converged, &tp) == 0 && converged;
    if (!found && !spline) {
      QmgArray<QmgCurvePointResult> results;
      if (curve.ProjectPoint(&own, target, true, nullptr, &half, 1, &results) == 0 && results.Count() != 0) {
        tp = results[0].m_dParameter;
        found = true;
      }
    }
    if (!found) {
      if (spline) {
        if (MoveEndControlPoint(*edge, side, target, tolerance, pending)) pending.Commit();
      } else {
        pending.Commit();
      }
      continue;
    }
    if (own.IsEmpty() || tp < own.m_dMin || tp > own.m_dMax) {
      const QmgInterval grown = own.IsEmpty() ? QmgInterval(tp, tp)
                                              : QmgInterval(std::min(own.m_dMin, tp), std::max(own.m_dMax, tp));
      // The curve may be shared: the extension goes on a copy.
      QmCstPtr<QmgCurve> extended(curve.Clone());
      if (!extended || extended->Extend(grown) != 0) {
        pending.Commit();
        continue;
      }
      edge->SetCurve(extended.Get());
      edge->SetInterval(used);
    }
    edge->SetInterval(side == 1 ? QmgInterval(used.m_dMin, tp) : QmgInterval(tp, used.m_dMax));
    QmgVector3d foot;
    if (edge->GetCurve()->EvaluatePoint(tp, &foot, kPrecision) == 0) pending.point = foot;
    pending.Commit();
  }
}

// The end of the parameter curve on the surface joins the merged vertex
// where it stands (nothing when it cannot be evaluated).
void AddParameterCurveEnd(const QmgCurve& uv, uint8_t uvEnd, const QmgSurface& surface, QmMultipleVertex& merged) {
  const QmgInterval j = uv.GetInterval();
  QmgVector3d p, point;
  if (uv.EvaluatePoint(uvEnd == 0 ? j.m_dMin : j.m_dMax, &p, kPrecision) == 0 &&
      surface.Evaluate(QmgVector2d(p.m_dX, p.m_dY), &point) == 0)
    merged.GetPoints().Append(point);
}

// A straight parameter curve as the B-spline of degree 1 over its
// interval (the same point at every parameter), whose end can be moved;
// null for another kind or when it cannot be made.
QmgCountedPtr<QmgBSplineCurve> StraightAsBSpline(const QmgCurve& uv) {
  QmgCountedPtr<QmgBSplineCurve> out;
  if (uv.GetType() != kQmgTypeLine) return out;
  const QmgInterval j = uv.GetInterval();
  QmgVector3d ends[2];
  if (!(j.m_dMax > j.m_dMin) || uv.EvaluatePoint(j.m_dMin, &ends[0], kPrecision) != 0 ||
      uv.EvaluatePoint(j.m_dMax, &ends[1], kPrecision) != 0)
    return out;
  const double knots[2] = {j.m_dMin, j.m_dMax};
  const uint32_t multiplicities[2] = {2, 2};
  if (QmgBSplineCurve::Create(ends, 2, nullptr, knots, multiplicities, 2, 1, 2, 0, &out) != 0) out.Reset();
  return out;
}

// The UV curves at the small edge's start move their end control point
// onto their loop's UV target unless they already end within the tolerance
// of it (a straight one as a B-spline of degree 1); the end reached joins
// the merged vertex, and so does the end of a curve whose end cannot be
// moved, where it stands.
void stMoveFanUVCurveEnds(const UVTargets& targets, const Fan& fan, double tolerance, const QmEdge* smallEdge,
                          QmMultipleVertex& merged) {
  for (uint32_t i = 0; i < fan.coEdges.GetCount(); ++i) {
    QmCoEdge& coEdge = *fan.coEdges.GetAt(i);
    if (coEdge.GetEdge() == smallEdge || coEdge.GetUVCurve() == nullptr) continue;
    const QmgSurface* surface = coEdge.GetSurface();
    if (surface == nullptr) continue;
    const uint8_t uvEnd = healing::UVEndOf(coEdge, fan.atEnd[i]);
    const auto found = targets.find(coEdge.GetLoop());
    if (found == targets.end()) {
      // A face that does not hold the small edge keeps its UV curve; its end
      // still joins the merged vertex.
      AddParameterCurveEnd(*coEdge.GetUVCurve(), uvEnd, *surface, merged);
      continue;
    }
    const QmgCountedPtr<QmgBSplineCurve> straight = StraightAsBSpline(*coEdge.GetUVCurve());
    const QmgCurve& uv = straight ? static_cast<const QmgCurve&>(*straight) : *coEdge.GetUVCurve();
    QmgVector3d control;
    if (healing::GetEndControlPoint(uv, uvEnd, control) != 0) {
      AddParameterCurveEnd(uv, uvEnd, *surface, merged);
      continue;
    }
    QmgVector3d current, target;
    const bool haveCurrent = surface->Evaluate(QmgVector2d(control.m_dX, control.m_dY), &current) == 0;
    const bool haveTarget = surface->Evaluate(found->second, &target) == 0;
    if (haveCurrent && haveTarget && Distance(current, target) < tolerance) {
      merged.GetPoints().Append(current);
      continue;
    }
    QmgCountedPtr<QmgBSplineCurve> moved;
    if (healing::CurveWithMovedEnd(uv, uvEnd, QmgVector3d(found->second.m_dX, found->second.m_dY, 0.0), moved) != 0 ||
        !moved) {
      AddParameterCurveEnd(uv, uvEnd, *surface, merged);
      continue;
    }
    coEdge.SetUVCurve(moved.Get());
    if (haveTarget) merged.GetPoints().Append(target);
  }
}

// The curves that met the small edge's far end keep their ends: each 3D
// and UV end joins the merged vertex as it stands, so that the vertex's
// ball holds every end it takes.
void stAddFanEnds(const Fan& fan, const QmEdge* smallEdge, QmMultipleVertex& merged) {
  std::unordered_set<const QmEdge*> visited{smallEdge};
  for (uint32_t i = 0; i < fan.coEdges.GetCount(); ++i) {
    const QmCoEdge& coEdge = *fan.coEdges.GetAt(i);
    const QmEdge* edge = coEdge.GetEdge();
    if (edge == nullptr || edge == smallEdge) continue;
    QmgVector3d point;
    if (edge->GetCurve() != nullptr && visited.insert(edge).second &&
        EdgeEndPoint(*edge, healing::EdgeSideOf(coEdge, fan.atEnd[i]), point))
      merged.GetPoints().Append(point);
    const QmgCurve* uv = coEdge.GetUVCurve();
    const QmgSurface* surface = coEdge.GetSurface();
    if (uv == nullptr || surface == nullptr) continue;
    const QmgInterval j = uv->GetInterval();
    QmgVector3d p;
    if (uv->EvaluatePoint(healing::UVEndOf(coEdge, fan.atEnd[i]) == 0 ? j.m_dMin : j.m_dMax, &p, kPrecision) == 0 &&
        surface->Evaluate(QmgVector2d(p.m_dX, p.m_dY), &point) == 0)
      merged.GetPoints().Append(point);
  }
}

uint32_t GetFan(const QmCstPtr<QmCoEdge>& coEdge, uint8_t edgeEnd, Fan& fan) {
  return QmBrepDataTools::GetCoEdgesAroundVertex(coEdge, edgeEnd, fan.coEdges, fan.atEnd);
}

// Collapses the small edge of the co-edge onto one merged vertex (made).
// 0, or the traced failure that left the edge as it was.
uint32_t stCollapseSmallEdge(const QmCstPtr<QmCoEdge>& coEdge, const QmCountedPtrArray<QmCoEdge>& edgeCoEdges,
                             double tolerance, QmCstPtr<QmVertex>& made) {
  QmEdge* edge = coEdge->GetEdge();
  const QmCstPtr<QmEdge> heldEdge(edge);
  std::optional<QmgVector3d> reference;
  if (const QmgCurve* curve = edge->GetCurve(); curve != nullptr) {
    QmgVector3d p;
    if (curve->EvaluatePoint(edge->GetInterval().m_dMax, &p, kPrecision) == 0) reference = p;
  }
  UVTargets targets;
  for (uint32_t i = 0; i < edgeCoEdges.GetCount(); ++i) {
    const QmCoEdge& c = *edgeCoEdges.GetAt(i);
    const QmgCurve* uv = c.GetUVCurve();
    if (uv == nullptr) continue;
    // The UV point of the small edge's end vertex, where the 3D curves go
    // too (with an unknown orientation: the co-edge's start).
    const QmgInterval j = uv->GetInterval();
    const bool atMaximum = c.GetOrientation() < 2 ? c.GetUVOrientation() == c.GetOrientation() : c.GetUVOrientation() == 0;
    QmgVector3d p;
    if (const uint32_t r = uv->EvaluatePoint(atMaximum ? j.m_dMax : j.m_dMin, &p, kPrecision); r != 0)
      return QmToolTrace(r, kUnit, __LINE__);
    targets[c.GetLoop()] = QmgVector2d(p.m_dX, p.m_dY);
  }
  Fan startFan, endFan;
  if (const uint32_t r = GetFan(coEdge, 0, startFan); r != 0) return QmToolTrace(r, kUnit, __LINE__);
  if (const uint32_t r = GetFan(coEdge, 1, endFan); r != 0) return QmToolTrace(r, kUnit, __LINE__);

  QmCstPtr<QmMultipleVertex> merged(new QmMultipleVertex());
  // Without any curve end gathered the merged vertex keeps the old start.
  const QmCstPtr<QmVertex> oldStart(edge->GetStartVertex());
  stMoveFanEdgeCurveEnds(targets, startFan, tolerance, reference, edge, *merged);
  stMoveFanUVCurveEnds(targets, startFan, tolerance, edge, *merged);
  stAddFanEnds(endFan, edge, *merged);
  if (merged->GetPoints().GetCount() == 0 && oldStart) {
    QmgVector3d p;
    oldStart->GetPoint(p);
    merged->GetPoints().Append(p);
  }
  // The merged vertex is the ball of the gathered ends, a little wider:
  // the farthest end lies on the border of the ends' own ball, where the
  // consistency check's strict test would leave it out.
  QmgVector3d centre;
  merged->GetPoint(centre);
  const double spread = merged->ComputeTolerance();
  const QmCstPtr<QmVertex> vertex(
      new QmUniqueVertex(centre, spread > 0.0 ? std::nextafter(spread * (1.0 + 1e-9), HUGE_VAL) : 0.0));
  healing::AssignVertexToFan(startFan.coEdges, startFan.atEnd, vertex.Get());
  healing::AssignVertexToFan(endFan.coEdges, endFan.atEnd, vertex.Get());
  for (uint32_t i = 0; i < edgeCoEdges.GetCount(); ++i) {
    QmCoEdge* c = edgeCoEdges.GetAt(i);
    if (QmLoop* loop = c->GetLoop(); loop != nullptr) loop->RemoveChild(c);
  }
  made = vertex;
  return 0;
}

// The points of the body's vertices that each merged vertex took in, so
// that a chain of collapses, each bending the curves of its start to its
// far end, moves no curve end farther than the threshold from where it
// was. The merged vertices are held, so that no later one takes the
// address of one gone.
class AbsorbedPoints {
 public:
  // The points the vertex stands for: its own until it is a merged one.
  std::vector<QmgVector3d> Of(const QmVertex* vertex) const {
    if (vertex == nullptr) return {};
    if (const auto found = m_points.find(vertex); found != m_points.end()) return found->second;
    QmgVector3d p;
    return {vertex->GetPoint(p)};
  }

  // Whether every point the start vertex stands for lies within the
  // threshold of the small edge's far end, where the collapse takes them.
  bool ReachWithin(const QmVertex* start, const QmgVector3d& farEnd, double threshold) const {
    for (const QmgVector3d& p : Of(start))
      if (Distance(p, farEnd) > threshold) return false;
    return true;
  }

  void Merge(const QmVertex* start, const QmVertex* end, const QmCstPtr<QmVertex>& merged) {
    std::vector<QmgVector3d> points = Of(start);
    if (end != start)
      for (const QmgVector3d& p : Of(end)) points.push_back(p);
    m_points.erase(start);
    m_points.erase(end);
    m_points[merged.Get()] = std::move(points);
    m_held.push_back(merged);
  }

 private:
  std::unordered_map<const QmVertex*, std::vector<QmgVector3d>> m_points;
  std::vector<QmCstPtr<QmVertex>> m_held;
};

// The small edge's far end, where the collapse takes the curves of its
// start: its curve's end, else its end vertex; false without either (the
// collapse is then not bounded).
bool FarEnd(const QmEdge& edge, QmgVector3d& out) {
  if (const QmgCurve* curve = edge.GetCurve(); curve != nullptr)
    if (curve->EvaluatePoint(edge.GetInterval().m_dMax, &out, kPrecision) == 0) return true;
  if (edge.GetEndVertex() == nullptr) return false;
  edge.GetEndVertex()->GetPoint(out);
  return true;
}

}  // namespace

namespace QmKernelTools {

uint32_t RemoveSmallEdges(QmBrepData* body, uint8_t useVertexTolerances, double tolerance, uint8_t /*unusedFlag*/,
                          double /*unusedLength*/) {
  if (body == nullptr || body->GetTopoContext() == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
  if (body->GetTopoContext()->GetNumberOfBodies() > 1) return kQmToolRefused;
  const double contextTolerance = body->GetTolerance();
  if (tolerance <= 0.0) tolerance = contextTolerance;
  QmCountedPtrArray<QmCoEdge> coEdges;
  body->GetCoEdges(coEdges, nullptr);
  std::unordered_set<const QmEdge*> visited;
  std::vector<QmCstPtr<QmCoEdge>> bent;
  AbsorbedPoints absorbed;
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmCstPtr<QmCoEdge> coEdge(coEdges.GetAt(i));
    QmEdge* edge = coEdge->GetEdge();
    if (edge == nullptr || coEdge->GetLoop() == nullptr || !visited.insert(edge).second) continue;
    // Point loops, and co-edges with nothing to measure.
    if (coEdge->GetLoop()->IsVertexLoop() || (edge->GetCurve() == nullptr && coEdge->GetUVCurve() == nullptr)) continue;
    double threshold = 2.1 * tolerance;
    if (useVertexTolerances != 0) {
      double sum = 0.0;
      for (const QmVertex* v : {edge->GetStartVertex(), edge->GetEndVertex()})
        sum += std::max(v != nullptr ? v->GetTolerance() : 0.0, contextTolerance);
      threshold = std::max(sum, threshold);
    }
    QmCountedPtrArray<QmCoEdge> edgeCoEdges;
    coEdge->GetNeighbours(edgeCoEdges);
    edgeCoEdges.Append(coEdge.Get());
    // The last sides of a face smaller than the threshold stay.
    if (QmBrepDataTools::RemovalFoldsALoop(edgeCoEdges)) continue;
    if (!IsSmall(*coEdge, edgeCoEdges, tolerance, threshold)) continue;
    // An edge whose collapse would take a curve end that earlier collapses
    // brought to its start farther than the threshold from where it was
    // stays.
    QmgVector3d farEnd;
    if (FarEnd(*edge, farEnd) && !absorbed.ReachWithin(edge->GetStartVertex(), farEnd, threshold)) {
      QmToolDebugEvent("QMKERNEL_REMOVESMALLEDGES_FAILURE", "CHAIN");
      continue;
    }
    const QmCstPtr<QmVertex> start(edge->GetStartVertex()), end(edge->GetEndVertex());
    // The co-edges around both ends, whose curves the collapse bends.
    for (uint8_t end : {0, 1}) {
      Fan fan;
      if (GetFan(coEdge, end, fan) == 0)
        for (uint32_t k = 0; k < fan.coEdges.GetCount(); ++k) bent.emplace_back(fan.coEdges.GetAt(k));
    }
    QmCstPtr<QmVertex> merged;
    if (stCollapseSmallEdge(coEdge, edgeCoEdges, tolerance, merged) != 0)
      QmToolDebugEvent("QMKERNEL_REMOVESMALLEDGES_FAILURE");
    else
      absorbed.Merge(start.Get(), end.Get(), merged);
  }
  body->ClearEdgeCoEdgeMap();
  // A curve bent at one end and a parameter curve bent at the same end run
  // apart between their ends: each bent edge's tolerance grows to the gap
  // between its curves, so that the body tells how far its curves agree.
  std::unordered_set<const QmEdge*> measured;
  for (const QmCstPtr<QmCoEdge>& c : bent) {
    QmEdge* edge = c->GetEdge();
    if (edge == nullptr || c->GetLoop() == nullptr || !measured.insert(edge).second) continue;
    double gap = 0.0;
    if (QmKernelTools::ComputePreciseToleranceOfEdge(c, contextTolerance, gap, 8) == 0 && std::isfinite(gap) &&
        gap > edge->GetTolerance())
      edge->SetTolerance(gap);
  }
  return 0;
}

}  // namespace QmKernelTools
