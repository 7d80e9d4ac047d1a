#include "topology/tools/QmSplitEdgesAtSpherePoles.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_set>
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCurvePointResult.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmEdgeSplit.h"
#include "topology/tools/QmToolGuard.h"
#include "topology/tools/QmToolStatus.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/brepdatatools";
constexpr double kPrecision = 5e-9;

// The poles of a sphere face: the surface points at the corners (min u,
// min v) and (max u, max v) of its domain where the surface degenerates.
std::vector<QmgVector3d> stPoles(const QmgSurface& sphere) {
  std::vector<QmgVector3d> poles;
  const QmgDomain domain = sphere.GetDomain();
  for (const QmgVector2d& corner : {domain.m_min, domain.m_max}) {
    int collapsing = -1;
    bool degenerate = false;
    const double precision = kPrecision;
    if (sphere.IsDegenerateAt(corner, &precision, &collapsing, &degenerate) != 0 || !degenerate) continue;
    QmgVector3d point;
    if (sphere.Evaluate(corner, &point) == 0) poles.push_back(point);
  }
  return poles;
}

// One end of an edge: its vertex point and tolerance, or the curve's point
// at that end of the interval with the edge tolerance.
bool stEnd(const QmVertex* vertex, const QmgCurve& curve, double parameter, double edgeTolerance,
           double contextTolerance, QmgVector3d& point, double& tolerance) {
  if (vertex != nullptr) {
    vertex->GetPoint(point);
    tolerance = std::max(vertex->GetTolerance(), contextTolerance);
    return true;
  }
  tolerance = edgeTolerance;
  return curve.Evaluate(parameter, kPrecision, 0, &point) == 0;
}

uint32_t stSplitEdgeAtPoles(QmTopoContext& context, QmEdge& edge, const std::vector<QmgVector3d>& poles) {
  const QmgCurve* curve = edge.GetCurve();
  if (curve == nullptr) return 0;
  const QmgInterval interval = edge.GetInterval();
  const double t = std::max(edge.GetTolerance(), context.GetTolerance());
  QmgVector3d s, e;
  double ts = 0.0, te = 0.0;
  if (!stEnd(edge.GetStartVertex(), *curve, interval.m_dMin, t, context.GetTolerance(), s, ts) ||
      !stEnd(edge.GetEndVertex(), *curve, interval.m_dMax, t, context.GetTolerance(), e, te))
    return QmToolTrace(kQmToolRefused, kUnit, __LINE__);
  std::vector<double> parameters;
  for (const QmgVector3d& pole : poles) {
    if (std::sqrt((pole - s).SquaredLength()) <= ts || std::sqrt((pole - e).SquaredLength()) <= te) continue;
    QmgArray<QmgCurvePointResult> feet;
    const double precision = kPrecision;
    if (const uint32_t r = curve->ProjectPoint(&interval, pole, true, nullptr, &precision, 0, &feet); r != 0)
      return QmToolTrace(r, kUnit, __LINE__);
    if (feet.Count() > 0 && feet[0].m_dValue <= t) parameters.push_back(feet[0].m_dParameter);
  }
  // The edge keeps the part before each split: cut from the last parameter
  // backwards so that every later cut still falls on it.
  std::sort(parameters.begin(), parameters.end(), std::greater<double>());
  for (const double p : parameters)
    if (const uint32_t r = QmKernelTools::SplitEdge(&context, &edge, &p, nullptr, nullptr, false); r != 0)
      return QmToolTrace(r, kUnit, __LINE__);
  return 0;
}

uint32_t stSplit(QmBrepData& body) {
  QmTopoContext* context = body.GetTopoContext();
  if (context == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
  if (context->GetNumberOfBodies() > 1) return QmToolTrace(kQmToolRefused, kUnit, __LINE__);
  QmTArray<QmFace*> faces;
  if (const uint32_t r = body.GetFaces(faces, nullptr); r != 0) return QmToolTrace(r, kUnit, __LINE__);
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    const QmFace* face = faces[i];
    const QmgSurface* surface = face != nullptr ? face->GetSurface() : nullptr;
    if (surface == nullptr || surface->GetType() != kQmgTypeSphere) continue;
    const std::vector<QmgVector3d> poles = stPoles(*surface);
    if (poles.empty()) continue;
    // The face's co-edges are taken before any split: the new co-edges of a
    // split lie on parts already searched.
    QmCountedPtrArray<QmCoEdge> coEdges;
    if (const uint32_t r = face->GetCoEdges(coEdges); r != 0) return QmToolTrace(r, kUnit, __LINE__);
    std::unordered_set<const QmEdge*> seen;
    for (uint32_t k = 0; k < coEdges.GetCount(); ++k) {
      QmEdge* edge = coEdges.GetAt(k) != nullptr ? coEdges.GetAt(k)->GetEdge() : nullptr;
      if (edge == nullptr || !seen.insert(edge).second) continue;
      if (const uint32_t r = stSplitEdgeAtPoles(*context, *edge, poles); r != 0) return r;
    }
  }
  return 0;
}

}  // namespace

namespace QmBrepDataTools {

uint32_t SplitEdgesAtSpherePoles(QmBrepData* body) {
  return QmToolGuarded(kUnit, __LINE__, [&]() -> uint32_t {
    if (body == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
    return stSplit(*body);
  });
}

}  // namespace QmBrepDataTools
