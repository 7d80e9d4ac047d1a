/*
 * Measures by sampling how far an edge's 3D curve lies from its co-edges' curves on their
 * surfaces, then turns the gaps into edge and vertex tolerances. The body and face entry points
 * first fill an EdgeToleranceMap and write to the topology only when all edges have been measured.
 * Edge tolerances are applied before vertex tolerances, since the vertex step reads the edge's
 * final tolerance and the curve ends saved while measuring. The other entry points hand back just
 * a gap.
 */
#include "topology/tools/QmPreciseTolerance.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgCurveOnSurface.h"
#include "qmkgeom/QmgCurvePointResult.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmToolDebugEvent.h"
#include "topology/tools/QmToolStatus.h"
#include "topology/tools/QmVertexRebuild.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/healingtools_tolerance";
constexpr double kPrecision = 5e-9;
constexpr double kCurvePrecision = 5e-8;
// Start value of the running gap, so the test against ten times the gap never compares with zero.
constexpr double kSmallestGap = 1e-12;
constexpr uint32_t kMinimumSamples = 6;
// Checked with IsKindOf before a vertex is cast to QmUniqueVertex; vertices of other kinds keep
// their tolerance.
constexpr uint32_t kUniqueVertexType = 1000004;
constexpr double kHalfPi = 1.5707963267948966;

// The edge curve's point and first derivative at the start and at the end
// of the edge's interval, as far as they were computed.
struct EdgeEnds {
  QmgVector3d point[2];
  QmgVector3d derivative[2];
  bool set[2] = {false, false};
};

struct EdgeGap {
  QmCstPtr<QmEdge> edge;
  double gap = 0.0;
  EdgeEnds ends;
};

// The measured edges in the order met.
struct EdgeToleranceMap {
  std::vector<EdgeGap> entries;
  std::unordered_map<const QmEdge*, size_t> index;
};

double Length2(const QmgVector3d& v) { return v.m_dX * v.m_dX + v.m_dY * v.m_dY + v.m_dZ * v.m_dZ; }
QmgVector3d Minus(const QmgVector3d& a, const QmgVector3d& b) {
  return QmgVector3d(a.m_dX - b.m_dX, a.m_dY - b.m_dY, a.m_dZ - b.m_dZ);
}
double Distance(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt(Length2(Minus(a, b))); }

// Runs along its edge's curve the way it runs along its parameter curve.
bool SameSense(const QmCoEdge& coEdge) { return coEdge.GetUVOrientation() == coEdge.GetOrientation(); }

// Local projection on the surface from a seed: the distance and the
// parameters, false when it did not converge.
bool ProjectOnSurfaceLocal(const QmgSurface& surface, const QmgVector3d& point, const QmgVector2d& seed,
                           QmgSurfacePointResult& result) {
  uint8_t found = 0;
  const double tolerance = kPrecision;
  const QmgDomain domain = surface.GetDomain();
  if (surface.ProjectPointLocal(&domain, point, seed, &tolerance, 0, 0, &found, &result) != 0) return false;
  return found != 0;
}

// Local projection on the curve within the interval: the parameter and
// the distance; false when it did not converge.
bool ProjectOnCurveLocal(const QmgCurve& curve, const QmgVector3d& point, double seed, const QmgInterval& interval,
                         double& parameter, double& distance) {
  bool converged = false;
  const double tolerance = kPrecision;
  if (curve.ProjectPointLocal(point, seed, &interval, &tolerance, &converged, &parameter) != 0 || !converged)
    return false;
  QmgVector3d foot;
  if (curve.EvaluatePoint(parameter, &foot, kPrecision) != 0) return false;
  distance = Distance(foot, point);
  return true;
}

// Global projection on the curve within the interval: the nearest foot.
bool ProjectOnCurveGlobal(const QmgCurve& curve, const QmgVector3d& point, const QmgInterval& interval,
                          double& parameter, double& distance) {
  QmgArray<QmgCurvePointResult> results;
  const double tolerance = kPrecision;
  if (curve.ProjectPoint(&interval, point, true, nullptr, &tolerance, 0, &results) != 0 || results.Count() == 0)
    return false;
  // Only the first result is read, so this relies on the projection putting the nearest foot
  // first.
  parameter = results[0].m_dParameter;
  distance = results[0].m_dValue;
  return true;
}

// The gap between the co-edges (all on one edge with a 3D curve) and that
// curve, with the curve's ends at the edge's interval.
uint32_t ComputeCoEdgesPreciseTolerance(const QmCountedPtrArray<QmCoEdge>& list, uint32_t n, double& gap,
                                        EdgeEnds& ends) {
  // Co-edges with a UV curve are measured from the surface towards the 3D curve, those without one
  // from the 3D curve towards the surface. A sample that cannot be evaluated or projected is
  // skipped rather than reported, so the gap covers the samples that worked.
  gap = 0.0;
  ends.set[0] = ends.set[1] = false;
  if (list.GetCount() == 0) return 0;
  const QmEdge* edge = list.GetAt(0)->GetEdge();
  const QmgCurve* curve = edge != nullptr ? edge->GetCurve() : nullptr;
  if (curve == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
  const QmgInterval interval = edge->GetInterval();
  const double t0 = interval.m_dMin, t1 = interval.m_dMax;
  double m = kSmallestGap;
  for (uint32_t c = 0; c < list.GetCount(); ++c) {
    const QmCoEdge& coEdge = *list.GetAt(c);
    const QmgSurface* surface = coEdge.GetSurface();
    if (surface == nullptr) continue;
    const QmgCurve* uvCurve = coEdge.GetUVCurve();
    const bool reversed = !SameSense(coEdge);
    bool haveSeed = false;
    QmgVector2d seedUV(0.0, 0.0);
    double seedT = t0;
    for (uint32_t k = 0; k < n; ++k) {
      double f = static_cast<double>(k) / static_cast<double>(n - 1);
      if (uvCurve == nullptr) {
        QmgVector3d point;
        if (curve->EvaluatePoint((1.0 - f) * t0 + f * t1, &point, kPrecision) != 0) continue;
        QmgSurfacePointResult foot;
        // A local foot may sit on the wrong part of the surface, so it counts only when below 5e-9
        // or below ten times the gap so far. With m at 1e-6 a foot at 8e-6 is taken, while one at
        // 2e-5 is replaced by the global projection. The curve projection further down works the
        // same way with 5e-8.
        if (haveSeed && ProjectOnSurfaceLocal(*surface, point, seedUV, foot) &&
            (foot.m_dDistance < 10.0 * m || foot.m_dDistance < kPrecision)) {
          m = std::max(m, foot.m_dDistance);
          seedUV = QmgVector2d(foot.m_dU, foot.m_dV);
          continue;
        }
        const double tolerance = kPrecision;
        if (surface->ProjectPointGlobal(point, &tolerance, &foot) == 0) {
          m = std::max(m, foot.m_dDistance);
          seedUV = QmgVector2d(foot.m_dU, foot.m_dV);
          haveSeed = true;
        }
        continue;
      }
      // The samples must run with the edge from t0 to t1, so a UV curve running against it is read
      // backwards: with n = 6, k = 1 gives 0.2, turned into 0.8. This keeps seedT near the next
      // foot and ties k = 0 to t0.
      if (reversed) f = 1.0 - f;
      const QmgInterval uvInterval = uvCurve->GetInterval();
      QmgVector3d uvPoint, point;
      if (uvCurve->EvaluatePoint((1.0 - f) * uvInterval.m_dMin + f * uvInterval.m_dMax, &uvPoint, kPrecision) != 0)
        continue;
      const QmgVector2d uv(uvPoint.m_dX, uvPoint.m_dY);
      if (surface->Evaluate(uv, &point) != 0) continue;
      double parameter = 0.0, distance = 0.0;
      if (ProjectOnCurveLocal(*curve, point, seedT, interval, parameter, distance) &&
          (distance < 10.0 * m || distance < kCurvePrecision)) {
        m = std::max(m, distance);
        seedT = parameter;
      } else if (ProjectOnCurveGlobal(*curve, point, interval, parameter, distance)) {
        m = std::max(m, distance);
        seedT = parameter;
      }
      // The 3D curve's ends are saved for ApplyVertexTolerances and also measured back to the
      // surface, because the nearest foot of a UV end may lie inside the interval and leave the
      // curve's own end unmeasured. Co-edges without UV curve do not get here, so an edge with
      // only such co-edges keeps both flags false.
      if (k == 0 || k == n - 1) {
        const int slot = k == 0 ? 0 : 1;
        QmgVector3d values[2];
        if (curve->Evaluate(slot == 0 ? t0 : t1, kPrecision, 1, values) != 0) continue;
        ends.point[slot] = values[0];
        ends.derivative[slot] = values[1];
        ends.set[slot] = true;
        QmgSurfacePointResult foot;
        if (ProjectOnSurfaceLocal(*surface, values[0], uv, foot)) m = std::max(m, foot.m_dDistance);
      }
    }
  }
  gap = m;
  return 0;
}

// For an edge without 3D curve: half the largest distance between the
// curves of the co-edges on their surfaces and the first one's.
uint32_t ComputeCurvesOnSurfacesTolerance(const QmCountedPtrArray<QmCoEdge>& list, double baseTolerance, uint32_t n,
                                          double& gap) {
  // The edge is taken to run midway between two curves, so 4e-6 apart gives a gap of 2e-6. A lone
  // co-edge has nothing to be compared with and gives 0.
  gap = 0.0;
  if (list.GetCount() == 0) return 0;
  const auto onSurface = [](const QmCoEdge& coEdge, QmgCountedPtr<QmgCurve>& out) -> uint32_t {
    if (coEdge.GetUVCurve() == nullptr || coEdge.GetSurface() == nullptr)
      return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
    if (const uint32_t r = QmKGeomCombineCountedGeometries(coEdge.GetSurface(), coEdge.GetUVCurve(), &out); r != 0)
      return QmToolTrace(r, kUnit, __LINE__);
    return 0;
  };
  QmgCountedPtr<QmgCurve> first;
  if (const uint32_t r = onSurface(*list.GetAt(0), first); r != 0) return r;
  const bool firstSense = SameSense(*list.GetAt(0));
  double maximum = 0.0;
  for (uint32_t i = 1; i < list.GetCount(); ++i) {
    QmgCountedPtr<QmgCurve> other;
    if (const uint32_t r = onSurface(*list.GetAt(i), other); r != 0) return r;
    // Whether the two curves run the same way follows from each one's sense against the edge; if
    // both run against it, they still match.
    const bool same = SameSense(*list.GetAt(i)) == firstSense;
    if (const uint32_t r = QmKernelTools::DistanceBetweenCurves(*other, *first, n, same, baseTolerance, maximum);
        r != 0)
      return r;
  }
  gap = maximum * 0.5;
  return 0;
}

// The co-edge's ring: its other co-edges, then itself.
QmCountedPtrArray<QmCoEdge> RingOf(QmCoEdge& coEdge) {
  QmCountedPtrArray<QmCoEdge> list;
  coEdge.GetNeighbours(list);
  list.Append(&coEdge);
  return list;
}

// Picks the measurement by whether the edge has a 3D curve. Without one, a failure is only
// recorded as a debug event and the gap set to 0, so one unmeasurable edge does not stop a whole
// body; with one, the status goes to the caller.
uint32_t ComputeEdgePreciseTolerance(QmCoEdge& coEdge, double baseTolerance, uint32_t n, double& gap, EdgeEnds& ends) {
  gap = 0.0;
  ends.set[0] = ends.set[1] = false;
  n = std::max(n, kMinimumSamples);
  if (coEdge.GetEdge() == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
  const QmCountedPtrArray<QmCoEdge> list = RingOf(coEdge);
  if (coEdge.GetEdge()->GetCurve() != nullptr) return ComputeCoEdgesPreciseTolerance(list, n, gap, ends);
  if (ComputeCurvesOnSurfacesTolerance(list, baseTolerance, n, gap) != 0) {
    QmToolDebugEvent("QMKERNEL_COMPUTEPRECISETOLERANCE_EDGE_ERROR", "Failure");
    gap = 0.0;
  }
  return 0;
}

// The first co-edge met on an edge measures it for its whole ring, so later co-edges of that edge
// are skipped. The first failure ends the filling with the topology still unchanged.
uint32_t FillEdgeToleranceMap(const QmArrayBase<QmCstPtr<QmCoEdge>>& coEdges, double baseTolerance, uint32_t n,
                              EdgeToleranceMap& map) {
  map.entries.clear();
  map.index.clear();
  for (uint32_t i = 0; i < coEdges.m_uiCount; ++i) {
    QmCoEdge* coEdge = coEdges.m_pData[i].Get();
    if (coEdge == nullptr) continue;
    QmEdge* edge = coEdge->GetEdge();
    if (edge == nullptr || map.index.count(edge) != 0) continue;
    EdgeGap entry;
    entry.edge = edge;
    if (const uint32_t r = ComputeEdgePreciseTolerance(*coEdge, baseTolerance, n, entry.gap, entry.ends); r != 0)
      return QmToolTrace(r, kUnit, __LINE__);
    map.index.emplace(edge, map.entries.size());
    map.entries.push_back(std::move(entry));
  }
  return 0;
}

// A gap within the base tolerance counts as 0. With base 1e-6 and an edge tolerance of 1e-5, a gap
// of 3e-6 changes nothing unless allowDecrease is set, which brings the edge down to 3e-6; a gap
// of 2e-5 is applied either way.
void ApplyEdgeTolerances(const EdgeToleranceMap& map, double baseTolerance, bool allowDecrease) {
  for (const EdgeGap& entry : map.entries) {
    QmEdge& edge = *entry.edge.Get();
    const double bound = std::max(edge.GetTolerance(), baseTolerance);
    const double wanted = entry.gap <= baseTolerance ? 0.0 : entry.gap;
    if (wanted > bound) {
      QmToolDebugEvent("QMKERNEL_COMPUTEPRECISETOLERANCE_INCREASE");
      edge.SetTolerance(wanted);
    } else if (allowDecrease) {
      edge.SetTolerance(wanted);
    }
  }
}

// Each unique vertex is widened so that its ball covers the end of the
// edge's curve and the edge's tolerance tube there, seen from the side
// the curve leaves the vertex.
void ApplyVertexTolerances(const EdgeToleranceMap& map) {
  for (const EdgeGap& entry : map.entries) {
    const QmEdge& edge = *entry.edge.Get();
    const double t = edge.GetTolerance();
    for (int end = 0; end < 2; ++end) {
      if (!entry.ends.set[end]) continue;
      QmVertex* vertex = end == 0 ? edge.GetStartVertex() : edge.GetEndVertex();
      if (vertex == nullptr || !vertex->IsKindOf(kUniqueVertexType)) continue;
      QmgVector3d p;
      vertex->GetPoint(p);
      const QmgVector3d v = Minus(entry.ends.point[end], p);
      const QmgVector3d& d = entry.ends.derivative[end];
      const double v2 = Length2(v), d2 = Length2(d);
      // Below a length of 1e-12 the offset or the derivative has no usable direction for the
      // division that follows; the vertex is left as it is.
      if (v2 < 1e-24 || d2 < 1e-24) continue;
      const double c = std::clamp((d.m_dX * v.m_dX + d.m_dY * v.m_dY + d.m_dZ * v.m_dZ) / std::sqrt(v2 * d2), -1.0, 1.0);
      double angle = std::acos(c);
      if (angle < kHalfPi) angle += kHalfPi;
      const double lv = std::sqrt(v2);
      // Law of cosines for the triangle of vertex, curve end and a point at distance t from that
      // end. With lv = 3, t = 5 and an angle of 30 degrees turned into 120 above, the root of 9 +
      // 25 + 15 gives 7.
      const double r = std::sqrt(std::max(0.0, v2 + t * t - 2.0 * lv * t * std::cos(angle)));
      // Tolerances are only raised, so a vertex shared by several edges ends with the largest
      // radius they ask for.
      if (r > vertex->GetTolerance()) static_cast<QmUniqueVertex*>(vertex)->SetTolerance(r);
    }
  }
}

}  // namespace

namespace QmKernelTools {

// maximum is both input and output: it is not reset, and its value on entry already decides which
// local feet are believed. A failed evaluation or projection ends the measurement, unlike the
// co-edge sampling above, which skips the sample.
uint32_t DistanceBetweenCurves(const QmgCurve& a, const QmgCurve& b, uint32_t n, bool sameSense, double threshold,
                               double& maximum) {
  if (n == 0) return 0;
  const QmgInterval ia = a.GetInterval(), ib = b.GetInterval();
  for (uint32_t k = 0; k < n; ++k) {
    const double f = n == 1 ? 0.0 : static_cast<double>(k) / static_cast<double>(n - 1);
    QmgVector3d point;
    if (const uint32_t r = a.EvaluatePoint((1.0 - f) * ia.m_dMin + f * ia.m_dMax, &point, kPrecision); r != 0)
      return QmToolTrace(r, kUnit, __LINE__);
    // With opposite senses, a point at 0.2 of a is sought around 0.8 of b; over an interval from 0
    // to 10 that is a seed of 8.
    const double g = sameSense ? f : 1.0 - f;
    const double seed = (1.0 - g) * ib.m_dMin + g * ib.m_dMax;
    bool converged = false;
    double parameter = seed;
    const double tolerance = kPrecision;
    if (const uint32_t r = b.ProjectPointLocal(point, seed, &ib, &tolerance, &converged, &parameter); r != 0)
      return QmToolTrace(r, kUnit, __LINE__);
    double distance = 0.0;
    bool have = false;
    if (converged) {
      QmgVector3d foot;
      if (const uint32_t r = b.EvaluatePoint(parameter, &foot, kPrecision); r != 0)
        return QmToolTrace(r, kUnit, __LINE__);
      distance = Distance(foot, point);
      have = true;
    }
    // A converged foot is doubted only when beyond both ten times the maximum and the threshold.
    // If the global projection then finds nothing, the local distance still counts; without
    // either, the sample is left out.
    if (!converged || (distance > 10.0 * maximum && distance > threshold)) {
      QmgArray<QmgCurvePointResult> results;
      if (const uint32_t r = b.ProjectPoint(&ib, point, true, nullptr, &tolerance, 0, &results); r != 0)
        return QmToolTrace(r, kUnit, __LINE__);
      if (results.Count() != 0) {
        distance = results[0].m_dValue;
        have = true;
      }
    }
    if (have) maximum = std::max(maximum, distance);
  }
  return 0;
}

// Puts just this co-edge in the list, so its neighbours on the edge do not enter the gap.
uint32_t ComputePreciseToleranceOfCoEdge(const QmCstPtr<QmCoEdge>& coEdge, double& gap, uint32_t n) {
  gap = 0.0;
  if (!coEdge) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
  QmCstPtr<QmgCurve> curve;
  coEdge->GetEdgeCurve(curve);
  if (coEdge->GetUVCurve() == nullptr || !curve) return 0;
  QmCountedPtrArray<QmCoEdge> list;
  list.Append(coEdge.Get());
  EdgeEnds ends;
  return ComputeCoEdgesPreciseTolerance(list, std::max(n, kMinimumSamples), gap, ends);
}

uint32_t ComputePreciseToleranceOfEdge(const QmCstPtr<QmCoEdge>& coEdge, double baseTolerance, double& gap,
                                       uint32_t n) {
  gap = 0.0;
  if (!coEdge) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
  EdgeEnds ends;
  return ComputeEdgePreciseTolerance(*coEdge.Get(), baseTolerance, n, gap, ends);
}

// An edge shared with a neighbouring face is measured over its whole ring, so co-edges outside
// this face take part in the gap as well.
uint32_t ComputePreciseToleranceOfFace(QmFace* face, double baseTolerance, bool allowDecrease, uint32_t n) {
  if (face == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
  QmCountedPtrArray<QmCoEdge> coEdges;
  if (const uint32_t r = face->GetCoEdges(coEdges); r != 0) return QmToolTrace(r, kUnit, __LINE__);
  EdgeToleranceMap map;
  if (const uint32_t r = FillEdgeToleranceMap(coEdges, baseTolerance, n, map); r != 0) return r;
  ApplyEdgeTolerances(map, baseTolerance, allowDecrease);
  ApplyVertexTolerances(map);
  return 0;
}

uint32_t ComputePreciseTolerance(QmBrepData* body, bool allowDecrease, uint32_t n) {
  if (body == nullptr || body->GetTopoContext() == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
  const double baseTolerance = body->GetTolerance();
  QmCountedPtrArray<QmCoEdge> coEdges;
  if (const uint32_t r = body->GetCoEdges(coEdges, nullptr); r != 0) return QmToolTrace(r, kUnit, __LINE__);
  EdgeToleranceMap map;
  if (const uint32_t r = FillEdgeToleranceMap(coEdges, baseTolerance, n, map); r != 0) return r;
  ApplyEdgeTolerances(map, baseTolerance, allowDecrease);
  // ApplyVertexTolerances skips vertices that are not unique ones, so the rebuild must come first;
  // the edge tolerances are already final by then.
  if (const uint32_t r = QmBrepDataTools::RecomputeVertices(body, 1); r != 0) return QmToolTrace(r, kUnit, __LINE__);
  ApplyVertexTolerances(map);
  return 0;
}

}  // namespace QmKernelTools
