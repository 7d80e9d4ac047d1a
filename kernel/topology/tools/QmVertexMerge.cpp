/*
 * Joins two vertices and then the shells that meet there. MergeVertices first looks up the edges
 * and shells of both vertices, because re-linking changes what those lookups find. It then fits
 * a's ball, hangs b's edges on a and takes b out of its body. The optional removal of collapsed
 * edges needs the new centre and radius, so it comes after that. Last, the further shells go one
 * by one to MergeShells, which moves their faces into the first.
 */
#include "topology/tools/QmVertexMerge.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmModellerAttributeFunctions.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmToolStatus.h"
#include "topology/tools/QmTopoChangeRecord.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/brepdatatools";
constexpr uint32_t kUniqueVertexType = 1000004;
constexpr uint32_t kShellType = 1000010;

// The items that use the item in the body, each once, in map order.
std::vector<QmTopoItem*> DistinctFathers(QmBrepData& body, const QmTopoItem* item) {
  // The lookup is used here for vertices, co-edges, loops and faces as well as for edges, and
  // climbs one level at a time.
  std::vector<QmTopoItem*> fathers;
  body.GetCoEdgesOfEdge(item, fathers);
  std::unordered_set<const QmTopoItem*> seen;
  std::vector<QmTopoItem*> out;
  for (QmTopoItem* father : fathers)
    if (seen.insert(father).second) out.push_back(father);
  return out;
}

// The radius used for merging is never smaller than the body's tolerance.
double MergeTolerance(const QmVertex& vertex, const QmBrepData& body) {
  return std::max(vertex.GetTolerance(), body.GetTolerance());
}

double Distance(const QmgVector3d& a, const QmgVector3d& b) {
  const double dx = b.m_dX - a.m_dX, dy = b.m_dY - a.m_dY, dz = b.m_dZ - a.m_dZ;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Whether the three inner samples of the edge's curve lie strictly inside
// the ball. -1 without curve; a failed evaluation counts as outside.
uint32_t IsInsideBall(const QmEdge& edge, QmBrepData& body, const QmgVector3d& centre, double radius, bool& inside) {
  inside = false;
  QmgCurve* curve = nullptr;
  edge.GetOrComputeCurve(&body, curve);
  if (curve == nullptr) return QmToolTrace(kQmToolRefused, kUnit, __LINE__);
  const QmgInterval interval = edge.GetInterval();
  const double t0 = interval.m_dMin, t1 = interval.m_dMax;
  // For an interval from 2 to 6 the samples lie at 3, 4 and 5. One sample outside settles the
  // answer, so the loop stops at the first.
  for (const double f : {0.25, 0.5, 0.75}) {
    QmgVector3d point;
    if (curve->EvaluatePoint((1.0 - f) * t0 + f * t1, &point, radius) != 0) return 0;
    // Negated so that a distance that is not a number also counts as outside; a point exactly on
    // the ball does too.
    if (!(Distance(point, centre) < radius)) return 0;
  }
  inside = true;
  return 0;
}

void AddAttributes(const QmVertex& from, QmVertex& to) {
  const QmArrayOfModellerAttributes* attributes = from.GetAttributes();
  if (attributes == nullptr) return;
  for (uint32_t i = 0; i < attributes->GetCount(); ++i) AddModellerAttribute(&to, attributes->GetAt(i));
}

}  // namespace

namespace QmBrepDataTools {

uint32_t GetShellsAroundVertex(const QmCstPtr<QmVertex>& vertex, QmBrepData* body,
                               std::vector<QmCstPtr<QmShell>>& out) {
  out.clear();
  if (!vertex || body == nullptr) return QmToolTrace(kQmToolBadArgument, kUnit, __LINE__);
  // Each level is visited once per item: edges, co-edges, loops and faces
  // are shared between the paths from the vertex.
  std::vector<QmTopoItem*> level{vertex.Get()};
  // Five steps lead up from the vertex: edges, co-edges, loops, faces, shells. An item without
  // fathers adds nothing to the next level, so its path ends there.
  for (int depth = 0; depth < 5; ++depth) {
    std::unordered_set<const QmTopoItem*> seen;
    std::vector<QmTopoItem*> next;
    for (const QmTopoItem* item : level)
      for (QmTopoItem* father : DistinctFathers(*body, item))
        if (seen.insert(father).second) next.push_back(father);
    level.swap(next);
  }
  // The climb counts levels and not kinds, so the kind is checked before the cast.
  for (QmTopoItem* item : level)
    if (item->IsKindOf(kShellType)) out.emplace_back(static_cast<QmShell*>(item));
  return 0;
}

uint32_t MergeShells(const QmCstPtr<QmShell>& a, QmBrepData* bodyA, const QmCstPtr<QmShell>& b, QmBrepData* bodyB,
                     const int32_t* /*checkLevel*/, QmTopoChangeRecord* record) {
  if (record != nullptr) {
    record->m_uiKind = kQmTopoChangeShellsMerged;
    record->m_aInputs.emplace_back(a.Get());
    record->m_aInputs.emplace_back(b.Get());
  }
  // Without this return the shell would be given its own faces again and then be removed from its
  // body.
  if (a.Get() == b.Get()) return 0;
  if (!a || !b || bodyA == nullptr || bodyB == nullptr) return QmToolTrace(kQmToolBadArgument, kUnit, __LINE__);
  std::vector<QmTopoItem*> parents;
  // Both shells must have a parent before the first face moves; the list of parents itself is not
  // used.
  if (bodyA->GetCoEdgesOfEdge(a.Get(), parents) != 0 || bodyB->GetCoEdgesOfEdge(b.Get(), parents) != 0)
    return QmToolTrace(kQmToolBadArgument, kUnit, __LINE__);
  // Holds b through its removal from the body, whatever becomes of the caller's holder.
  QmCstPtr<QmShell> held(b);
  for (uint32_t i = 0; i < b->GetNumberOfFaces(); ++i)
    bodyA->AddFaceWithSubtreeToShell(a.Get(), b->GetFace(i), b->GetFaceOrientation(i));
  if (record != nullptr) record->m_aRemoved.emplace_back(b.Get());
  if (const uint32_t r = bodyB->RemoveTopoItem(b.Get(), true); r != 0) return QmToolTrace(r, kUnit, __LINE__);
  // The faces now live below a: the subtree was recorded in a's body as
  // it moved and left b's with b, so both father maps stay current and a
  // large body is not walked again at every merge.
  return 0;
}

uint32_t MergeVertices(const QmCstPtr<QmVertex>& a, QmBrepData* bodyA, const QmCstPtr<QmVertex>& b,
                       QmBrepData* bodyB, const VertexMergeSettings* settings, QmTopoChangeRecord* record) {
  // Filled ahead of the checks, so a refused merge still names its inputs.
  if (record != nullptr) {
    record->m_uiKind = kQmTopoChangeVerticesMerged;
    record->m_aInputs.emplace_back(a.Get());
    record->m_aInputs.emplace_back(b.Get());
  }
  if (!a || !b || bodyA == nullptr || bodyB == nullptr || a.Get() == b.Get() || !a->IsKindOf(kUniqueVertexType))
    return QmToolTrace(kQmToolBadArgument, kUnit, __LINE__);
  std::vector<QmTopoItem*> probe;
  if (bodyA->GetCoEdgesOfEdge(a.Get(), probe) != 0 || bodyB->GetCoEdgesOfEdge(b.Get(), probe) != 0)
    return QmToolTrace(kQmToolBadArgument, kUnit, __LINE__);
  const std::vector<QmTopoItem*> edgesA = DistinctFathers(*bodyA, a.Get());
  const std::vector<QmTopoItem*> edgesB = DistinctFathers(*bodyB, b.Get());
  std::vector<QmCstPtr<QmShell>> shellsA, shellsB;
  GetShellsAroundVertex(a, bodyA, shellsA);
  GetShellsAroundVertex(b, bodyB, shellsB);
  // The edges stay alive while they are re-linked.
  std::vector<QmCstPtr<QmTopoItem>> heldEdges(edgesB.begin(), edgesB.end());
  QmCstPtr<QmVertex> heldB(b);

  // The merged ball.
  auto& target = static_cast<QmUniqueVertex&>(*a.Get());
  const double tA = MergeTolerance(*a, *bodyA), tB = MergeTolerance(*b, *bodyB);
  QmgVector3d pA, pB;
  a->GetPoint(pA);
  b->GetPoint(pB);
  const double d = Distance(pA, pB);
  double threshold = tA;
  // Coincident points span no line and would divide by zero below, so the centre stays where it
  // is.
  if (d == 0.0) {
    if (tB > tA) target.SetTolerance(tB);
  } else {
    // Positions along the line from a (0) to b (d). With tA = 1, tB = 2 and d = 4 the balls reach
    // from lo = -1 to hi = 6, so s = 5 / 8 puts the centre at 2.5 and the radius is 3.5. If a's
    // ball already holds b's, as with tA = 5, tB = 1 and d = 2, lo and hi are -5 and 5, s is 0 and
    // a keeps its point and radius.
    const double lo = std::min(-tA, d - tB), hi = std::max(tA, d + tB);
    const double s = (hi + lo) / (2.0 * d);
    target.SetPoint(QmgVector3d(pA.m_dX + (pB.m_dX - pA.m_dX) * s, pA.m_dY + (pB.m_dY - pA.m_dY) * s,
                                pA.m_dZ + (pB.m_dZ - pA.m_dZ) * s));
    threshold = (hi - lo) / 2.0;
    target.SetTolerance(threshold);
  }
  AddAttributes(*b, target);

  for (QmTopoItem* item : edgesB) {
    auto* edge = static_cast<QmEdge*>(item);
    // Both ends are tested, since an edge closed at b needs both of them re-linked.
    if (edge->GetStartVertex() == b.Get()) bodyB->SetEdgeVertex(edge, a.Get(), true);
    if (edge->GetEndVertex() == b.Get()) bodyB->SetEdgeVertex(edge, a.Get(), false);
  }
  bodyB->RemoveTopoItem(b.Get(), true);
  if (record != nullptr) record->m_aRemoved.emplace_back(b.Get());

  if (settings != nullptr && settings->removeCollapsedEdges) {
    // An edge found in both lists ran between a and b before the merge; only such an edge can have
    // collapsed here.
    const std::unordered_set<const QmTopoItem*> inB(edgesB.begin(), edgesB.end());
    QmgVector3d centre;
    target.GetPoint(centre);
    for (QmTopoItem* item : edgesA) {
      if (inB.count(item) == 0) continue;
      const auto& edge = static_cast<const QmEdge&>(*item);
      bool inside = false;
      if (const uint32_t r = IsInsideBall(edge, *bodyA, centre, threshold, inside); r != 0) return r;
      if (!inside) continue;
      // The fathers come as a separate list, so removing co-edges does not disturb the loop, and
      // the holder keeps each one alive until it is recorded.
      for (QmTopoItem* coEdge : DistinctFathers(*bodyA, item)) {
        QmCstPtr<QmTopoItem> held(coEdge);
        if (const uint32_t r = bodyA->RemoveTopoItem(coEdge, true); r != 0) return QmToolTrace(r, kUnit, __LINE__);
        if (record != nullptr) record->m_aRemoved.emplace_back(coEdge);
      }
    }
  }

  // The shells of a come first, so the one that receives the faces, shells[0], is one of a's if a
  // has any. A shell around both vertices is listed once and is not merged with itself.
  std::vector<QmCstPtr<QmShell>> shells;
  std::unordered_set<const QmShell*> seenShells;
  for (const auto* list : {&shellsA, &shellsB})
    for (const QmCstPtr<QmShell>& shell : *list)
      if (seenShells.insert(shell.Get()).second) shells.push_back(shell);
  const int32_t level = settings != nullptr ? settings->checkLevel : 0;
  for (size_t i = 1; i < shells.size(); ++i) {
    QmTopoChangeRecord child;
    MergeShells(shells[0], bodyA, shells[i], bodyB, &level, record != nullptr ? &child : nullptr);
    if (record != nullptr) record->m_aChildren.push_back(std::move(child));
  }
  return 0;
}

}  // namespace QmBrepDataTools
