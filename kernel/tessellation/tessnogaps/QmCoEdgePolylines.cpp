#include "tessellation/tessnogaps/QmCoEdgePolylines.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/tessellationi/QmCurveTessellation.h"
#include "tessellation/tessellationi/QmEdgeTessellationMap.h"
#include "tessellation/tessellationi/QmSharedCurvesTable.h"
#include "tessellation/tessnogaps/QmNoGapsTrace.h"
#include "tessellation/tessproject/QmCoEdgeBoundaryPoints.h"
#include "tessellation/tessproject/QmCurveSideMatch.h"
#include "tessellation/tessproject/QmRefinementCoEdgePoints.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmLoop.h"
#include "topology/QmVertex.h"

namespace {

void CopyPoints(const QmEdgeTessPointArray& from, QmEdgeTessPointArray& to) {
  to.m_uiCount = 0;
  ReserveEdgeTessPoints(to, from.m_uiCount);
  if (from.m_uiCount != 0) std::memcpy(to.m_pData, from.m_pData, from.m_uiCount * sizeof(QmEdgeTessPoint));
  to.m_uiCount = from.m_uiCount;
}

// The edge's record of this pass, or null.
const QmEdgeTessellation* FindStored(QmGraphicParameters& request, const QmEdge* edge) {
  QmEdgeTessellationMap* map = request.m_pEdgeMap.Get();
  if (map == nullptr || !map->IsInitialised() || edge == nullptr) return nullptr;
  map->RefreshIfOld(edge);
  return map->Find(edge);
}

bool HasBothVertices(const QmCoEdge& c) {
  const QmEdge* edge = c.GetEdge();
  return edge != nullptr && edge->GetStartVertex() != nullptr && edge->GetEndVertex() != nullptr;
}

// An edge curve lying on this face's surface and on the other face's
// carries the UVs of its points on both: this face's become the points'
// (final: no projection, which the geometry library cannot even make on
// some surfaces, blends among them), the other face's go with the edge's
// record. 0, or the status of a failed reading.
int TakeCarriedUVs(const LoopStripeContext& c, const QmCoEdge& coEdge, const QmgCurve& curve, CoEdgePolyline& line) {
  const int side = MatchCurveSide(coEdge, *c.m_pSurface);
  if (side < 0) return 0;
  QmEdgeTessPointArray& points = line.m_aPoints;
  const QmgSurface* other = CurveSideSurface(curve, 1 - side);
  line.m_aOtherFaceUVs.clear();
  for (uint32_t i = 0; i < points.m_uiCount; ++i) {
    QmgVector2d mine, theirs;
    uint32_t status = CurveSideParameters(curve, points.m_pData[i].m_dParameter, side, mine);
    if (status == 0) status = CurveSideParameters(curve, points.m_pData[i].m_dParameter, 1 - side, theirs);
    if (status != 0) {
      line.m_aOtherFaceUVs.clear();
      return static_cast<int>(status);
    }
    if (c.m_pSurface->GetType() == kQmgTypeBlendXt) mine = OwnToSurfaceParameters(*c.m_pSurface, mine);
    if (other != nullptr && other->GetType() == kQmgTypeBlendXt) theirs = OwnToSurfaceParameters(*other, theirs);
    points.m_pData[i].m_oUV = mine;
    line.m_aOtherFaceUVs.push_back(theirs);
  }
  ReduceIntoPeriodicMaps(*c.m_pSurface, c.m_bClosedU, c.m_bClosedV, points);
  const uint32_t status =
      NormalizeCarriedUVs(*c.m_pSurface, c.m_dContextTolerance, c.m_domain, c.m_bClosedU, c.m_bClosedV, points);
  if (status != 0) {
    line.m_aOtherFaceUVs.clear();
    return static_cast<int>(status);
  }
  line.m_ucUVKnown = 1;
  return 0;
}

// Inside a refinement's fallback every co-edge takes the points the
// refinement meshed its edge with (already in the co-edge's direction, with
// this face's parameters): nothing is tessellated, projected or offered to
// the edge map. Their parameters are final when every point has some.
// 0, or -1 when the co-edge has no points there.
int TakeRefinementPoints(const QmLoop& loop, uint32_t i, const QmCoEdge& coEdge, CoEdgePolyline& line) {
  if (CopyRefinementCoEdgePoints(loop, i, line.m_aPoints) != 0) {
    TraceNoGapsFailure(200, __LINE__);
    return -1;
  }
  line.m_ucStore = 0;
  line.m_ucOwn = 1;
  line.m_ucAgainstEdge = coEdge.GetOrientation() == 0 ? 1 : 0;
  line.m_ucUVKnown = HasPlacedUVs(line.m_aPoints) ? 1 : 0;
  // Points without parameters here are found on the surface round the
  // loop, like those of a 3D curve.
  line.m_bFrom3DCurve = line.m_ucUVKnown == 0;
  return 0;
}

}  // namespace

CoEdgePolyline::CoEdgePolyline(CoEdgePolyline&& o) noexcept
    : m_aPoints(o.m_aPoints),
      m_ucStore(o.m_ucStore),
      m_ucAgainstEdge(o.m_ucAgainstEdge),
      m_ucOwn(o.m_ucOwn),
      m_ucUVKnown(o.m_ucUVKnown),
      m_bFrom3DCurve(o.m_bFrom3DCurve),
      m_aOtherFaceUVs(std::move(o.m_aOtherFaceUVs)) {
  o.m_aPoints = QmEdgeTessPointArray();
}

CoEdgePolyline::~CoEdgePolyline() { FreeEdgeTessPoints(m_aPoints); }

void ReverseEdgeTessPoints(QmEdgeTessPointArray& points, uint32_t first, uint32_t end) {
  if (!(first < points.m_uiCount && end <= points.m_uiCount && first < end)) return;
  for (uint32_t a = first, b = end - 1; a < b; ++a, --b) std::swap(points.m_pData[a], points.m_pData[b]);
}

int CollectCoEdgePolylines(LoopStripeContext& context, uint8_t* stop) {
  const QmLoop& loop = *context.m_pLoop;
  const uint32_t n = loop.GetCoEdgeCount();
  if (n == 0) return -1;
  context.m_aPolylines.clear();
  context.m_aPolylines.resize(n);
  const bool refinement = IsRefinementBoundaryPublished();
  QmGraphicParameters& request = *context.m_pRequest;
  for (uint32_t i = 0; i < n; ++i) {
    const QmCoEdge* coEdge = loop.GetCoEdge(i);
    if (coEdge == nullptr) ThrowStrongAssertFailed();
    CoEdgePolyline& line = context.m_aPolylines[i];
    QmCstPtr<QmgCurve> curve;
    coEdge->GetEdgeCurve(curve);
    const QmgCurve* uvCurve = coEdge->GetUVCurve();
    line.m_bFrom3DCurve = curve.Get() != nullptr;
    if (!curve && uvCurve == nullptr) {
      if (stop != nullptr && loop.IsVertexLoop()) {
        *stop = 1;
        context.m_aPolylines.clear();
        return 0;
      }
      if (!refinement) return -1;
    }
    if (refinement) {
      if (TakeRefinementPoints(loop, i, *coEdge, line) != 0) return -1;
      continue;
    }
    bool forward = coEdge->GetOrientation() != 0;
    bool same = true;
    const QmEdgeTessellation* stored = nullptr;
    if (!curve) {
      // An edge without a 3D curve is tessellated once too, from the UV
      // curve of the co-edge met first; its other uses take those points
      // and find them on their own surface.
      stored = FindStored(request, coEdge->GetEdge());
      if (stored != nullptr) {
        line.m_ucOwn = 0;
        CopyPoints(stored->m_aPoints, line.m_aPoints);
      } else {
        line.m_ucOwn = 1;
        forward = coEdge->GetUVOrientation() != 0;
        same = coEdge->GetOrientation() == coEdge->GetUVOrientation();
        // The other face takes these points: they serve its parameters too.
        const QmgSurface* surface = context.m_pSurface;
        const QmgInterval own = uvCurve->GetInterval();
        const QmSharedParameterCurves shared = FindSharedParameterCurves(
            *coEdge, false, request.m_pEdgeMap.Get() != nullptr, own.m_dMin, own.m_dMax, request.m_dChordHeight,
            [&](double t, QmgVector3d& p) {
              QmgVector3d uv;
              return surface != nullptr && uvCurve->Evaluate(t, kQmTessEvaluationTolerance, 0, &uv) == 0 &&
                     surface->Evaluate(QmgVector2d(uv.m_dX, uv.m_dY), &p) == 0;
            });
        const uint32_t status =
            TessellateUVCurve(context.m_pSurface, context.m_domain, context.m_bClosedU, context.m_bClosedV, *uvCurve,
                              request, context.m_ucInvertedOuterLoopFirst != 0, line.m_aPoints,
                              QmCoEdgeEvenStepShare(*coEdge, request.m_pEdgeMap.Get()), &shared);
        if (status != 0) return TraceNoGapsFailure(static_cast<int>(status), __LINE__);
        if (HasBothVertices(*coEdge) && line.m_aPoints.m_uiCount != 0) SnapCoEdgeEndPoints(*coEdge, same, line.m_aPoints);
        line.m_ucStore = 1;
      }
    } else {
      stored = FindStored(request, coEdge->GetEdge());
      if (stored != nullptr) {
        line.m_ucOwn = 0;
        CopyPoints(stored->m_aPoints, line.m_aPoints);
        if (stored->m_ucRebuild == 1) line.m_ucUVKnown = 1;
      } else {
        line.m_ucOwn = 1;
        const QmgInterval interval = coEdge->GetEdge()->GetInterval();
        // This face, and the other that takes these points, mesh with them.
        const QmgCurve* edgeCurve = curve.Get();
        const QmSharedParameterCurves shared =
            FindSharedParameterCurvesOfCurve(*coEdge, true, request.m_pEdgeMap.Get() != nullptr, interval.m_dMin,
                                             interval.m_dMax, request.m_dChordHeight, *edgeCurve);
        const uint32_t status = TessellateCurveWithRequest(*curve, &interval, request, line.m_aPoints, nullptr, 0,
                                                           QmCoEdgeEvenStepShare(*coEdge, request.m_pEdgeMap.Get()),
                                                           &shared);
        if (status != 0) return TraceNoGapsFailure(static_cast<int>(status), __LINE__);
        if (HasBothVertices(*coEdge) && line.m_aPoints.m_uiCount != 0) SnapCoEdgeEndPoints(*coEdge, true, line.m_aPoints);
        line.m_ucStore = 1;
        const int takeStatus = TakeCarriedUVs(context, *coEdge, *curve, line);
        if (takeStatus != 0) return TraceNoGapsFailure(takeStatus, __LINE__);
      }
    }
    if (line.m_aPoints.m_uiCount != 0) {
      if (!forward) {
        ReverseEdgeTessPoints(line.m_aPoints, 0, line.m_aPoints.m_uiCount);
        std::reverse(line.m_aOtherFaceUVs.begin(), line.m_aOtherFaceUVs.end());
        line.m_ucAgainstEdge = same ? 1 : 0;
      } else {
        line.m_ucAgainstEdge = same ? 0 : 1;
      }
    }
  }
  return 0;
}
