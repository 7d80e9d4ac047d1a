/*
 * Fits the tolerances of a body and its edges to the lengths of its co-edges. The public entry
 * checks its arguments and passes on to stAdapt, which measures first, stops if the body tolerance
 * suits the shortest co-edge, and otherwise adjusts the edges, then the body, then the edges
 * around corners. The measured extents share their index with the co-edge list through all passes.
 */
#include "topology/tools/QmAdaptTolerancesToEdgeLengths.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoCheckSupport.h"
#include "topology/tools/QmCoEdgesAroundVertex.h"
#include "topology/tools/QmToolGuard.h"
#include "topology/tools/QmToolStatus.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/brepdatatools";
constexpr double kPrecision = 5e-9;
constexpr double kShortestCounted = 5e-9;

using qm::topocheck::Distance;

// The point in space at fraction s of the co-edge, counted from its start:
// on the edge's 3D curve, else on its UV curve mapped through the loop's
// surface. -1 without either curve; the failure of an evaluation (the
// caller traces).
uint32_t stEvaluateCoEdge(const QmCoEdge& c, double s, QmgVector3d& out) {
  const QmEdge* edge = c.GetEdge();
  if (edge != nullptr && edge->GetCurve() != nullptr) {
    const QmgInterval interval = edge->GetInterval();
    // Orientation 1 follows the edge and any other value reverses it: s = 0.25 on [0, 8] gives
    // parameter 2 or 6.
    const double f = c.GetOrientation() == 1 ? s : 1.0 - s;
    if (const uint32_t r =
            edge->GetCurve()->EvaluatePoint((1.0 - f) * interval.m_dMin + f * interval.m_dMax, &out, kPrecision);
        r != 0)
      return r;
    return 0;
  }
  const QmgCurve* uv = c.GetUVCurve();
  const QmgSurface* surface = c.GetLoop() != nullptr ? c.GetLoop()->GetSurface() : nullptr;
  if (uv == nullptr) return kQmToolRefused;
  if (surface == nullptr) return kQmToolMissing;
  const QmgInterval interval = uv->GetInterval();
  QmgVector3d p;
  if (const uint32_t r = uv->EvaluatePoint((1.0 - s) * interval.m_dMin + s * interval.m_dMax, &p, kPrecision); r != 0)
    return r;
  return surface->Evaluate(QmgVector2d(p.m_dX, p.m_dY), &out);
}

// Adds the two chords through the middle parameter, so a closed edge does not measure zero: a full
// circle of radius 1 gives 2 + 2 = 4. Swapping the ends leaves the sum unchanged.
uint32_t stExtent(const QmCoEdge& c, double& extent) {
  QmgVector3d p0, pm, p1;
  for (const auto& [s, p] : {std::pair<double, QmgVector3d*>{0.0, &p0}, {0.5, &pm}, {1.0, &p1}})
    if (const uint32_t r = stEvaluateCoEdge(c, s, *p); r != 0) return r;
  extent = Distance(pm, p0) + Distance(p1, pm);
  return 0;
}

bool stTakesPart(const QmCoEdge& c) {
  return c.GetEdge() != nullptr && c.GetLoop() != nullptr && !c.GetLoop()->IsVertexLoop();
}

uint32_t stAdapt(QmBrepData& body, double floor) {
  const double bodyTolerance = body.GetTolerance();
  QmCountedPtrArray<QmCoEdge> coEdges;
  if (const uint32_t r = body.GetCoEdges(coEdges, nullptr); r != 0) return QmToolTrace(r, kUnit, __LINE__);
  std::vector<double> extents(coEdges.GetCount(), 0.0);
  double shortest = std::numeric_limits<double>::max();
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmCoEdge& c = *coEdges.GetAt(i);
    if (!stTakesPart(c)) continue;
    // Measuring finishes before any tolerance is written, so a failed evaluation leaves all
    // tolerances as they were.
    if (const uint32_t r = stExtent(c, extents[i]); r != 0) return QmToolTrace(r, kUnit, __LINE__);
    if (extents[i] > kShortestCounted) shortest = std::min(shortest, extents[i]);
  }
  // With no extent above kShortestCounted, shortest keeps its huge start value and the body is
  // normally left alone. A body tolerance of 0.01 and a shortest extent of 0.012 continue, since
  // 0.02 > 0.012, and the new body tolerance is 0.002 unless floor is larger.
  if (!(2.0 * bodyTolerance > shortest)) return 0;
  const double newTolerance = std::max(floor, shortest / 6.0);

  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmCoEdge& c = *coEdges.GetAt(i);
    if (!stTakesPart(c)) continue;
    QmEdge& e = *c.GetEdge();
    // Writes the old body tolerance into edges that have 0, so that the change of the body's value
    // below does not reach them. An edge set back to 0 on the next line passes through here again
    // at its next co-edge.
    if (e.GetTolerance() == 0.0) e.SetTolerance(bodyTolerance);
    if (2.0 * e.GetTolerance() > extents[i]) e.SetTolerance(0.0);
  }
  body.SetTolerance(newTolerance);
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmCstPtr<QmCoEdge> c(coEdges.GetAt(i));
    if (!stTakesPart(*c)) continue;
    if (2.0 * c->GetEdge()->GetTolerance() > extents[i]) QmBrepDataTools::CapEdgeTolerancesAround(c, 0.5 * extents[i]);
  }
  return 0;
}

}  // namespace

namespace QmBrepDataTools {

void CapEdgeTolerancesAround(const QmCstPtr<QmCoEdge>& coEdge, double limit) {
  for (const uint8_t side : {uint8_t{1}, uint8_t{0}}) {
    QmCountedPtrArray<QmCoEdge> fan;
    QmTArray<uint8_t> atEnd;
    if (GetCoEdgesAroundVertex(coEdge, side, fan, atEnd) != 0) continue;
    for (uint32_t i = 0; i < fan.GetCount(); ++i)
      if (QmEdge* e = fan.GetAt(i)->GetEdge(); e != nullptr && e->GetTolerance() > limit) e->SetTolerance(0.99 * limit);
  }
}

uint32_t AdaptTolerancesToEdgeLengths(QmBrepData* body, double floor) {
  return QmToolGuarded(kUnit, __LINE__, [&]() -> uint32_t {
    if (body == nullptr || body->GetTopoContext() == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
    // A NaN or positive infinite floor would win the std::max in stAdapt and become the body
    // tolerance.
    if (!std::isfinite(floor)) return QmToolTrace(kQmToolBadArgument, kUnit, __LINE__);
    return stAdapt(*body, floor);
  });
}

}  // namespace QmBrepDataTools
