#include "tools/sew/ImprintVerticeOnEdges.h"

#include <algorithm>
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
  // The free edges with a curve at each vertex, with their bodies.
  std::map<QmVertex*, std::vector<std::pair<QmEdge*, QmBrepData*>>> freeEdgesAt;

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
        if (stIsFree(*coEdge) && edge->GetStartVertex() != nullptr) {
          state.freeEdgesAt[edge->GetStartVertex()].push_back({edge, body});
          if (edge->GetEndVertex() != edge->GetStartVertex())
            state.freeEdgesAt[edge->GetEndVertex()].push_back({edge, body});
        }
      }
    }
  }
  return 0;
}

// Whether a split of the edge at parameter t for the vertex can give a
// piece to pair: some free edge at the vertex runs along the edge's curve
// there. Its points along the stretch it may share with the piece it runs
// towards (the shorter of itself and that piece) must lie within the
// tolerance of the curve; the piece is the one towards which its
// point a tolerance away from the vertex projects. A closed free edge is
// read from both its ends; a vertex without a free edge that has a curve,
// or lengths that cannot be had, are not judged. A face moved a few
// tolerances away along its neighbour's edge brings a corner within the
// tolerance of that edge while its own edges run beside it: the split
// there pairs nothing and only leaves one more free edge.
// Where the free edge is tried along the stretch it may share with the
// piece, as parts of the stretch (short of its end, as the parameter
// steps only follow the length).
constexpr double kSharedSamples[] = {0.5, 0.9};

bool stRunsAlong(const ImprintState& state, QmVertex& vertex, const QmEdge* edge, const QmgCurve& curve,
                 const QmgInterval& interval, double t, double tolerance) {
  const auto found = state.freeEdgesAt.find(&vertex);
  if (found == state.freeEdgesAt.end() || found->second.empty()) return true;
  const double precision = 1e-8;
  double before = 0.0, after = 0.0;
  const QmgInterval first(interval.m_dMin, t), second(t, interval.m_dMax);
  if (curve.ComputeLength(&first, precision, &before) != 0 || curve.ComputeLength(&second, precision, &after) != 0)
    return true;
  // The distance from the curve of the point, and the parameter of its
  // nearest point; false when it cannot be had.
  auto nearest = [&](const QmgVector3d& point, double& distance, double& at) {
    QmgArray<QmgCurvePointResult> feet;
    if (curve.Project(&interval, point, true, nullptr, &precision, 0, &feet) != 0 || feet.Count() == 0) return false;
    distance = feet[0].m_dValue;
    at = feet[0].m_dParameter;
    return true;
  };
  bool judged = false;
  for (const auto& [other, body] : found->second) {
    if (other == edge) continue;
    QmgCurve* along = nullptr;
    if (other->GetOrComputeCurve(body, along) != 0 || along == nullptr) continue;
    const QmgInterval range = other->GetInterval().IsEmpty() ? along->GetInterval() : other->GetInterval();
    if (range.IsEmpty() || !std::isfinite(range.m_dMin) || !std::isfinite(range.m_dMax)) continue;
    double length = 0.0;
    if (along->ComputeLength(&range, precision, &length) != 0 || !(length > 0.0)) continue;
    // The end of the curve at the vertex: a curve made from a parameter
    // curve need not run from the edge's start; a closed edge is read
    // from both ends.
    QmgVector3d first, last;
    if (along->EvaluatePoint(range.m_dMin, &first, 5e-9) != 0 || along->EvaluatePoint(range.m_dMax, &last, 5e-9) != 0)
      continue;
    const QmgVector3d here = stPoint(vertex);
    const bool closed = other->GetStartVertex() == other->GetEndVertex();
    const bool startNearer = (first - here).SquaredLength() <= (last - here).SquaredLength();
    for (const bool fromStart : {true, false}) {
      if (!closed && fromStart != startNearer) continue;
      // The point of the free edge a share of its length from the vertex.
      auto pointAt = [&](double share, QmgVector3d& point) {
        const double step = std::min(share, 1.0) * (range.m_dMax - range.m_dMin);
        return along->EvaluatePoint(fromStart ? range.m_dMin + step : range.m_dMax - step, &point, 5e-9) == 0;
      };
      QmgVector3d near;
      double distance = 0.0, at = 0.0;
      if (!pointAt(std::min(0.5, tolerance / length), near) || !nearest(near, distance, at)) continue;
      judged = true;
      const double shared = std::min(length, at >= t ? after : before);
      bool runs = true;
      for (const double share : kSharedSamples) {
        QmgVector3d sample;
        runs = runs && pointAt(share * shared / length, sample) && nearest(sample, distance, at) && distance <= tolerance;
      }
      if (runs) return true;
    }
  }
  return !judged;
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
    if (!stRunsAlong(state, vertex, edge, curve, interval, t, tolerance)) continue;
    QmCstPtr<QmCoEdge> created;
    // The parameter is the edge curve's own; an edge without a curve of its
    // own (the curve computed from its parameter curve) is split at the
    // point alone.
    status = QmKernelTools::SplitEdge(body->GetTopoContext(), edge, edge->GetCurve() != nullptr ? &t : nullptr, &at,
                                      &created, false);
    if (status != 0 || !created || created->GetEdge() == nullptr || created->GetEdge() == edge) continue;
    QmEdge* piece = created->GetEdge();
    for (QmVertex* made : {piece->GetStartVertex(), piece->GetEndVertex()})
      if (made != nullptr && made != ends[0] && made != ends[1]) state.imprinted[made] = state.Source(&vertex);
    state.AddEdge(piece, created.Get(), body);
    // Both pieces run from the new vertex, the second to the old end.
    if (stIsFree(*created)) {
      state.freeEdgesAt[piece->GetStartVertex()].push_back({edge, body});
      state.freeEdgesAt[piece->GetStartVertex()].push_back({piece, body});
      if (piece->GetEndVertex() != piece->GetStartVertex())
        state.freeEdgesAt[piece->GetEndVertex()].push_back({piece, body});
    }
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
