#include "tessellation/tessproject/QmCoEdgeBoundaryPoints.h"

#include <algorithm>
#include <cmath>

#include "qmkgeom/QmgBlendXt.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/tessellationi/QmCurveTessellation.h"
#include "tessellation/tessellationi/QmEdgeTessellationMap.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "tessellation/tessgaps/QmStripeEntries.h"
#include "tessellation/tessproject/QmCoEdgePointProjection.h"
#include "tessellation/tessproject/QmCurveSideMatch.h"
#include "tessellation/tessproject/QmFoldCrossingPoints.h"
#include "tessellation/tessproject/QmSeamSideCorrection.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmLoop.h"
#include "topology/QmVertex.h"

namespace {

double CoEdgeTolerance(const QmCoEdge& coEdge, bool closedU, bool closedV, double contextTolerance) {
  if (GetTessContextFlag() != 0) return contextTolerance;
  const double thickness = *GetTessSmallestFaceThicknessRef();
  if (!closedU && !closedV) return thickness;
  double t = contextTolerance;
  if (t != thickness) {
    const double edge = coEdge.GetEdgeTolerance();
    t = t >= edge ? 100.0 * t : edge;
  }
  return std::min(0.001, t);
}
// Points taken from another use of the edge get their UVs by projection,
// with its rounding: where the co-edge's UV curve gives the same UV (to a
// hundred-millionth of the domain, on the side of the seam the projection
// chose), its exact value is taken, so that a boundary that runs along an
// iso line stays on it.
void SnapToUVCurve(const QmCoEdge& coEdge, const QmgCurve& uvCurve, const QmgDomain& domain, bool closedU,
                   bool closedV, QmEdgeTessPointArray& points) {
  const double pu = domain.m_max.m_dX - domain.m_min.m_dX, pv = domain.m_max.m_dY - domain.m_min.m_dY;
  const double eu = 1e-8 * std::fabs(pu), ev = 1e-8 * std::fabs(pv);
  const bool sameSense = coEdge.GetOrientation() == coEdge.GetUVOrientation();
  const QmgInterval interval = uvCurve.GetInterval();
  for (uint32_t i = 0; i < points.m_uiCount; ++i) {
    QmgVector2d exact;
    if (EvaluateUVCurveAtPoint(i, uvCurve, sameSense, interval, domain, closedU, closedV, points, exact) != 0) return;
    QmgVector2d& uv = points[i].m_oUV;
    if (closedU && pu > 0.0) exact.m_dX += std::round((uv.m_dX - exact.m_dX) / pu) * pu;
    if (closedV && pv > 0.0) exact.m_dY += std::round((uv.m_dY - exact.m_dY) / pv) * pv;
    if (std::fabs(exact.m_dX - uv.m_dX) <= eu && std::fabs(exact.m_dY - uv.m_dY) <= ev) uv = exact;
  }
}

}  // namespace

void AlignEllipseEndsOnBlend(const QmgCurve& curve, const QmgSurface& surface, QmEdgeTessPointArray& points) {
  if (curve.GetType() != kQmgTypeEllipse || surface.GetType() != kQmgTypeBlendXt || points.m_uiCount <= 2) return;
  const QmgCurve* spine = static_cast<const QmgBlendXt&>(surface).GetSpineCurve();
  if (spine == nullptr || spine->GetType() != kQmgTypeEllipse) return;
  const uint32_t n = points.m_uiCount;
  points[0].m_oUV.m_dY = points[1].m_oUV.m_dY;
  points[n - 1].m_oUV.m_dY = points[n - 2].m_oUV.m_dY;
}

double QmCoEdgeEvenStepShare(const QmCoEdge& coEdge, const QmEdgeTessellationMap* map) {
  if (map == nullptr || map->m_bOneFace) return 0.0;
  constexpr uint32_t kRingLimit = 64;
  bool ruled = false, sphere = false;
  const QmCoEdge* c = &coEdge;
  for (uint32_t steps = 0; steps < kRingLimit; ++steps) {
    const QmgSurface* surface = c->GetSurface();
    if (surface == nullptr) return 0.0;
    const uint32_t type = surface->GetType();
    if (type == kQmgTypeSphere)
      sphere = true;
    else if (type == kQmgTypePlane || type == kQmgTypeCylinder || type == kQmgTypeCone)
      ruled = true;
    else
      return 0.0;
    c = c->GetNextNeighbour();
    if (c == nullptr || c == &coEdge) return !ruled ? 0.0 : sphere ? 0.5 : 1.0;
  }
  return 0.0;
}

QmEdgeTessellation* FindCurrentEdgeTessellation(QmEdgeTessellationMap* map, QmEdge* edge) {
  if (map == nullptr || edge == nullptr) return nullptr;
  map->RefreshIfOld(edge);
  return map->Find(edge);
}

int32_t ProjectCoEdgeOnFace(const QmLoop& loop, const QmCoEdge& coEdge, QmGraphicParameters& request,
                            const QmgDomain& domain, bool closedU, bool closedV, bool notOuterFirst,
                            const QmgVector2d* previousEndUV, bool /*snapFlag*/, QmEdgeTessPointArray& points,
                            bool gapFilling, double contextTolerance, QmUVCandidates& scratch2D,
                            QmCoEdgePointsOrigin& origin) {
  origin = QmCoEdgePointsOrigin();
  points.m_uiCount = 0;
  const QmgSurface* surface = loop.GetSurface();
  QmEdge* edge = coEdge.GetEdge();
  if (surface == nullptr || edge == nullptr) return -1;
  const double tolerance = CoEdgeTolerance(coEdge, closedU, closedV, contextTolerance);
  const bool loopOrientIs1 = loop.GetOrientation() == 1;
  QmEdgeTessellation* record = FindCurrentEdgeTessellation(request.m_pEdgeMap.Get(), edge);
  bool dirFlag = true;
  const QmgCurve* uvCurve = coEdge.GetUVCurve();
  const QmgCurve* curve = edge->GetCurve();
  // A curve on this face's surface and the partner's carries the UVs on
  // both: this face's become the points' own, the partner's the UV array;
  // neither the UV curve nor a projection is needed.
  const int side = record == nullptr ? MatchCurveSide(coEdge, *surface) : -1;
  // The other face stored such points with the UVs carried for this face.
  const bool carried = record != nullptr && record->m_ucRebuild == 1;
  if (uvCurve != nullptr && side < 0 && !carried) {
    // The edge is tessellated once for all its co-edges: the first face
    // stores its points, every other use takes them and only finds their
    // UVs on its own surface. Two faces tessellating their own UV curves
    // would meet on different points (a crack where the parametrisations
    // differ, doubled points where they agree).
    if (record != nullptr) {
      origin.m_ucOwn = 0;
      dirFlag = coEdge.GetOrientation() == 1;
      CopyEdgeTessPoints(points, record->m_aPoints);
      if (ProjectCoEdgePoints(&coEdge, dirFlag, loopOrientIs1, tolerance, *surface, domain, closedU, closedV, uvCurve,
                              previousEndUV, gapFilling, true, points, &origin.m_ucNoSplit, false) != 0)
        return -1;
      SnapToUVCurve(coEdge, *uvCurve, domain, closedU, closedV, points);
    } else {
      origin.m_ucOwn = 1;
      dirFlag = coEdge.GetUVOrientation() == 1;
      const bool sameSense = coEdge.GetOrientation() == coEdge.GetUVOrientation();
      // The other face takes these points: they serve its parameters too.
      const QmgInterval own = uvCurve->GetInterval();
      const QmSharedParameterCurves shared = FindSharedParameterCurves(
          coEdge, false, request.m_pEdgeMap.Get() != nullptr, own.m_dMin, own.m_dMax, request.m_dChordHeight,
          [&](double t, QmgVector3d& p) {
            QmgVector3d uv;
            return uvCurve->Evaluate(t, kQmTessEvaluationTolerance, 0, &uv) == 0 &&
                   surface->Evaluate(QmgVector2d(uv.m_dX, uv.m_dY), &p) == 0;
          });
      if (TessellateUVCurve(surface, domain, closedU, closedV, *uvCurve, request, notOuterFirst, points,
                            QmCoEdgeEvenStepShare(coEdge, request.m_pEdgeMap.Get()), &shared) != 0)
        return -1;
      if (edge->GetStartVertex() != nullptr && edge->GetEndVertex() != nullptr)
        SnapCoEdgeEndPoints(coEdge, sameSense, points);
      // Where the surface folds across the co-edge, the edge gets a point
      // on the fold, for this face and the ones that share the edge; a dip
      // across the fold and back within the chord height goes instead.
      if (MayFoldAcrossLines(*surface, closedU, closedV))
        InsertFoldCrossings(*surface, [uvCurve](double t, QmgVector2d& uv) {
          QmgVector3d value;
          if (uvCurve->Evaluate(t, 5e-9, 0, &value) != 0) return false;
          uv = QmgVector2d(value.m_dX, value.m_dY);
          return true;
        }, points, request.m_dChordHeight);
      if (closedU || closedV)
        CorrectSeamSide(&coEdge, dirFlag, loopOrientIs1, tolerance, *surface, domain, closedU, closedV, gapFilling,
                        previousEndUV, points);
      origin.m_ucStore = 1;
    }
  } else if (curve != nullptr) {
    dirFlag = coEdge.GetOrientation() == 1;
    bool sameSurface = false;
    if (record != nullptr) {
      origin.m_ucOwn = 0;
      CopyEdgeTessPoints(points, record->m_aPoints);
      sameSurface = record->m_pSurface == surface;
      const QmCoEdge* partner = coEdge.GetNextNeighbour();
      const bool partnerHasUVCurve = partner != nullptr && partner != &coEdge && partner->GetUVCurve() != nullptr;
      if (carried && !partnerHasUVCurve) {
        if (NormalizeCarriedUVs(*surface, tolerance, domain, closedU, closedV, points) != 0) return -1;
        if (!dirFlag) ReverseEdgePoints(points);
        origin.m_ucReversed = coEdge.GetOrientation() == 1 ? 0 : 1;
        return 0;
      }
    } else {
      origin.m_ucOwn = 1;
      const QmgInterval interval = edge->GetInterval();
      // This face, and the other that takes these points, mesh with them.
      const QmSharedParameterCurves shared = FindSharedParameterCurves(
          coEdge, true, request.m_pEdgeMap.Get() != nullptr, interval.m_dMin, interval.m_dMax, request.m_dChordHeight,
          [&](double t, QmgVector3d& p) { return curve->Evaluate(t, kQmTessEvaluationTolerance, 0, &p) == 0; });
      if (TessellateCurveWithRequest(*curve, &interval, request, points, nullptr, 0,
                                     QmCoEdgeEvenStepShare(coEdge, request.m_pEdgeMap.Get()), &shared) != 0)
        return -1;
      if (edge->GetStartVertex() != nullptr && edge->GetEndVertex() != nullptr && points.m_uiCount != 0) {
        edge->GetStartVertex()->GetPoint(points[0].m_oPoint);
        edge->GetEndVertex()->GetPoint(points[points.m_uiCount - 1].m_oPoint);
      }
      origin.m_ucStore = 1;
      if (side >= 0) {
        scratch2D.m_uiCount = 0;
        const QmgSurface* otherSurface = CurveSideSurface(*curve, 1 - side);
        for (uint32_t i = 0; i < points.m_uiCount; ++i) {
          QmgVector2d other;
          if (CurveSideParameters(*curve, points[i].m_dParameter, side, points[i].m_oUV) != 0 ||
              CurveSideParameters(*curve, points[i].m_dParameter, 1 - side, other) != 0)
            return -1;
          // A blend's curves carry its own parameters: the face's UVs are
          // those of its parameter maps.
          if (surface->GetType() == kQmgTypeBlendXt) points[i].m_oUV = OwnToSurfaceParameters(*surface, points[i].m_oUV);
          if (otherSurface != nullptr && otherSurface->GetType() == kQmgTypeBlendXt)
            other = OwnToSurfaceParameters(*otherSurface, other);
          scratch2D.Append(other);
        }
        ReduceIntoPeriodicMaps(*surface, closedU, closedV, points);
        if (NormalizeCarriedUVs(*surface, tolerance, domain, closedU, closedV, points) != 0) return -1;
        origin.m_pUVArray = &scratch2D;
        if (!dirFlag) {
          ReverseEdgePoints(points);
          QmgVector2d* uv = scratch2D.GetData();
          for (uint32_t a = 0, b = scratch2D.GetCount(); a + 1 < b; ++a, --b) std::swap(uv[a], uv[b - 1]);
        }
        origin.m_ucReversed = coEdge.GetOrientation() == 1 ? 0 : 1;
        return 0;
      }
    }
    if (ProjectCoEdgePoints(&coEdge, dirFlag, loopOrientIs1, tolerance, *surface, domain, closedU, closedV, curve,
                            previousEndUV, gapFilling, false, points, &origin.m_ucNoSplit, sameSurface) != 0)
      return -1;
    AlignEllipseEndsOnBlend(*curve, *surface, points);
  } else {
    // An edge without curve: the pole of a closed direction.
    origin.m_ucOwn = 1;
    QmVertex* start = edge->GetStartVertex();
    QmVertex* end = edge->GetEndVertex();
    if (start == nullptr || end == nullptr) return -1;
    QmgVector3d a, b;
    start->GetPoint(a);
    end->GetPoint(b);
    QmUVCandidates candidates;
    if (ProjectPointWithRetry(*surface, a, tolerance, tolerance, gapFilling, nullptr, false, candidates) != 0 ||
        candidates.GetCount() == 0)
      return -1;
    const QmgVector2d w = candidates[0];
    QmgVector2d uvA, uvM, uvB;
    if (closedU) {
      uvA = QmgVector2d(domain.m_min.m_dX, w.m_dY);
      uvM = QmgVector2d(0.5 * (domain.m_min.m_dX + domain.m_max.m_dX), w.m_dY);
      uvB = QmgVector2d(domain.m_max.m_dX, w.m_dY);
    } else if (closedV) {
      uvA = QmgVector2d(w.m_dX, domain.m_min.m_dY);
      uvM = QmgVector2d(w.m_dX, 0.5 * (domain.m_min.m_dY + domain.m_max.m_dY));
      uvB = QmgVector2d(w.m_dX, domain.m_max.m_dY);
    } else {
      return -1;
    }
    auto add = [&](const QmgVector3d& p, const QmgVector2d& uv) {
      QmEdgeTessPoint point;
      point.m_oPoint = p;
      point.m_oUV = uv;
      AppendEdgeTessPoint(points, point);
    };
    if (coEdge.GetOrientation() == 1) {
      add(b, uvB);
      add(a, uvM);
      add(a, uvA);
    } else {
      add(a, uvA);
      add(a, uvM);
      add(b, uvB);
    }
    origin.m_ucReversed = coEdge.GetOrientation() == 1 ? 0 : 1;
    return 0;
  }
  if (!dirFlag) ReverseEdgePoints(points);
  origin.m_ucReversed = coEdge.GetOrientation() == 1 ? 0 : 1;
  return 0;
}
