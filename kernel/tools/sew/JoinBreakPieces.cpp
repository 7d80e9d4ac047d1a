/*
 * Undoes, vertex by vertex, cuts that turned out to pair with nothing. A list of waiting vertices
 * is walked in rounds. For each vertex the join step finds the two edges meeting there, checks
 * that they and their co-edges can become one again, then stretches the first edge over the second
 * and removes the second's co-edge. The parameter curve is rebuilt from the one recorded before
 * the cut, and must match both pieces before anything is edited.
 */
#include "tools/sew/JoinBreakPieces.h"

#include <algorithm>
#include <cmath>

#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgInterval.h"
#include "tools/sew/SewingShared.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmLoop.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmToolStatus.h"

namespace QmKernelTools::Sewing {

namespace {

// Two parameters that the cut made equal.
bool stSameParameter(double p, double q) {
  // The bound grows with the parameters: 1e-12 near zero, about 1e-9 near 1000.
  return std::fabs(p - q) <= (std::max(std::fabs(p), std::fabs(q)) + 1.0) * 1e-12;
}

// The edge's only co-edge when it is free; null otherwise.
QmCoEdge* stOnlyFreeCoEdge(QmBrepData& body, QmEdge& edge) {
  std::vector<QmCoEdge*> coEdges;
  body.GetCoEdgesOfEdge(&edge, coEdges);
  if (coEdges.size() != 1 || coEdges[0] == nullptr || SewHasNeighbour(*coEdges[0])) return nullptr;
  return coEdges[0];
}

// Whether the two co-edges follow each other in one loop of three or more.
bool stNeighboursInLoop(const QmCoEdge& a, const QmCoEdge& b) {
  const QmLoop* loop = a.GetLoop();
  // In a loop of two, the join would leave a single co-edge.
  if (loop == nullptr || loop != b.GetLoop() || loop->GetCoEdgeCount() < 3) return false;
  uint32_t i = 0, j = 0;
  if (!loop->FindCoEdgeIndex(&a, i) || !loop->FindCoEdgeIndex(&b, j)) return false;
  const uint32_t n = loop->GetCoEdgeCount();
  // The modulo lets the last co-edge be followed by the first: with four co-edges, 3 and 0 are
  // neighbours.
  return (i + 1) % n == j || (j + 1) % n == i;
}

// The source's parameter curve restricted to the intervals of both pieces
// when they are parts of it: it must run through both.
QmgCountedPtr<QmgCurve> stJoinedUVCurve(const QmgCurve& source, const QmgCurve& a, const QmgCurve& b) {
  const QmgInterval ia = a.GetInterval(), ib = b.GetInterval();
  // Either piece may come first: 0 to 2 and 2 to 5 give the whole 0 to 5 in both orders.
  if (!stSameParameter(ia.m_dMax, ib.m_dMin) && !stSameParameter(ib.m_dMax, ia.m_dMin)) return {};
  QmgCountedPtr<QmgCurve> joined;
  const QmgInterval whole(std::min(ia.m_dMin, ib.m_dMin), std::max(ia.m_dMax, ib.m_dMax));
  // The interval is set on a copy, so the curve recorded in the cuts keeps its own.
  if (source.Copy(&joined) != 0 || !joined || joined->SetInterval(whole) != 0) return {};
  // The interval is read back, as a zero status alone is not taken to mean that the copy spans the
  // whole range.
  const QmgInterval kept = joined->GetInterval();
  if (!stSameParameter(kept.m_dMin, whole.m_dMin) || !stSameParameter(kept.m_dMax, whole.m_dMax)) return {};
  for (const QmgCurve* piece : {&a, &b}) {
    const QmgInterval range = piece->GetInterval();
    for (const double share : {0.0, 0.5, 1.0}) {
      const double t = range.m_dMin + share * (range.m_dMax - range.m_dMin);
      QmgVector3d p, q;
      if (joined->EvaluatePoint(t, &p, 5e-9) != 0 || piece->EvaluatePoint(t, &q, 5e-9) != 0) return {};
      const double scale = 1.0 + std::sqrt(q.SquaredLength());
      // Written as a negated comparison so that a distance that is not a number is refused too.
      if (!(std::sqrt((p - q).SquaredLength()) <= 1e-9 * scale)) return {};
    }
  }
  return joined;
}

}  // namespace

uint32_t JoinFreeBreakPieces(QmBrepData& body, const BreakCuts& cuts, uint32_t* joined) {
  if (joined != nullptr) *joined = 0;
  uint32_t count = 0;
  body.ClearEdgeCoEdgeMap();
  // Whether the pieces at the vertex were joined; false where they stay.
  auto join = [&](QmVertex& vertex, uint32_t& status) {
    // All tests come before the first edit, so false with a zero status means nothing was edited
    // and the vertex may be tried again.
    std::vector<QmTopoItem*> fathers;
    if (body.GetCoEdgesOfEdge(&vertex, fathers) != 0 || fathers.size() != 2) return false;
    QmEdge* first = dynamic_cast<QmEdge*>(fathers[0]);
    QmEdge* second = dynamic_cast<QmEdge*>(fathers[1]);
    if (first == nullptr || second == nullptr || first == second) return false;
    if (first->GetEndVertex() != &vertex) std::swap(first, second);
    // This refuses edges that both start or both end at the vertex, edges closed on it, and pairs
    // whose join would be a closed edge.
    if (first->GetEndVertex() != &vertex || second->GetStartVertex() != &vertex ||
        first->GetStartVertex() == &vertex || second->GetEndVertex() == &vertex ||
        first->GetStartVertex() == second->GetEndVertex())
      return false;
    // The curve must be the same object, so widening the interval is enough to cover both pieces.
    if (first->GetCurve() == nullptr || first->GetCurve() != second->GetCurve()) return false;
    const QmgInterval before = first->GetInterval(), after = second->GetInterval();
    if (before.IsEmpty() || after.IsEmpty() || !stSameParameter(before.m_dMax, after.m_dMin)) return false;
    QmCoEdge* kept = stOnlyFreeCoEdge(body, *first);
    QmCoEdge* dropped = stOnlyFreeCoEdge(body, *second);
    if (kept == nullptr || dropped == nullptr || !stNeighboursInLoop(*kept, *dropped)) return false;
    if ((kept->GetUVCurve() == nullptr) != (dropped->GetUVCurve() == nullptr)) return false;
    QmgCountedPtr<QmgCurve> uv;
    if (kept->GetUVCurve() != nullptr) {
      // The lookup is by the first edge's co-edge, which survives a join and so still finds its
      // curve at the next break.
      const auto source = cuts.m_oUVCurves.find(kept);
      if (source == cuts.m_oUVCurves.end() || !source->second.second) return false;
      uv = stJoinedUVCurve(*source->second.second, *kept->GetUVCurve(), *dropped->GetUVCurve());
      if (!uv) return false;
    }
    const QmCstPtr<QmCoEdge> held(dropped);
    const QmCstPtr<QmEdge> heldEdge(second);
    if ((status = body.SetEdgeEndVertex(first, second->GetEndVertex())) != 0 ||
        (status = first->SetInterval(QmgInterval(before.m_dMin, after.m_dMax))) != 0)
      return false;
    // The joined edge covers both stretches, so it takes the looser tolerance.
    first->SetTolerance(std::max(first->GetTolerance(), second->GetTolerance()));
    if (uv) kept->SetUVCurve(uv.Get());
    status = body.RemoveTopoItem(dropped, true);
    return status == 0;
  };
  // Each round joins at least one vertex or ends the walk.
  std::vector<QmVertex*> waiting;
  for (const QmCstPtr<QmVertex>& vertex : cuts.m_aVertices)
    if (vertex) waiting.push_back(vertex.Get());
  // Order can matter: with pieces A, B, C and only A's co-edge recorded, the vertex between B and
  // C fails until A has absorbed B, then succeeds.
  for (bool progress = true; progress && !waiting.empty();) {
    progress = false;
    std::vector<QmVertex*> left;
    for (QmVertex* vertex : waiting) {
      uint32_t status = 0;
      if (join(*vertex, status)) {
        ++count;
        progress = true;
      } else if (status != 0) {
        body.ClearEdgeCoEdgeMap();
        return QmToolTrace(status, kSewUnit, __LINE__);
      } else {
        left.push_back(vertex);
      }
    }
    waiting.swap(left);
  }
  body.ClearEdgeCoEdgeMap();
  // Written only on success; after a failure it stays 0 even if some vertices were joined.
  if (joined != nullptr) *joined = count;
  return 0;
}

}  // namespace QmKernelTools::Sewing
