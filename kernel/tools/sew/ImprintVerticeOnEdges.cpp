#include "tools/sew/ImprintVerticeOnEdges.h"

#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <unordered_set>
#include <vector>

#include "base/TLogger.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCurvePointResult.h"
#include "tools/spacepartitionning/QmVertexTree.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmEdgeSplit.h"
#include "topology/tools/QmToolGuard.h"
#include "topology/tools/QmToolStatus.h"

namespace QmKernelTools::Sewing {

namespace {

constexpr const char16_t* kUnit = u"tools/sew/imprint";

bool stIsFree(const QmCoEdge& coEdge) {
  return coEdge.GetNextNeighbour() == nullptr || coEdge.GetNextNeighbour() == &coEdge;
}

QmgVector3d stPoint(const QmVertex& vertex) {
  QmgVector3d p;
  vertex.GetPoint(p);
  return p;
}

bool stInBox(const QmgBox& box, const QmgVector3d& p) {
  return p.m_dX >= box.m_min.m_dX && p.m_dX <= box.m_max.m_dX && p.m_dY >= box.m_min.m_dY &&
         p.m_dY <= box.m_max.m_dY && p.m_dZ >= box.m_min.m_dZ && p.m_dZ <= box.m_max.m_dZ;
}

struct ImprintState {
  std::deque<QmEdge*> queue;
  std::map<QmEdge*, QmCoEdge*> edgeCoEdge;
  std::map<QmEdge*, QmBrepData*> edgeBody;
  std::vector<QmVertex*> vertices;
  std::unordered_set<QmVertex*> seen;
  // The two ends of every free edge collected: a vertex near an end it
  // shares a free edge with may still split the edge there, since the
  // merges keep the two apart.
  std::set<std::pair<QmVertex*, QmVertex*>> sides;

  // The vertex each split made stands for the vertex imprinted there.
  std::map<QmVertex*, QmVertex*> imprinted;

  QmVertex* Source(QmVertex* v) const {
    const auto found = imprinted.find(v);
    return found != imprinted.end() ? found->second : v;
  }
  bool AreSideEnds(QmVertex* a, QmVertex* b) const {
    return sides.count(std::minmax(Source(a), Source(b), std::less<QmVertex*>())) != 0;
  }

  void AddVertex(QmVertex* vertex) {
    if (vertex != nullptr && seen.insert(vertex).second) vertices.push_back(vertex);
  }
  // Records the edge with its first co-edge and body; queued when new.
  void AddEdge(QmEdge* edge, QmCoEdge* coEdge, QmBrepData* body) {
    if (edgeCoEdge.emplace(edge, coEdge).second) queue.push_back(edge);
    edgeBody.emplace(edge, body);
  }
};

uint32_t stCollect(QmCstPtr<QmBrepData>* bodies, uint32_t count, bool freeEdgesOnly, ImprintState& state) {
  for (uint32_t b = 0; b < count; ++b) {
    QmBrepData* body = bodies[b].Get();
    if (body == nullptr) continue;
    QmTArray<QmFace*> faces;
    if (uint32_t r = body->GetFaces(faces, nullptr); r != 0) return QmToolTrace(r, kUnit, __LINE__);
    for (uint32_t f = 0; f < faces.GetCount(); ++f) {
      if (faces[f] == nullptr) continue;
      QmTArray<QmCoEdge*> coEdges;
      faces[f]->GetCoEdgePointers(coEdges);
      for (uint32_t c = 0; c < coEdges.GetCount(); ++c) {
        QmCoEdge* coEdge = coEdges[c];
        if (coEdge == nullptr || coEdge->GetEdge() == nullptr) continue;
        if (freeEdgesOnly && !stIsFree(*coEdge)) continue;
        QmEdge* edge = coEdge->GetEdge();
        state.AddEdge(edge, coEdge, body);
        state.AddVertex(edge->GetStartVertex());
        state.AddVertex(edge->GetEndVertex());
        if (stIsFree(*coEdge) && edge->GetCurve() != nullptr && edge->GetStartVertex() != edge->GetEndVertex())
          state.sides.insert(std::minmax(edge->GetStartVertex(), edge->GetEndVertex(), std::less<QmVertex*>()));
      }
    }
  }
  return 0;
}

// Tries to split the edge at the candidate: the solutions of its
// projection in order, the first that lies inside the interval and clear
// of both ends. Whether a split was made; status is the last attempt's.
bool stTrySplit(QmEdge* edge, QmBrepData* body, const QmgCurve& curve, const QmgInterval& interval, QmVertex& vertex,
                double tolerance, ImprintState& state, uint32_t& status) {
  const QmgVector3d p = stPoint(vertex);
  const QmgVector3d start = stPoint(*edge->GetStartVertex()), end = stPoint(*edge->GetEndVertex());
  const double tol2 = tolerance * tolerance;
  const double startClear = edge->GetStartVertex()->GetToleranceSquared() +
                            (state.AreSideEnds(&vertex, edge->GetStartVertex()) ? 0.0 : tol2);
  const double endClear =
      edge->GetEndVertex()->GetToleranceSquared() + (state.AreSideEnds(&vertex, edge->GetEndVertex()) ? 0.0 : tol2);
  QmgArray<QmgCurvePointResult> solutions;
  const double precision = 1e-8;
  QmVertex* const ends[2] = {edge->GetStartVertex(), edge->GetEndVertex()};
  status = curve.Project(&interval, p, false, nullptr, &precision, 0, &solutions);
  if (status != 0) return false;
  for (uint32_t s = 0; s < solutions.Count(); ++s) {
    const QmgCurvePointResult& solution = solutions[s];
    const double t = solution.m_dParameter;
    const QmgVector3d& at = solution.m_vectors[0];
    if (!(solution.m_dValue <= tolerance) || !(t > interval.m_dMin && t < interval.m_dMax)) continue;
    if ((at - start).SquaredLength() <= startClear || (at - end).SquaredLength() <= endClear) continue;
    QmCstPtr<QmCoEdge> created;
    status = QmKernelTools::SplitEdge(body->GetTopoContext(), edge, &t, &at, &created, false);
    if (status != 0 || !created || created->GetEdge() == nullptr || created->GetEdge() == edge) continue;
    QmEdge* piece = created->GetEdge();
    for (QmVertex* made : {piece->GetStartVertex(), piece->GetEndVertex()})
      if (made != nullptr && made != ends[0] && made != ends[1]) state.imprinted[made] = state.Source(&vertex);
    state.AddEdge(piece, created.Get(), body);
    // The first piece comes back to the queue as well.
    state.queue.push_back(edge);
    body->ClearEdgeCoEdgeMap();
    return true;
  }
  return false;
}

uint32_t stImprint(QmCstPtr<QmBrepData>* bodies, uint32_t count, double tolerance, bool freeEdgesOnly,
                   uint32_t* imprints, TLogger* logger) {
  if ((bodies == nullptr && count != 0) || !(tolerance >= 0.0) || !std::isfinite(tolerance))
    return QmToolTrace(kQmToolBadArgument, kUnit, __LINE__);
  ImprintState state;
  if (uint32_t r = stCollect(bodies, count, freeEdgesOnly, state); r != 0) return r;
  const QmKernelTools::SpacePartition::QmVertexTree tree(state.vertices);
  const double half = tolerance / 2;
  // Each split puts a vertex's point at a new end, clear of every later
  // split on its pieces; the cap only guards against geometry that keeps
  // projecting inside the pieces.
  const size_t maxImprints = 4 * state.vertices.size() + state.edgeCoEdge.size();
  uint32_t status = 0, made = 0;
  std::vector<QmVertex*> candidates;
  while (!state.queue.empty()) {
    QmEdge* edge = state.queue.front();
    state.queue.pop_front();
    QmVertex* vs = edge->GetStartVertex();
    QmVertex* ve = edge->GetEndVertex();
    if (vs == nullptr || ve == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
    QmBrepData* body = state.edgeBody[edge];
    QmCoEdge* coEdge = state.edgeCoEdge[edge];
    // A free edge without a curve whose one co-edge has no parameter curve
    // either (a pole) has no curve to be had: nothing is imprinted on it.
    if (edge->GetCurve() == nullptr && coEdge != nullptr && coEdge->GetUVCurve() == nullptr && stIsFree(*coEdge))
      continue;
    QmgInterval interval = edge->GetInterval();
    if (edge->GetCurve() == nullptr && coEdge != nullptr && coEdge->GetUVCurve() != nullptr)
      interval = coEdge->GetUVCurve()->GetInterval();
    QmgCurve* curve = nullptr;
    if (edge->GetOrComputeCurve(body, curve) != 0 || curve == nullptr) continue;
    QmgBox box;
    if (curve->GetBox(&interval, &box) != 0 || !box.IsValid()) continue;
    box.m_min = box.m_min - QmgVector3d(half, half, half);
    box.m_max = box.m_max + QmgVector3d(half, half, half);
    tree.GetVerticesInBox(box, candidates);
    const double tol2 = tolerance * tolerance;
    const QmgVector3d start = stPoint(*vs), end = stPoint(*ve);
    for (QmVertex* v : candidates) {
      if (v == vs || v == ve) continue;
      const QmgVector3d p = stPoint(*v);
      if (!stInBox(box, p)) continue;
      if ((p - start).SquaredLength() <= vs->GetToleranceSquared() + (state.AreSideEnds(v, vs) ? 0.0 : tol2) ||
          (p - end).SquaredLength() <= ve->GetToleranceSquared() + (state.AreSideEnds(v, ve) ? 0.0 : tol2))
        continue;
      if (stTrySplit(edge, body, *curve, interval, *v, tolerance, state, status)) {
        ++made;
        break;
      }
      if (logger != nullptr) logger->Printf("Imprinting ERROR\n");
    }
    if (made >= maxImprints) {
      status = QmToolTrace(kQmToolRefused, kUnit, __LINE__);
      break;
    }
  }
  if (imprints != nullptr) *imprints = made;
  return status;
}

}  // namespace

uint32_t ImprintVerticeOnEdges(QmCstPtr<QmBrepData>* bodies, uint32_t count, double tolerance, bool freeEdgesOnly,
                               uint32_t* imprints, TLogger* logger, TProgress* /*progress*/) {
  return QmToolGuarded(kUnit, __LINE__,
                       [&] { return stImprint(bodies, count, tolerance, freeEdgesOnly, imprints, logger); });
}

}  // namespace QmKernelTools::Sewing
