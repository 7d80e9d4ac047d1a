#include "topology/tools/QmSeparateTouchingLoops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoCheckSupport.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmCoEdgesAroundVertex.h"
#include "topology/tools/QmCurveEndEditing.h"
#include "topology/tools/QmLoopSeparationAtVertex.h"
#include "topology/tools/QmToolGuard.h"
#include "topology/tools/QmToolStatus.h"
#include "topology/tools/QmVertexToleranceReduction.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/healingtools";
constexpr double kSmallestSweepTolerance = 5e-9;
constexpr uint32_t kUniqueVertexType = 1000004;

using qm::topocheck::Distance;

// A loop vertex of the face as the first co-edge end met in loop order
// supplies it, with its tolerance box (the tolerance raised to the sweep
// minimum).
struct SweepVertex {
  QmCstPtr<QmCoEdge> coEdge;
  uint32_t loop = 0;
  uint8_t end = 0;  // 1: the vertex is the edge's end vertex
  std::array<double, 3> low{}, high{};
};

// One end of a box along the sweep axis.
struct SweepEvent {
  double key = 0.0;
  uint32_t vertex = 0;
  bool lower = false;
};

// Along the axis: lower before upper of one vertex (their keys are apart),
// then by key, and at equal keys the upper first, so that boxes that only
// touch do not overlap.
bool stSweepOrder(const SweepEvent& a, const SweepEvent& b) {
  if (a.key != b.key) return a.key < b.key;
  return !a.lower && b.lower;
}

bool stOverlapOn(const SweepVertex& a, const SweepVertex& b, int axis) {
  return a.low[axis] < b.high[axis] && b.low[axis] < a.high[axis];
}

// The pairs of vertices of different loops whose boxes overlap on all
// three axes, each pair once, from the vertex whose box starts first in x.
std::vector<std::pair<uint32_t, uint32_t>> stFindTouchingPairs(const std::vector<SweepVertex>& vertices) {
  std::vector<SweepEvent> events;
  events.reserve(2 * vertices.size());
  for (uint32_t i = 0; i < vertices.size(); ++i) {
    events.push_back({vertices[i].low[0], i, true});
    events.push_back({vertices[i].high[0], i, false});
  }
  std::stable_sort(events.begin(), events.end(), stSweepOrder);
  std::vector<size_t> upperAt(vertices.size(), 0);
  for (size_t p = 0; p < events.size(); ++p)
    if (!events[p].lower) upperAt[events[p].vertex] = p;
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
  for (size_t p = 0; p < events.size(); ++p) {
    if (!events[p].lower) continue;
    const uint32_t r = events[p].vertex;
    for (size_t q = p + 1; q < upperAt[r] && q < events.size(); ++q) {
      if (!events[q].lower) continue;
      const uint32_t c = events[q].vertex;
      if (vertices[c].loop == vertices[r].loop) continue;
      if (stOverlapOn(vertices[r], vertices[c], 1) && stOverlapOn(vertices[r], vertices[c], 2)) pairs.emplace_back(r, c);
    }
  }
  return pairs;
}

const QmVertex* stCurrentVertex(const SweepVertex& v) {
  const QmEdge* edge = v.coEdge->GetEdge();
  if (edge == nullptr) return nullptr;
  return v.end == 1 ? edge->GetEndVertex() : edge->GetStartVertex();
}

// The two vertices of the pair as they are now, their distance and
// tolerances; false when either is gone.
bool stMeasure(const SweepVertex& a, const SweepVertex& b, double& d, double& tA, double& tB) {
  const QmVertex* va = stCurrentVertex(a);
  const QmVertex* vb = stCurrentVertex(b);
  if (va == nullptr || vb == nullptr) return false;
  QmgVector3d pa, pb;
  va->GetPoint(pa);
  vb->GetPoint(pb);
  d = Distance(pa, pb);
  tA = va->GetTolerance();
  tB = vb->GetTolerance();
  return true;
}

bool stOverlapping(const SweepVertex& a, const SweepVertex& b) {
  double d = 0.0, tA = 0.0, tB = 0.0;
  return stMeasure(a, b, d, tA, tB) && !(d > tA + tB);
}

// Lowers the tolerance of the sweep vertex (a unique vertex) to the ball
// round its point that holds every curve end at it, when that ball (no
// smaller than the body's tolerance) is smaller: a tolerance beyond what
// its ends need makes loops touch that do not, and no curve has to move
// for it. Statuses ignored (the vertex then stays as it is).
void stTightenVertex(const SweepVertex& v, double contextTolerance) {
  const QmEdge* edge = v.coEdge->GetEdge();
  QmVertex* vertex = edge == nullptr ? nullptr : v.end == 1 ? edge->GetEndVertex() : edge->GetStartVertex();
  if (vertex == nullptr || !vertex->IsKindOf(kUniqueVertexType)) return;
  QmCountedPtrArray<QmCoEdge> fan;
  QmTArray<uint8_t> atEnd;
  if (QmBrepDataTools::GetCoEdgesAroundVertex(v.coEdge, v.end, fan, atEnd) != 0 || fan.GetCount() == 0) return;
  QmTArray<uint8_t> uvEnds;
  for (uint32_t i = 0; i < fan.GetCount(); ++i) uvEnds.Append(QmBrepDataTools::Healing::UVEndOf(*fan.GetAt(i), atEnd[i]));
  QmCstPtr<QmVertex> ends;
  if (QmBrepDataTools::Healing::BuildVertexFromCurveEnds(fan, uvEnds, atEnd, true, ends) != 0 || !ends) return;
  auto& points = static_cast<QmMultipleVertex&>(*ends.Get()).GetPoints();
  if (points.GetCount() == 0) return;
  QmgVector3d centre;
  vertex->GetPoint(centre);
  double needed = contextTolerance;
  for (uint32_t i = 0; i < points.GetCount(); ++i) needed = std::max(needed, Distance(centre, points.GetAt(i)));
  if (std::isfinite(needed) && needed < vertex->GetTolerance())
    static_cast<QmUniqueVertex*>(vertex)->SetTolerance(needed);
}

// Reduces the larger of the two tolerances towards the one that separates
// the balls, then the other when they still overlap. Statuses ignored.
void stReducePair(QmBrepData& body, const SweepVertex& a, const SweepVertex& b) {
  double d = 0.0, tA = 0.0, tB = 0.0;
  if (!stMeasure(a, b, d, tA, tB)) return;
  const bool aFirst = tA > tB;
  const SweepVertex& first = aFirst ? a : b;
  const SweepVertex& second = aFirst ? b : a;
  const double tFirst = aFirst ? tA : tB, tSecond = aFirst ? tB : tA;
  bool reduced = false;
  double reached = 0.0;
  QmBrepDataTools::Healing::ReduceVertexTolerance(body, first.coEdge, first.end, d - tSecond, reduced, reached);
  if (reduced && reached + tSecond <= d) return;
  bool ignored = false;
  double ignoredReached = 0.0;
  QmBrepDataTools::Healing::ReduceVertexTolerance(body, second.coEdge, second.end, reduced ? d - reached : d - tFirst,
                                                  ignored, ignoredReached);
}

uint32_t stSeparateTouchingLoopsOfFace(QmBrepData& body, const QmFace& face) {
  const double contextTolerance = body.GetTolerance();
  const double sweepMinimum = std::max(contextTolerance, kSmallestSweepTolerance);
  if (face.GetNumberOfLoops() < 2) return 0;
  std::vector<SweepVertex> vertices;
  std::unordered_set<const QmVertex*> visited;
  for (uint32_t li = 0; li < face.GetNumberOfLoops(); ++li) {
    const QmLoop* loop = face.GetLoop(li);
    if (loop == nullptr) continue;
    for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k) {
      QmCoEdge* coEdge = loop->GetCoEdge(k);
      const QmEdge* edge = coEdge != nullptr ? coEdge->GetEdge() : nullptr;
      if (edge == nullptr) continue;
      for (const uint8_t end : {uint8_t{0}, uint8_t{1}}) {
        const QmVertex* v = end == 1 ? edge->GetEndVertex() : edge->GetStartVertex();
        if (v == nullptr || !visited.insert(v).second) continue;
        SweepVertex record;
        record.coEdge = coEdge;
        record.loop = li;
        record.end = end;
        QmgVector3d p;
        v->GetPoint(p);
        const double t = std::max(v->GetTolerance(), sweepMinimum);
        const double xyz[3] = {p.m_dX, p.m_dY, p.m_dZ};
        // A vertex off every finite box touches nothing.
        if (!std::isfinite(xyz[0] + xyz[1] + xyz[2] + t)) continue;
        for (int axis = 0; axis < 3; ++axis) {
          record.low[axis] = xyz[axis] - t;
          record.high[axis] = xyz[axis] + t;
        }
        vertices.push_back(record);
      }
    }
  }
  for (const auto& [i, j] : stFindTouchingPairs(vertices)) {
    const SweepVertex& a = vertices[i];
    const SweepVertex& b = vertices[j];
    if (!stOverlapping(a, b)) continue;
    stTightenVertex(a, contextTolerance);
    stTightenVertex(b, contextTolerance);
    if (!stOverlapping(a, b)) continue;
    stReducePair(body, a, b);
    if (!stOverlapping(a, b)) continue;
    bool changed = false;
    if (const uint32_t r = QmBrepDataTools::Healing::SeparateLoopsAtVertex(body, a.coEdge, a.end, b.coEdge, b.end,
                                                                            2.5 * contextTolerance, changed);
        r != 0)
      return QmToolTrace(r, kUnit, __LINE__);
  }
  return 0;
}

}  // namespace

namespace QmKernelTools {

uint32_t SeparateTouchingLoops(QmBrepData* body) {
  return QmToolGuarded(kUnit, __LINE__, [&]() -> uint32_t {
    if (body == nullptr || body->GetTopoContext() == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
    if (body->GetTopoContext()->GetNumberOfBodies() > 1) return kQmToolRefused;
    QmCountedPtrArray<QmFace> faces;
    QmTArray<uint8_t> orientations;
    if (const uint32_t r = body->GetCountedFaces(faces, &orientations); r != 0) return QmToolTrace(r, kUnit, __LINE__);
    uint32_t kept = 0;
    for (uint32_t i = 0; i < faces.GetCount(); ++i) {
      const QmFace* face = faces.GetAt(i);
      if (face == nullptr || face->GetNumberOfLoops() < 2) continue;
      if (const uint32_t r = stSeparateTouchingLoopsOfFace(*body, *face); r != 0) kept = r;
    }
    body->ClearEdgeCoEdgeMap();
    return kept;
  });
}

}  // namespace QmKernelTools
