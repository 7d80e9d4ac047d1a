#include "topology/tools/QmCoEdgeMerge.h"

#include <cmath>
#include <vector>

#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmToolStatus.h"
#include "topology/tools/QmTopoChangeRecord.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/brepdatatools";
constexpr double kEvaluationPrecision = 5e-9;
constexpr uint32_t kShellType = 1000010;
constexpr uint32_t kFaceType = 1000009;

double Distance(const QmgVector3d& a, const QmgVector3d& b) {
  const double dx = a.m_dX - b.m_dX, dy = a.m_dY - b.m_dY, dz = a.m_dZ - b.m_dZ;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The point of the co-edge's UV curve at the normalised parameter f of its
// interval, on the surface. False when it cannot be had.
bool PointOnUVCurve(const QmCoEdge& coEdge, const QmgSurface& surface, double f, QmgVector3d& out) {
  const QmgCurve* uv = coEdge.GetUVCurve();
  if (uv == nullptr) return false;
  const QmgInterval i = uv->GetInterval();
  QmgVector3d p;
  if (uv->EvaluatePoint((1.0 - f) * i.m_dMin + f * i.m_dMax, &p, kEvaluationPrecision) != 0) return false;
  return surface.Evaluate(QmgVector2d(p.m_dX, p.m_dY), &out) == 0;
}

bool PointOnEdgeCurve(const QmCoEdge& coEdge, double f, QmgVector3d& out) {
  QmCstPtr<QmgCurve> curve;
  coEdge.GetEdgeCurve(curve);
  if (!curve) return false;
  const QmgInterval i = coEdge.GetEdge()->GetInterval();
  return curve->EvaluatePoint((1.0 - f) * i.m_dMin + f * i.m_dMax, &out, kEvaluationPrecision) == 0;
}

// 1 when the point projects onto a singular point of the surface, 0 when
// onto a regular one, 2 without projection.
int Singularity(const QmgSurface& surface, const QmgVector3d& point, double tolerance) {
  QmgSurfacePointResult result;
  if (surface.ProjectPointGlobal(point, &tolerance, &result) != 0) return 2;
  return surface.IsSingularAt(QmgVector2d(result.m_dU, result.m_dV), tolerance * 0.1) ? 1 : 0;
}

// Whether a spike along a may go: not when exactly one end of it lies at a
// singular point (an edge into a pole), nor when both do but a sample of a
// between them does not (a seam from pole to pole).
bool MayRemoveSpike(const QmCoEdge& a, const QmgSurface& surface, double tolerance) {
  bool singular[2] = {false, false};
  for (int end = 0; end < 2; ++end) {
    QmCstPtr<QmVertex> vertex;
    if (end == 0)
      a.GetEdgeStartVertex(vertex);
    else
      a.GetEdgeEndVertex(vertex);
    QmgVector3d point;
    if (vertex) {
      vertex->GetPoint(point);
    } else {
      double f = end;
      if (a.GetOrientation() == 0) f = 1.0 - f;
      if (a.GetUVOrientation() == 0) f = 1.0 - f;
      if (!PointOnUVCurve(a, surface, f, point)) continue;
    }
    singular[end] = Singularity(surface, point, tolerance) == 1;
  }
  if (singular[0] != singular[1]) return false;
  if (!singular[0]) return true;
  for (const double f : {0.25, 0.5, 0.75, 1.0}) {
    QmgVector3d point;
    const bool found = a.GetUVCurve() != nullptr ? PointOnUVCurve(a, surface, f, point) : PointOnEdgeCurve(a, f, point);
    if (found && Singularity(surface, point, tolerance) == 0) return false;
  }
  return true;
}

// Whether the curve over the interval runs along a seam of the surface
// within the face's domain: every sample projects onto the surface within
// the tolerance at a point that the domain's first u (or v) border holds
// too. 0 with the answer, or the status of a failed evaluation.
uint32_t stIsSeamCurve(const QmgSurface& surface, const QmgCurve& curve, const QmgInterval& interval,
                       double tolerance, const QmgDomain& domain, bool& seam) {
  seam = false;
  bool closed[2] = {surface.IsClosedInDirection(true), surface.IsClosedInDirection(false)};
  if (!closed[0] && !closed[1]) return 0;
  const double tol = tolerance > 0.0 ? tolerance : 1e-6;
  for (const double f : {0.0, 0.2, 0.5, 0.8, 1.0}) {
    QmgVector3d point;
    if (const uint32_t r = curve.EvaluatePoint((1.0 - f) * interval.m_dMin + f * interval.m_dMax, &point,
                                               kEvaluationPrecision);
        r != 0)
      return r;
    QmgSurfacePointResult foot;
    if (surface.ProjectPointGlobal(point, &tol, &foot) != 0 || foot.m_dDistance > tol) return 0;
    for (int d = 0; d < 2; ++d) {
      if (!closed[d]) continue;
      const QmgVector2d border = d == 0 ? QmgVector2d(domain.m_min.m_dX, foot.m_dV) : QmgVector2d(foot.m_dU, domain.m_min.m_dY);
      QmgVector3d onBorder;
      if (surface.Evaluate(border, &onBorder) != 0 || Distance(onBorder, point) > tol) closed[d] = false;
    }
    if (!closed[0] && !closed[1]) return 0;
  }
  seam = true;
  return 0;
}

// The first father of the given type of the item in the body.
QmTopoItem* FatherOfType(QmBrepData& body, const QmTopoItem* item, uint32_t type) {
  std::vector<QmTopoItem*> fathers;
  body.GetCoEdgesOfEdge(item, fathers);
  for (QmTopoItem* father : fathers)
    if (father->IsKindOf(type)) return father;
  return nullptr;
}

// Moves the co-edges into a new loop of a new face beside the loop's face.
// False (nothing changed) when the face or its shell cannot be found.
bool MoveRingToNewFace(QmBrepData& body, QmLoop& loop, const std::vector<QmCoEdge*>& ring,
                       QmTopoChangeRecord* record) {
  auto* face = static_cast<QmFace*>(FatherOfType(body, &loop, kFaceType));
  if (face == nullptr) return false;
  auto* shell = static_cast<QmShell*>(FatherOfType(body, face, kShellType));
  if (shell == nullptr) return false;
  uint8_t orientation = 2;
  bool found = false;
  for (uint32_t i = 0; i < shell->GetNumberOfFaces() && !found; ++i)
    if (shell->GetFace(i) == face) orientation = shell->GetFaceOrientation(i), found = true;
  if (!found) return false;
  QmgDomain domain;
  face->GetUVDomain(domain);
  QmCstPtr<QmFace> newFace(new QmFace(face->GetSurface(), face->GetSurfaceSense(), -1, domain, face->GetTolerance()));
  QmCstPtr<QmLoop> newLoop(new QmLoop(loop.GetOrientation()));
  body.AddFaceToShell(newFace.Get(), orientation, shell);
  body.AddLoopToFace(newLoop.Get(), newFace.Get());
  if (record != nullptr) {
    record->m_aCreated.emplace_back(newFace.Get());
    record->m_aCreated.emplace_back(newLoop.Get());
  }
  for (QmCoEdge* coEdge : ring) {
    QmCstPtr<QmCoEdge> held(coEdge);
    body.AddCoEdgeToLoop(coEdge, newLoop.Get(), true);
    loop.RemoveChild(coEdge);
    coEdge->SetLoop(newLoop.Get());
  }
  return true;
}

}  // namespace

namespace QmBrepDataTools {

uint32_t MergeCoEdges(const QmCstPtr<QmCoEdge>& a, QmBrepData* bodyA, const QmCstPtr<QmCoEdge>& b, QmBrepData* bodyB,
                      const CoEdgeMergeSettings& settings, QmTopoChangeRecord* record) {
  if (record != nullptr) {
    record->m_uiKind = kQmTopoChangeCoEdgesMerged;
    record->m_aInputs.emplace_back(a.Get());
    record->m_aInputs.emplace_back(b.Get());
  }
  if (a.Get() == b.Get() || !a || !b || bodyA == nullptr) return QmToolTrace(kQmToolBadArgument, kUnit, __LINE__);
  if (QmEdge* edgeA = a->GetEdge(); edgeA != nullptr) {
    QmEdge* edgeB = b->GetEdge();
    if (edgeB != nullptr && edgeB != edgeA && edgeA->GetCurve() == nullptr && edgeB->GetCurve() != nullptr) {
      const QmgInterval used = edgeB->GetInterval();
      if (settings.reversed != 0) {
        QmCstPtr<QmgCurve> copy(edgeB->GetCurve()->Clone());
        if (copy) {
          copy->Reverse();
          const QmgInterval own = copy->GetInterval();
          edgeA->SetCurve(copy.Get());
          edgeA->SetInterval(QmgInterval(own.m_dMin + own.m_dMax - used.m_dMax, own.m_dMin + own.m_dMax - used.m_dMin));
        }
      } else {
        edgeA->SetCurve(edgeB->GetCurve());
        edgeA->SetInterval(used);
      }
    }
    edgeA->SetTolerance(settings.tolerance);
    for (QmVertex* v : {edgeA->GetStartVertex(), edgeA->GetEndVertex()})
      if (v != nullptr && v->GetTolerance() < settings.tolerance && v->IsKindOf(1000004))
        static_cast<QmUniqueVertex*>(v)->SetTolerance(settings.tolerance);
  }
  bodyA->ShareEdge(a.Get(), b.Get());
  if (settings.reversed != 0 && b->GetOrientation() < 2) b->SetOrientation(b->GetOrientation() == 0 ? 1 : 0);
  if (settings.resolvePairs != 0) {
    QmTopoChangeRecord pair;
    SplitLoopAtCoEdgePair(a, bodyA, b, bodyB, CoEdgePairSettings{settings.tolerance, 5}, &pair);
    if (record != nullptr && (!pair.m_aRemoved.empty() || !pair.m_aCreated.empty()))
      record->m_aChildren.push_back(pair);
  }
  return 0;
}

void SplitLoopAtCoEdgePair(const QmCstPtr<QmCoEdge>& a, QmBrepData* body, const QmCstPtr<QmCoEdge>& b,
                           QmBrepData* /*bodyB*/, const CoEdgePairSettings& settings, QmTopoChangeRecord* record) {
  if (record != nullptr) {
    record->m_uiKind = kQmTopoChangeCoEdgePairResolved;
    record->m_aInputs.emplace_back(a.Get());
    record->m_aInputs.emplace_back(b.Get());
  }
  if (!a || !b || body == nullptr || a.Get() == b.Get()) return;
  QmLoop* loop = a->GetLoop();
  if (loop == nullptr || loop != b->GetLoop()) return;
  const QmCstPtr<QmLoop> heldLoop(loop);
  // The co-edges strictly between a and b, forward and backward from a; a
  // loop that does not lead from a to b (b missing) ends each walk at its
  // size.
  std::vector<QmCoEdge*> forward, backward;
  const uint32_t count = loop->GetCoEdgeCount();
  for (QmCoEdge* c = a->GetNextInLoop(); c != nullptr && c != b.Get() && forward.size() < count; c = c->GetNextInLoop())
    forward.push_back(c);
  for (QmCoEdge* c = a->GetPreviousInLoop(); c != nullptr && c != b.Get() && backward.size() < count;
       c = c->GetPreviousInLoop())
    backward.push_back(c);
  bool bridge = false;
  if (!forward.empty() && !backward.empty()) {
    const QmCoEdge& first = *backward.front();
    const QmCoEdge& last = *backward.back();
    const QmVertex* v = first.GetOrientation() == 1 ? first.GetEdge()->GetEndVertex() : first.GetEdge()->GetStartVertex();
    const QmVertex* w = last.GetOrientation() == 1 ? last.GetEdge()->GetStartVertex() : last.GetEdge()->GetEndVertex();
    bridge = v != nullptr && v == w;
  }
  bool remove = true;
  if (!bridge) {
    const QmgSurface* surface = loop->GetSurface();
    if (surface != nullptr) remove = MayRemoveSpike(*a, *surface, settings.tolerance);
  } else {
    QmgCurve* curve = nullptr;
    if (a->GetEdge() == nullptr) return;
    a->GetEdge()->GetOrComputeCurve(body, curve);
    if (curve == nullptr) return;
    const QmgInterval interval =
        a->GetEdge()->GetCurve() != nullptr && !a->GetEdge()->IsCurveInterval() ? a->GetEdge()->GetStoredInterval()
                                                                                 : curve->GetInterval();
    QmFace* face = static_cast<QmFace*>(FatherOfType(*body, loop, kFaceType));
    if (face == nullptr || face->GetSurface() == nullptr) return;
    QmgDomain domain;
    face->GetUVDomain(domain);
    bool seam = false;
    if (stIsSeamCurve(*face->GetSurface(), *curve, interval, settings.tolerance, domain, seam) != 0) return;
    if (seam)
      remove = false;
    else if (!MoveRingToNewFace(*body, *loop, forward, record))
      return;
  }
  if (!remove) return;
  for (const QmCstPtr<QmCoEdge>* c : {&a, &b}) {
    QmCstPtr<QmCoEdge> held(*c);
    body->RemoveTopoItem(held.Get(), true);
    if (record != nullptr) record->m_aRemoved.emplace_back(held.Get());
  }
}

}  // namespace QmBrepDataTools
