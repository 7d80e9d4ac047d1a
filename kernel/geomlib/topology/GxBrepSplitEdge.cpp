// The split of an edge at a parameter of its curve: a new vertex there, a
// new edge for the rest of the interval, and in every loop a companion use
// next to each use of the edge. Every step that may fail (copies, cuts of
// the parameter curves, allocations) runs before the B-rep is touched.
#include <cmath>
#include <vector>

#include "geomlib/base/GxAttribute.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCrvOnSurf.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxVertex.h"
#include "geomlib/topology/GxVertexuse.h"

namespace {

// The attributes an edge hands on to the pieces of its split.
constexpr uint32_t kGxSplitCarriedAttributes[] = {106, 107};

// What becomes of one use's parameter curve: dropped (to be computed again
// on demand) or replaced by the piece of each edge.
struct CurvePieces {
  bool holds = false;
  bool drop = false;
  GxCurve* kept = nullptr;
  GxCurve* given = nullptr;
};

// The new entities of a split; deleted whole unless the split is made.
struct SplitParts {
  GxEdge* edge = nullptr;
  GxVertex* vertex = nullptr;
  GxCurve* curve = nullptr;
  std::vector<GxEdgeuse*> uses;
  std::vector<GxVertexuse*> starts;
  std::vector<CurvePieces> pieces;
  bool made = false;

  ~SplitParts() {
    if (made) return;
    for (CurvePieces& p : pieces) {
      delete p.kept;
      delete p.given;
    }
    for (GxEdgeuse* use : uses) delete use;
    for (GxVertexuse* start : starts) delete start;
    delete edge;
    delete vertex;
    delete curve;
  }
};

bool stNearEnd(double t, const GxExtent1d& interval) {
  return t < interval.m_dMin + 1e-12 || t > interval.m_dMax - 1e-12;
}

// The vertex within whose tolerance the curve's length from it to t
// falls, measured with 2 chords, then with 10.
bool stWithinVertex(const GxCurve& curve, const GxExtent1d& part, const GxVertex* vertex) {
  if (vertex == nullptr || !(vertex->GetTolerance() > curve.ApproximateLength(part, 2))) return false;
  return vertex->GetTolerance() > curve.ApproximateLength(part, 10);
}

// Cuts the parameter curve of the use at the edge's parameter t into the
// piece of the kept interval and that of the given one, after finding on
// it the point nearest the new vertex. A parameter curve runs over its own
// interval as the edge runs over its interval (a use evaluates both at
// the same fraction), so t is mapped through the two intervals, and the
// pieces are re-parameterised onto their edges' parts of the edge's
// interval: each then runs over the interval its edge runs over, as the
// validity check asks (GxEdge::CheckEndVertices).
GxStatus stCutParameterCurve(GxContext* context, const GxEdgeuse& use, bool keepsStart, const GxExtent1d& edgeInterval,
                             double edgeT, const GxVector3d& point, double tolerance, CurvePieces& pieces) {
  const GxCurve* curve = use.GetParameterCurve();
  pieces.holds = curve != nullptr;
  if (curve == nullptr) return kGxSuccess;
  GxExtent1d natural;
  curve->GetNaturalInterval(&natural);
  const double fraction = (edgeT - edgeInterval.m_dMin) / (edgeInterval.m_dMax - edgeInterval.m_dMin);
  const double t = natural.m_dMin + fraction * (natural.m_dMax - natural.m_dMin);
  if (!std::isfinite(t) || stNearEnd(t, natural)) {
    pieces.drop = true;
    return kGxSuccess;
  }
  const GxFace* face = use.GetFace();
  if (face == nullptr || face->GetSurface() == nullptr) return kGxOutOfMemory;
  GxCurve* probe = nullptr;
  GxStatus status = curve->Copy(context, &probe);
  if (status != kGxSuccess) return status;
  if (probe == nullptr) return kGxOutOfMemory;
  double cut = t;
  {
    GxCrvOnSurf onSurface(probe, face->GetSurface(), nullptr, false);
    GxVector3d at;
    status = onSurface.EvaluatePoint(t, &at);
    if (status == kGxSuccess && !((at - point).Length() <= tolerance / 30.0)) {
      uint32_t found = 0;
      GxSolution solution{};
      status = onSurface.SolvePointCurveLocally(natural, 3, point, nullptr, nullptr, nullptr, t, &found, &solution);
      if (status == kGxSuccess && found != 0) cut = solution.a.t1;
    }
  }
  if (status != kGxSuccess) {
    delete probe;
    return status;
  }
  if (stNearEnd(cut, natural)) {
    delete probe;
    pieces.drop = true;
    return kGxSuccess;
  }
  const GxExtent1d low{natural.m_dMin, cut}, high{cut, natural.m_dMax};
  const GxExtent1d lowMapped{edgeInterval.m_dMin, edgeT}, highMapped{edgeT, edgeInterval.m_dMax};
  GxCurve* kept = nullptr;
  status = curve->Copy(context, &kept);
  if (status == kGxSuccess && kept == nullptr) status = kGxOutOfMemory;
  if (status == kGxSuccess) status = kept->Trim(keepsStart ? low : high);
  if (status == kGxSuccess) status = kept->Reparametrize(keepsStart ? lowMapped : highMapped);
  if (status == kGxSuccess) status = probe->Trim(keepsStart ? high : low);
  if (status == kGxSuccess) status = probe->Reparametrize(keepsStart ? highMapped : lowMapped);
  if (status != kGxSuccess) {
    delete kept;
    delete probe;
    return status;
  }
  pieces.kept = kept;
  // Only a B-spline serves as a parameter curve.
  if (probe->IsKindOf(kGxClassBSplineCurve))
    pieces.given = probe;
  else
    delete probe;
  return kGxSuccess;
}

void stInsertAfter(GxEdgeuse* use, GxEdgeuse* after) {
  GxEdgeuse* next = after->GetNextInLoop();
  use->SetPreviousInLoop(after);
  use->SetNextInLoop(next);
  if (next != nullptr) next->SetPreviousInLoop(use);
  after->SetNextInLoop(use);
}

void stInsertBefore(GxEdgeuse* use, GxEdgeuse* before) {
  GxEdgeuse* previous = before->GetPreviousInLoop();
  use->SetNextInLoop(before);
  use->SetPreviousInLoop(previous);
  if (previous != nullptr) previous->SetNextInLoop(use);
  before->SetPreviousInLoop(use);
}

}  // namespace

GxStatus GxBrep::SplitEdge(GxEdge* edge, double t, GxEdge** first, GxEdge** second, GxVertex** vertex,
                           uint8_t force) {
  for (GxEdge** out : {first, second})
    if (out != nullptr) *out = nullptr;
  if (vertex != nullptr) *vertex = nullptr;
  if (edge == nullptr || m_uiDropSingleCEntity == 0 || edge->GetBrep() != this) return kGxBadArgument;
  if (m_pEdges == nullptr || m_pVertices == nullptr) return kGxOutOfMemory;
  const GxExtent1d interval = edge->GetInterval();
  const double s = interval.m_dMin, e = interval.m_dMax;
  if (!(t >= s && t <= e)) return kGxBadArgument;
  GxCurve* curve = edge->GetCurve();
  GxEdgeuse* firstUse = edge->GetFirstEdgeuse();
  if (curve == nullptr || firstUse == nullptr || firstUse->GetStart() == nullptr) return kGxOutOfMemory;

  // At an end the point is that end's vertex.
  bool atStart = s + 1e-12 > t;
  bool atEnd = t > e - 1e-12;
  GxVertex* startVertex = edge->GetStartVertex();
  GxVertex* endVertex = edge->GetOtherVertex(startVertex);
  if (!atStart && !atEnd) {
    atStart = stWithinVertex(*curve, {s, t}, startVertex);
    atEnd = stWithinVertex(*curve, {t, e}, endVertex);
  }
  if (force == 0 && (atStart || atEnd)) {
    GxVertex* own = firstUse->GetStart()->GetVertex();
    const bool firstAlong = firstUse->GetSense() == 1;
    if (vertex != nullptr) *vertex = (atStart ? firstAlong : !firstAlong) ? own : edge->GetOtherVertex(own);
    return kGxBadArgument;
  }

  GxTA<GxEdgeuse*> uses;
  if (edge->GetEdgeuses(uses) != kGxSuccess || uses.GetCount() % 2 != 0) return kGxBadArgument;
  GxContext* context = GetContext();
  SplitParts parts;
  GxVector3d point;
  if (GxStatus status = curve->EvaluatePoint(t, &point); status != kGxSuccess) return status;

  // The first use's sense tells which part the edge keeps.
  const bool keepsStart = firstUse->GetSense() == 1;
  const GxExtent1d low{s, t}, high{t, e};
  const GxExtent1d kept = keepsStart ? low : high, given = keepsStart ? high : low;
  const bool trimOwn = m_uiKeepCEntities == 0;
  if (trimOwn) {
    if (GxStatus status = curve->Copy(context, &parts.curve); status != kGxSuccess) return status;
    if (parts.curve == nullptr) return kGxOutOfMemory;
    if (GxStatus status = parts.curve->Trim(given); status != kGxSuccess) return status;
  }
  parts.pieces.resize(uses.GetCount());
  for (uint32_t i = 0; i < uses.GetCount(); ++i) {
    const bool pairAlong = uses[i - i % 2]->GetSense() == 1;
    if (GxStatus status = stCutParameterCurve(context, *uses[i], pairAlong, interval, t, point, edge->GetTolerance(),
                                              parts.pieces[i]);
        status != kGxSuccess)
      return status;
  }
  parts.edge = new (context) GxEdge();
  parts.vertex = new (context) GxVertex();
  if (parts.edge == nullptr || parts.vertex == nullptr) return kGxOutOfMemory;
  for (uint32_t i = 0; i < uses.GetCount(); ++i) {
    parts.uses.push_back(new (context) GxEdgeuse());
    parts.starts.push_back(new (context) GxVertexuse());
    if (parts.uses.back() == nullptr || parts.starts.back() == nullptr) return kGxOutOfMemory;
  }
  // A curve the edge shares through a compound keeps its whole range: the
  // other members still run over it.
  if (trimOwn && GxGetGeometryOwner(curve) == edge)
    if (GxStatus status = curve->Trim(kept); status != kGxSuccess) return status;

  // From here on nothing fails.
  edge->Notify(kGxEventAboutToChange, edge, nullptr);
  GxTA<GxFace*> faces;
  edge->GetFaces(faces);
  for (uint32_t i = 0; i < faces.GetCount(); ++i) faces[i]->Notify(kGxEventAboutToChange, faces[i], nullptr);
  GxEdge* piece = parts.edge;
  GxVertex* middle = parts.vertex;
  parts.made = true;
  piece->SetInterval(given);
  edge->SetInterval(kept);
  if (trimOwn) {
    piece->SetCurve(parts.curve);
    GxSetGeometryOwner(parts.curve, piece);
  } else {
    piece->SetCurve(curve);
    Notify(kGxEventSplit, edge, piece);
  }
  middle->SetPoint(point);
  for (uint32_t i = 0; i < uses.GetCount(); ++i) {
    piece->AddChild(parts.uses[i]);
    middle->AddChild(parts.starts[i]);
  }
  for (uint32_t i = 0; i + 1 < uses.GetCount(); i += 2) {
    GxEdgeuse* a = uses[i];
    GxEdgeuse* b = uses[i + 1];
    GxEdgeuse* a2 = parts.uses[i];
    GxEdgeuse* b2 = parts.uses[i + 1];
    a2->SetParent(a->GetParentKind(), a->GetParent());
    a2->SetSense(a->GetSense());
    a2->SetStart(parts.starts[i]);
    parts.starts[i]->SetParent(kGxClassEdgeuse, a2);
    if (a->GetParentKind() == kGxClassLoopuse) stInsertAfter(a2, a);
    b2->SetParent(b->GetParentKind(), b->GetParent());
    b2->SetSense(b->GetSense());
    GxVertexuse* farStart = b->GetStart();
    b2->SetStart(farStart);
    if (farStart != nullptr) farStart->SetParent(kGxClassEdgeuse, b2);
    b->SetStart(parts.starts[i + 1]);
    parts.starts[i + 1]->SetParent(kGxClassEdgeuse, b);
    if (b->GetParentKind() == kGxClassLoopuse) stInsertBefore(b2, b);
  }
  for (uint32_t i = 0; i < uses.GetCount(); ++i) {
    const CurvePieces& p = parts.pieces[i];
    if (!p.holds) continue;
    delete uses[i]->GetParameterCurve();
    uses[i]->SetParameterCurve(p.drop ? nullptr : p.kept);
    parts.uses[i]->SetParameterCurve(p.drop ? nullptr : p.given);
  }
  piece->SetTolerance(edge->GetTolerance(), true);
  middle->SetTolerance(edge->GetTolerance(), true);
  m_pEdges->AddChild(piece);
  m_pVertices->AddChild(middle);
  Notify(kGxEventMemberChanged, middle, nullptr);
  for (uint32_t id : kGxSplitCarriedAttributes)
    if (const GxAttribute* attribute = edge->FindAttribute(id))
      if (GxAttribute* clone = attribute->Clone(edge->GetContext())) piece->AddAttribute(clone);
  if (first != nullptr) *first = edge;
  if (second != nullptr) *second = piece;
  if (vertex != nullptr) *vertex = middle;
  return kGxSuccess;
}
