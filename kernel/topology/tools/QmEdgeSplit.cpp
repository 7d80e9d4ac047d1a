// Edge and co-edge splitting. The core works in two phases: first every
// parameter, UV parameter and trimmed UV curve is worked out without
// touching the body (a failure there leaves it as it was), then the new
// vertex, edge and co-edges are made and linked in.
#include "topology/tools/QmEdgeSplit.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgCurveOnSurface.h"
#include "qmkgeom/QmgCurvePointResult.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmStepDataCopy.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmToolGuard.h"
#include "topology/tools/QmToolStatus.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/edgesplit";
constexpr double kEvaluationTolerance = 5e-9;
// The tangent turn above which a B-spline break is a split parameter.
constexpr double kBreakAngle = 0.01;

uint32_t Fail(uint32_t status, int32_t line) { return QmToolTrace(status, kUnit, line); }

bool SameParameter(double p, double q) { return std::fabs(p - q) < (std::max(std::fabs(p), std::fabs(q)) + 1.0) * 1e-12; }

bool Inside(double t, const QmgInterval& interval) { return t >= interval.m_dMin && t <= interval.m_dMax; }

bool IsFinite(const QmgVector3d& p) { return std::isfinite(p.m_dX) && std::isfinite(p.m_dY) && std::isfinite(p.m_dZ); }

// The parameter of the nearest projection of the point on the curve over
// the interval: 0, -1 without solution, or the projection's failure.
uint32_t ProjectOnCurve(const QmgCurve& curve, const QmgInterval& interval, const QmgVector3d& point,
                        double tolerance, double& parameter) {
  QmgArray<QmgCurvePointResult> results;
  const uint32_t status = curve.Project(&interval, point, false, nullptr, &tolerance, 0, &results);
  if (status != 0) return Fail(status, __LINE__);
  if (results.Count() == 0) {
    Fail(kQmToolMissing, __LINE__);
    return kQmToolRefused;
  }
  parameter = results[0].m_dParameter;
  return 0;
}

uint32_t Length(const QmgCurve& curve, const QmgInterval& interval, double& length) {
  const uint32_t status = curve.ComputeLength(&interval, kEvaluationTolerance, &length);
  return status != 0 ? Fail(status, __LINE__) : 0;
}

// A copy of the curve trimmed to the interval; null when it cannot be had.
QmCstPtr<QmgCurve> TrimmedCopy(const QmgCurve& curve, const QmgInterval& interval) {
  QmgCountedPtr<QmgCurve> copy;
  if (curve.Copy(&copy) != 0 || !copy || copy->SetInterval(interval) != 0) return QmCstPtr<QmgCurve>();
  return QmCstPtr<QmgCurve>(copy.Get());
}

// What the first phase works out for one co-edge of the edge.
struct CoEdgeCut {
  QmCstPtr<QmCoEdge> coEdge;
  QmCstPtr<QmgCurve> first;   // the UV curve over [a, u]
  QmCstPtr<QmgCurve> second;  // over [u, b]
  QmCstPtr<QmCoEdge> created;
};

// The UV parameter of the point on the co-edge's UV curve (step 2 of the
// core): the hint when it lies in the interval, else the projection on the
// curve's image, moved to the proportional parameter when it lands on an
// end and the lengths agree.
uint32_t FindUVParameter(QmTopoContext& context, const QmEdge& edge, const QmCoEdge& coEdge, const QmgVector3d& point,
                         bool hasParameter, double t, const QmCoEdge* hint, const double* hintUV, double& u) {
  const QmgCurve& uvCurve = *coEdge.GetUVCurve();
  const QmgInterval ab = uvCurve.GetInterval();
  const double a = ab.m_dMin;
  const double b = ab.m_dMax;
  if (hint == &coEdge && hintUV != nullptr && Inside(*hintUV, ab)) {
    u = *hintUV;
    return 0;
  }
  if (coEdge.GetLoop() == nullptr || coEdge.GetLoop()->GetSurface() == nullptr) return Fail(kQmToolMissing, __LINE__);
  QmgCountedPtr<QmgCurve> image;
  uint32_t status = QmKGeomCombineCountedGeometries(coEdge.GetLoop()->GetSurface(), &uvCurve, &image);
  if (status != 0 || !image) return Fail(status != 0 ? status : kQmToolMissing, __LINE__);
  const double tolerance = context.GetTolerance();
  if ((status = ProjectOnCurve(*image, ab, point, tolerance, u)) != 0) return status;
  if ((u != a && u != b) || edge.GetCurve() == nullptr || !hasParameter) return 0;

  // On a seam both ends of the UV interval meet at one 3D point: take the
  // parameter in proportion to the edge's when the part lengths agree.
  const QmgInterval se = edge.GetInterval();
  const double s = se.m_dMin;
  const double e = se.m_dMax;
  if (!(e > s)) {
    Fail(kQmToolRefused, __LINE__);
    return kQmToolRefused;
  }
  double r = t == e ? 1.0 : (t - s) / (e - s);
  double edgeLength = 0.0;
  status = Length(*edge.GetCurve(), r < 0.5 ? QmgInterval(s, t) : QmgInterval(t, e), edgeLength);
  if (status != 0) return status;
  if (coEdge.GetUVOrientation() != coEdge.GetOrientation()) r = 1.0 - r;
  const double w = (1.0 - r) * a + r * b;
  double uvLength = 0.0;
  status = Length(*image, u == a ? QmgInterval(a, w) : QmgInterval(w, b), uvLength);
  if (status != 0) return status;
  if (std::fabs(edgeLength - uvLength) < tolerance) u = w;
  return 0;
}

// The body of the context that holds the edge: the only item when it is a
// B-rep body, else the last B-rep body that has co-edges on the edge.
QmBrepData* FindBody(QmTopoContext& context, const QmEdge& edge) {
  if (context.GetNumberOfBodies() == 1) return dynamic_cast<QmBrepData*>(context.GetBody(0));
  QmBrepData* found = nullptr;
  for (int32_t i = 0; i < context.GetNumberOfBodies(); ++i) {
    auto* body = dynamic_cast<QmBrepData*>(context.GetBody(i));
    if (body == nullptr) continue;
    std::vector<QmTopoItem*> coEdges;
    body->GetCoEdgesOfEdge(&edge, coEdges);
    if (!coEdges.empty()) found = body;
  }
  return found;
}

// The core: splits the edge at the point (parameter t on its curve when
// known), hint and hintUV naming a co-edge whose UV parameter is known.
uint32_t SplitEdgeAtPoint(QmTopoContext& context, QmEdge& edge, const QmgVector3d& point, const double* parameter,
                          const QmCoEdge* hint, const double* hintUV, QmCstPtr<QmCoEdge>* out, bool separate) {
  QmCstPtr<QmEdge> heldEdge(&edge);
  // 1. The parameter on the edge's curve.
  double t = 0.0;
  const bool hasCurve = edge.GetCurve() != nullptr;
  const QmgInterval se = edge.GetInterval();
  if (hasCurve) {
    if (parameter != nullptr && Inside(*parameter, se)) {
      t = *parameter;
    } else if (const uint32_t status = ProjectOnCurve(*edge.GetCurve(), se, point, context.GetTolerance(), t);
               status != 0) {
      return status;
    }
    // A point that projects onto an end of the edge splits nothing.
    if (SameParameter(t, se.m_dMin) || SameParameter(t, se.m_dMax)) return 0;
  }

  // 2. The co-edges and their cut UV curves.
  QmCountedPtrArray<QmCoEdge> coEdges;
  context.GetCoEdgesOfEdge(&edge, coEdges);
  std::vector<CoEdgeCut> cuts;
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    QmCoEdge* coEdge = coEdges.GetAt(i);
    uint32_t at = 0;
    if (coEdge->GetLoop() == nullptr || !coEdge->GetLoop()->FindCoEdgeIndex(coEdge, at))
      return Fail(kQmToolMissing, __LINE__);
    CoEdgeCut cut;
    cut.coEdge = coEdge;
    // A co-edge without UV curve gets its partner on the second part all
    // the same: without one its loop would lose that part.
    if (coEdge->GetUVCurve() == nullptr) {
      cuts.push_back(cut);
      continue;
    }
    double u = 0.0;
    if (const uint32_t status = FindUVParameter(context, edge, *coEdge, point, hasCurve, t, hint, hintUV, u);
        status != 0)
      return status;
    const QmgInterval ab = coEdge->GetUVCurve()->GetInterval();
    cut.first = TrimmedCopy(*coEdge->GetUVCurve(), QmgInterval(ab.m_dMin, u));
    cut.second = TrimmedCopy(*coEdge->GetUVCurve(), QmgInterval(u, ab.m_dMax));
    if ((!cut.first || !cut.second) && !hasCurve) return Fail(kQmToolMissing, __LINE__);
    cuts.push_back(cut);
  }

  // 3. The body that holds the edge.
  QmBrepData* body = FindBody(context, edge);
  if (body == nullptr) {
    Fail(kQmToolMissing, __LINE__);
    return kQmToolRefused;
  }

  // 4. The new vertex and edge; the old edge ends at the new vertex.
  QmCstPtr<QmVertex> vertex(new QmUniqueVertex(point, 0.0));
  QmCstPtr<QmEdge> created(new QmEdge(vertex.Get(), edge.GetEndVertex(), nullptr, QmgInterval(), 0.0));
  if (const uint32_t status = body->SetEdgeEndVertex(&edge, vertex.Get()); status != 0) return Fail(status, __LINE__);
  QmCopyGraphicsOnly(edge, *created);
  QmCloneAdditionalData(edge, *created);

  // 5. A new co-edge beside each co-edge, on the second part.
  for (CoEdgeCut& cut : cuts) {
    QmCoEdge& coEdge = *cut.coEdge;
    cut.created = new QmCoEdge(coEdge.GetOrientation(), nullptr, nullptr, coEdge.GetUVOrientation(), created.Get());
    QmCopyGraphicsOnly(coEdge, *cut.created);
    QmCloneAdditionalData(coEdge, *cut.created);
    if (cut.first && cut.second) {
      const bool along = coEdge.GetUVOrientation() == coEdge.GetOrientation();
      coEdge.SetUVCurve(along ? cut.first.Get() : cut.second.Get());
      cut.created->SetUVCurve(along ? cut.second.Get() : cut.first.Get());
    }
    QmLoop* loop = coEdge.GetLoop();
    uint32_t index = 0;
    loop->FindCoEdgeIndex(&coEdge, index);
    if (coEdge.GetOrientation() == 1) ++index;
    if (const uint32_t status = body->InsertCoEdgeInLoop(loop, cut.created.Get(), index); status != 0)
      return Fail(status, __LINE__);
    if (out != nullptr && (hint == nullptr || hint == &coEdge)) *out = cut.created;
  }

  // 6. The new co-edges form the rings the old ones form.
  std::vector<bool> linked(cuts.size(), false);
  for (size_t i = 0; i < cuts.size(); ++i) {
    if (linked[i]) continue;
    QmCountedPtrArray<QmCoEdge> ring;
    cuts[i].coEdge->GetNeighbours(ring);
    for (size_t j = i + 1; j < cuts.size(); ++j) {
      if (linked[j] || FindCountedPtrInArray(ring, cuts[j].coEdge.Get()) == kQmIndexNotFound) continue;
      cuts[i].created->SetNeighbour(cuts[j].created.Get());
      linked[j] = true;
    }
  }

  // 7. The curves of the two edges.
  if (hasCurve) {
    const QmgInterval firstPart(se.m_dMin, t);
    const QmgInterval secondPart(t, se.m_dMax);
    if (separate) {
      QmCstPtr<QmgCurve> a = TrimmedCopy(*edge.GetCurve(), firstPart);
      QmCstPtr<QmgCurve> b = TrimmedCopy(*edge.GetCurve(), secondPart);
      if (!a || !b) return Fail(kQmToolMissing, __LINE__);
      edge.SetCurve(a.Get());
      edge.SetInterval(a->GetInterval());
      created->SetCurve(b.Get());
      created->SetInterval(b->GetInterval());
    } else {
      created->SetCurve(edge.GetCurve());
      edge.SetInterval(firstPart);
      created->SetInterval(secondPart);
    }
  }
  // The father map does not know the new items: it is rebuilt on demand.
  body->ClearEdgeCoEdgeMap();
  return 0;
}

uint32_t SplitEdgeUnguarded(QmTopoContext* context, QmEdge* edge, const double* parameter, const QmgVector3d* point,
                            QmCstPtr<QmCoEdge>* out, bool separate) {
  if (parameter == nullptr && point == nullptr) {
    Fail(kQmToolMissing, __LINE__);
    return kQmToolBadArgument;
  }
  if (context == nullptr || edge == nullptr) return Fail(kQmToolMissing, __LINE__);
  QmgVector3d at;
  if (parameter != nullptr) {
    if (point == nullptr && edge->GetCurve() == nullptr) return Fail(kQmToolMissing, __LINE__);
    const QmgInterval se = edge->GetInterval();
    if (SameParameter(*parameter, se.m_dMin) || SameParameter(*parameter, se.m_dMax)) return 0;
    // Outside the interval (NaN included) the curve would be clamped to an
    // end and the split would make an edge of no length.
    if (!Inside(*parameter, se)) return Fail(kQmToolBadArgument, __LINE__);
    if (point == nullptr) {
      if (const uint32_t status = edge->GetCurve()->EvaluatePoint(*parameter, &at, kEvaluationTolerance); status != 0)
        return Fail(status, __LINE__);
      point = &at;
    }
  }
  if (!IsFinite(*point)) return Fail(kQmToolBadArgument, __LINE__);
  return SplitEdgeAtPoint(*context, *edge, *point, parameter, nullptr, nullptr, out, separate);
}

uint32_t SplitCoEdgeUnguarded(QmTopoContext* context, QmCoEdge* coEdge, double u, QmCstPtr<QmCoEdge>* out,
                              bool separate) {
  if (out != nullptr) out->Reset();
  if (context == nullptr || coEdge == nullptr || coEdge->GetUVCurve() == nullptr || coEdge->GetEdge() == nullptr)
    return Fail(kQmToolMissing, __LINE__);
  const QmgInterval ab = coEdge->GetUVCurve()->GetInterval();
  if (!(ab.m_dMax >= ab.m_dMin) || !Inside(u, ab)) {
    Fail(kQmToolMissing, __LINE__);
    return kQmToolBadArgument;
  }
  if (SameParameter(u, ab.m_dMin) || SameParameter(u, ab.m_dMax)) return 0;
  if (coEdge->GetLoop() == nullptr || coEdge->GetLoop()->GetSurface() == nullptr) return Fail(kQmToolMissing, __LINE__);
  QmgVector3d uv;
  if (const uint32_t status = coEdge->GetUVCurve()->EvaluatePoint(u, &uv, kEvaluationTolerance); status != 0)
    return Fail(status, __LINE__);
  QmgVector3d point;
  if (const uint32_t status = coEdge->GetLoop()->GetSurface()->Evaluate(QmgVector2d(uv.m_dX, uv.m_dY), &point);
      status != 0)
    return Fail(status, __LINE__);
  QmCstPtr<QmCoEdge> held(coEdge);
  return SplitEdgeAtPoint(*context, *coEdge->GetEdge(), point, nullptr, coEdge, &u, out, separate);
}

// The edge split at every parameter the finder gives, in order: a part
// already split off carries the later parameters.
uint32_t SplitEdgeAtCurveParameters(QmTopoContext& context, QmEdge& edge, QmKernelTools::SplitParameterFinder finder,
                                    bool separate) {
  if (edge.GetCurve() == nullptr) return 0;
  if (edge.GetCurve()->GetType() != kQmgTypeBSplineCurve) return kQmToolCurveKindNotHandled;
  QmTArray<double> parameters;
  if (const uint32_t status = finder(edge.GetCurve(), edge.GetInterval(), parameters); status != 0) return status;
  QmCstPtr<QmEdge> current(&edge);
  for (uint32_t i = 0; i < parameters.GetCount(); ++i) {
    const double p = parameters[i];
    QmCstPtr<QmCoEdge> created;
    if (const uint32_t status = SplitEdgeUnguarded(&context, current.Get(), &p, nullptr, &created, separate);
        status != 0)
      return Fail(status, __LINE__);
    if (created && SameParameter(current->GetInterval().m_dMax, p)) current = created->GetEdge();
  }
  return 0;
}

uint32_t SplitCoEdgeAtCurveParameters(QmTopoContext& context, QmCoEdge& coEdge,
                                      QmKernelTools::SplitParameterFinder finder, bool dropEdgeCurves, bool separate) {
  if (coEdge.GetUVCurve() == nullptr) return 0;
  QmTArray<double> parameters;
  if (const uint32_t status = finder(coEdge.GetUVCurve(), coEdge.GetUVCurve()->GetInterval(), parameters);
      status != 0)
    return Fail(status, __LINE__);
  if (parameters.GetCount() != 0 && dropEdgeCurves && coEdge.GetEdge() != nullptr &&
      coEdge.GetEdge()->GetCurve() != nullptr)
    coEdge.GetEdge()->SetCurve(nullptr);
  QmCstPtr<QmCoEdge> current(&coEdge);
  for (uint32_t i = 0; i < parameters.GetCount(); ++i) {
    const double p = parameters[i];
    QmCstPtr<QmCoEdge> created;
    if (const uint32_t status = SplitCoEdgeUnguarded(&context, current.Get(), p, &created, separate); status != 0)
      return Fail(status, __LINE__);
    if (created && SameParameter(current->GetUVCurve()->GetInterval().m_dMax, p)) current = created;
  }
  return 0;
}

// The co-edges of every face of the body, in face order.
uint32_t CollectCoEdges(QmBrepData& body, std::vector<QmCstPtr<QmCoEdge>>& out) {
  QmCountedPtrArray<QmFace> held;
  uint32_t status = body.GetCountedFaces(held, nullptr);
  if (status != 0) return Fail(status, __LINE__);
  for (uint32_t i = 0; i < held.GetCount(); ++i) {
    if (held.GetAt(i) == nullptr) continue;
    QmCountedPtrArray<QmCoEdge> coEdges;
    if ((status = held.GetAt(i)->GetCoEdges(coEdges)) != 0) return Fail(status, __LINE__);
    for (uint32_t k = 0; k < coEdges.GetCount(); ++k) out.emplace_back(coEdges.GetAt(k));
  }
  return 0;
}

}  // namespace

namespace QmKernelTools {

uint32_t FindBSplineBreakParameters(const QmgCurve* curve, const QmgInterval& interval, QmTArray<double>& parameters) {
  parameters.m_uiCount = 0;
  if (curve == nullptr) return Fail(kQmToolMissing, __LINE__);
  if (curve->GetType() != kQmgTypeBSplineCurve) return 0;
  QmgArray<double> breaks;
  if (const uint32_t status = curve->GetBreakParameters(0.0, &breaks); status != 0) return Fail(status, __LINE__);
  for (uint32_t i = 0; i < breaks.Count(); ++i) {
    const double p = breaks[i];
    if (!(p > interval.m_dMin && p < interval.m_dMax) || SameParameter(p, interval.m_dMin) ||
        SameParameter(p, interval.m_dMax))
      continue;
    QmgVector3d below[2];
    QmgVector3d above[2];
    if (curve->EvaluateDerivativesAt(p, 1, kEvaluationTolerance, false, below, false) != 0 ||
        curve->EvaluateDerivativesAt(p, 1, kEvaluationTolerance, false, above, true) != 0)
      continue;
    const double lengths = std::sqrt(below[1].SquaredLength() * above[1].SquaredLength());
    if (lengths == 0.0) continue;
    const double cosine = std::clamp(below[1].Dot(above[1]) / lengths, -1.0, 1.0);
    if (std::acos(cosine) > kBreakAngle) parameters.Append(p);
  }
  return 0;
}

uint32_t SplitEdge(QmTopoContext* context, QmEdge* edge, const double* parameter, const QmgVector3d* point,
                   QmCstPtr<QmCoEdge>* out, bool separate) {
  return QmToolGuarded(kUnit, __LINE__,
                       [&] { return SplitEdgeUnguarded(context, edge, parameter, point, out, separate); });
}

uint32_t SplitCoEdge(QmTopoContext* context, QmCoEdge* coEdge, double parameter, QmCstPtr<QmCoEdge>* out,
                     bool separate) {
  return QmToolGuarded(kUnit, __LINE__,
                       [&] { return SplitCoEdgeUnguarded(context, coEdge, parameter, out, separate); });
}

uint32_t SplitBrepEdges(QmBrepData* body, SplitParameterFinder finder, bool freeOnly, bool separate) {
  return QmToolGuarded(kUnit, __LINE__, [&]() -> uint32_t {
    if (body == nullptr || body->GetTopoContext() == nullptr) return Fail(kQmToolMissing, __LINE__);
    if (finder == nullptr) finder = &FindBSplineBreakParameters;
    std::vector<QmCstPtr<QmCoEdge>> coEdges;
    if (const uint32_t status = CollectCoEdges(*body, coEdges); status != 0) return status;
    std::set<const QmEdge*> visited;
    for (const QmCstPtr<QmCoEdge>& coEdge : coEdges) {
      if (freeOnly && coEdge->GetNextNeighbour() != nullptr && coEdge->GetNextNeighbour() != coEdge.Get()) continue;
      QmEdge* edge = coEdge->GetEdge();
      if (edge == nullptr || !visited.insert(edge).second) continue;
      const uint32_t status = SplitEdgeAtCurveParameters(*body->GetTopoContext(), *edge, finder, separate);
      if (status != 0 && status != kQmToolCurveKindNotHandled) {
        Fail(kQmToolMissing, __LINE__);
        return status;
      }
    }
    body->ClearEdgeCoEdgeMap();
    return 0;
  });
}

uint32_t SplitBrepCoEdges(QmBrepData* body, SplitParameterFinder finder, bool freeOnly, bool dropEdgeCurves,
                          bool separate) {
  return QmToolGuarded(kUnit, __LINE__, [&]() -> uint32_t {
    if (body == nullptr || body->GetTopoContext() == nullptr) return Fail(kQmToolMissing, __LINE__);
    if (finder == nullptr) finder = &FindBSplineBreakParameters;
    std::vector<QmCstPtr<QmCoEdge>> coEdges;
    if (const uint32_t status = CollectCoEdges(*body, coEdges); status != 0) return status;
    for (const QmCstPtr<QmCoEdge>& coEdge : coEdges) {
      if (freeOnly && coEdge->GetNextNeighbour() != nullptr && coEdge->GetNextNeighbour() != coEdge.Get()) continue;
      const uint32_t status =
          SplitCoEdgeAtCurveParameters(*body->GetTopoContext(), *coEdge, finder, dropEdgeCurves, separate);
      if (status != 0) return Fail(status, __LINE__);
    }
    return 0;
  });
}

}  // namespace QmKernelTools
