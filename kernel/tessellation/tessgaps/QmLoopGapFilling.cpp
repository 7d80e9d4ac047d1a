#include "tessellation/tessgaps/QmLoopGapFilling.h"

#include <algorithm>
#include <cmath>

#include "qmkgeom/QmgSurface.h"
#include "tessellation/tessellationi/QmEdgeTessellationMap.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "tessellation/tessgaps/QmCoEdgeStripes.h"
#include "tessellation/tessgaps/QmNeighbourStripePatch.h"
#include "tessellation/tessgaps/QmStripeEntries.h"
#include "tessellation/tessnogaps/CurveMatchesIsoRange.h"
#include "tessellation/tessnogaps/QmLoopStripesWithoutGaps.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tessellation/tessproject/QmCoEdgeBoundaryPoints.h"
#include "tessellation/tessproject/QmRefinementCoEdgePoints.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"

namespace {
constexpr double kUnbounded = 12345.0;

const QmCoEdge* Partner(const QmCoEdge& coEdge) {
  const QmCoEdge* next = coEdge.GetNextNeighbour();
  return next != &coEdge ? next : nullptr;
}

double Squared(const QmgVector3d& a, const QmgVector3d& b) {
  const double x = a.m_dX - b.m_dX, y = a.m_dY - b.m_dY, z = a.m_dZ - b.m_dZ;
  return x * x + y * y + z * z;
}

// The seam line of an unbounded direction spans the co-edge's points,
// widened five times their range on each side.
QmSeamLine SpanningSeam(bool isU, const QmEdgeTessPointArray& points, const QmgDomain& domain) {
  double lo = 0.0, hi = 0.0;
  for (uint32_t i = 0; i < points.m_uiCount; ++i) {
    const double x = isU ? points[i].m_oUV.m_dY : points[i].m_oUV.m_dX;
    lo = i == 0 ? x : std::min(lo, x);
    hi = i == 0 ? x : std::max(hi, x);
  }
  double r = hi - lo;
  if (r < 1e-12)
    r = isU ? (domain.m_max.m_dY - domain.m_min.m_dY) / 100000.0 : (domain.m_max.m_dX - domain.m_min.m_dX) / 100000.0;
  if (isU) return {true, QmgVector2d(domain.m_max.m_dX, lo - 5 * r), QmgVector2d(domain.m_max.m_dX, hi + 5 * r)};
  return {true, QmgVector2d(lo - 5 * r, domain.m_max.m_dY), QmgVector2d(hi + 5 * r, domain.m_max.m_dY)};
}

// The pool point a neighbouring co-edge's stored edge has at the vertex
// the two share: the end of the co-edge when atEnd, else its start.
// kQmNoPoolIndex when the neighbour's edge is not stored yet, or its point
// there has no pool index or lies elsewhere.
uint32_t NeighbourVertexIndex(const QmLoop& loop, uint32_t i, bool atEnd, QmEdgeTessellationMap* map,
                              const QmEdgeTessPoint& point, double squaredTolerance) {
  const uint32_t count = loop.GetCoEdgeCount();
  if (map == nullptr || count < 2) return kQmNoPoolIndex;
  const QmCoEdge* neighbour = loop.GetCoEdge(atEnd ? (i + 1) % count : (i + count - 1) % count);
  if (neighbour == nullptr || neighbour->GetEdge() == nullptr) return kQmNoPoolIndex;
  const QmEdgeTessellation* record = FindCurrentEdgeTessellation(map, neighbour->GetEdge());
  if (record == nullptr || record->m_aPoints.m_uiCount == 0) return kQmNoPoolIndex;
  // The record runs along the edge: the neighbour's start is its first
  // point when it runs with the edge.
  const bool first = (neighbour->GetOrientation() == 1) == atEnd;
  const QmEdgeTessPoint& there = record->m_aPoints[first ? 0 : record->m_aPoints.m_uiCount - 1];
  if (there.m_uiPoolIndex == kQmNoPoolIndex || Squared(there.m_oPoint, point.m_oPoint) > squaredTolerance)
    return kQmNoPoolIndex;
  return there.m_uiPoolIndex;
}

// The second face of an edge: its seam points go into the stripes the
// first face built along the edge.
void PatchNeighbourStripes(QmEdgeTessellation& record, const QmStripe& own, QmPoolOfPoints& pool,
                           double squaredTolerance) {
  const uint32_t n = StripeEntryCount(own);
  if (record.m_pSurface == nullptr || n < 4) return;
  for (uint32_t j = 0; j + 3 < n; ++j) {
    const uint32_t a = StripeIndexAt(own, j), s = StripeIndexAt(own, j + 1);
    const uint32_t t = StripeIndexAt(own, j + 2), b = StripeIndexAt(own, j + 3);
    if (s != t || s == a || s == b) continue;
    for (uint32_t k = 0; k < record.m_aStripes.m_uiCount; ++k) {
      QmStripe* stripe = record.m_aStripes.m_pData[k].Get();
      if (stripe != nullptr && StripeEntryCount(*stripe) < n)
        InsertPointIntoStripe(s, a, b, *stripe, pool, squaredTolerance, *record.m_pSurface);
    }
    if (QmSolidFaceTessData* face = record.m_pFaceTessellation.Get()) {
      for (auto* lists : {&face->m_aLoops, &face->m_aWorkLoops})
        for (uint32_t l = 0; l < lists->m_uiCount; ++l) {
          QmArrayOfStripes* loop = lists->m_pData[l].Get();
          if (loop == nullptr) continue;
          for (uint32_t k = 0; k < loop->GetCount(); ++k)
            if (StripeEntryCount(loop->GetStripe(k)) >= 2)
              InsertPointIntoStripe(s, a, b, loop->GetStripe(k), pool, squaredTolerance, *record.m_pSurface);
        }
    }
    break;
  }
}
}  // namespace

int32_t FillLoopTessellationGaps(QmLoop& loop, QmTopoContext& context, const QmgSurface& surface, uint32_t faceIndex,
                                 const QmgDomain& domain, QmPoolOfPoints& pool, QmGraphicParameters& request,
                                 QmArrayOfStripes& firstStripes, QmArrayOfStripes& secondStripes, uint8_t& outCrossing,
                                 uint8_t& outOrientation) {
  outOrientation = 2;
  outCrossing = 0;
  const bool compressed = GetTessContextFlag() != 0;
  const double contextTolerance = context.GetTolerance();
  const double reference = compressed ? contextTolerance : 100.0 * contextTolerance;
  const double tolerance = std::min(request.m_dChordHeight, reference);
  const double closure = compressed ? contextTolerance : *GetTessGranularityRef();
  const bool closedU = CurveMatchesIsoRange(surface, domain, true, closure);
  const bool closedV = CurveMatchesIsoRange(surface, domain, false, closure);
  if (!closedU && !closedV)
    return TessellateLoopWithoutGaps(loop, context, surface, faceIndex, domain, pool, request, true, firstStripes,
                                     outOrientation);
  const bool unboundedU = domain.m_max.m_dX == kUnbounded;
  const bool unboundedV = domain.m_max.m_dY == kUnbounded;
  QmSeamLine uSeam, vSeam;
  if (closedU && !unboundedV) uSeam = {true, QmgVector2d(domain.m_max.m_dX, domain.m_min.m_dY), domain.m_max};
  if (closedV && !unboundedU) vSeam = {true, QmgVector2d(domain.m_min.m_dX, domain.m_max.m_dY), domain.m_max};

  QmLoopSeamContext seams;
  seams.m_pSurface = &surface;
  seams.m_oDomain = domain;
  seams.m_dSquaredTolerance = tolerance * tolerance;
  seams.m_pPool = &pool;
  seams.m_bLoopOrientationIs1 = loop.GetOrientation() == 1;
  // Inside a refinement's fallback every boundary point is a vertex the
  // neighbours use: none is merged into the one before.
  seams.m_bRefinement = IsRefinementBoundaryPublished();
  const bool notOuterFirst = !context.IsOuterLoopFirst();
  QmEdgeTessellationMap* map = request.m_pEdgeMap.Get();
  const uint32_t count = loop.GetCoEdgeCount();
  bool first = true, last = false, havePreviousEnd = false;
  QmgVector2d previousEnd;
  QmOwnedEdgeTessPoints points;
  QmUVCandidates scratch2D;
  const bool refinement = seams.m_bRefinement;
  for (uint32_t i = 0; i < count; ++i) {
    QmCoEdge* coEdge = loop.GetCoEdge(i);
    if (coEdge == nullptr || coEdge->GetEdge() == nullptr) return -1;
    QmCoEdgePointsOrigin origin;
    if (refinement) {
      // Inside a refinement's fallback: the points the refinement meshed
      // the edge with, computed for this face and not stored for the
      // other one (it has them already).
      if (CopyRefinementCoEdgePoints(loop, i, points) != 0) {
        QmKGeomTraceError(200, u"tessellation/tessgaps", __LINE__, 0);
        return -1;
      }
      if (!HasPlacedUVs(points)) return -1;
      origin.m_ucStore = 0;
      origin.m_ucReversed = 0;
      origin.m_ucOwn = 1;
      origin.m_ucNoSplit = 0;
    } else if (ProjectCoEdgeOnFace(loop, *coEdge, request, domain, closedU, closedV, notOuterFirst,
                                   havePreviousEnd ? &previousEnd : nullptr, true, points, true, contextTolerance,
                                   scratch2D, origin) != 0) {
      return -1;
    }
    if (points.m_uiCount == 0) continue;
    // Points computed for this face meet the edges stored by other faces
    // on the pool points those gave their common vertices.
    if (origin.m_ucOwn != 0 && !refinement) {
      QmEdgeTessPoint& end = points[points.m_uiCount - 1];
      if (end.m_uiPoolIndex == kQmNoPoolIndex)
        end.m_uiPoolIndex = NeighbourVertexIndex(loop, i, true, map, end, seams.m_dSquaredTolerance);
      if (first && points[0].m_uiPoolIndex == kQmNoPoolIndex)
        points[0].m_uiPoolIndex = NeighbourVertexIndex(loop, i, false, map, points[0], seams.m_dSquaredTolerance);
    }
    const QmSeamLine coEdgeUSeam = closedU && unboundedV ? SpanningSeam(true, points, domain) : uSeam;
    const QmSeamLine coEdgeVSeam = closedV && unboundedU ? SpanningSeam(false, points, domain) : vSeam;
    QmUVCandidates* uvArray = origin.m_ucStore != 0 ? origin.m_pUVArray : nullptr;
    const QmCoEdge* partner = Partner(*coEdge);
    const QmgSurface* partnerSurface =
        uvArray != nullptr && partner != nullptr && partner->GetLoop() != nullptr ? partner->GetLoop()->GetSurface()
                                                                                   : nullptr;
    seams.m_pPoints = &points;
    InsertSeamCrossings(seams, first, origin.m_ucNoSplit != 0, domain.m_min.m_dX, domain.m_max.m_dX,
                        domain.m_min.m_dY, domain.m_max.m_dY, domain.m_max.m_dX - domain.m_min.m_dX,
                        domain.m_max.m_dY - domain.m_min.m_dY, closedU, closedV, coEdgeUSeam, coEdgeVSeam, uvArray,
                        partnerSurface, &request.m_dChordHeight);
    last = last || i == count - 1;
    uint8_t merged = 0;
    BuildCoEdgeStripes(seams, last, faceIndex, origin.m_ucOwn != 0, origin.m_ucNoSplit != 0, firstStripes,
                       secondStripes, merged, outCrossing, uvArray);
    previousEnd = points[points.m_uiCount - 1].m_oUV;
    havePreviousEnd = true;
    first = false;
    QmEdge* edge = coEdge->GetEdge();
    QmStripe& own = firstStripes.GetStripe(firstStripes.GetCount() - 1);
    if (map != nullptr) {
      uint32_t number = FindEdgeNumber(*map, edge);
      if (number == 0xFFFFFFFFu) number = AssignEdgeNumber(*map, edge);
      own.m_iNext = static_cast<int32_t>(number);
    }
    // The points the stripes merged into the one before go, keeping at
    // least two: the edge stored for the other face then carries exactly
    // the points of this face's stripe. Close points the stripe kept stay,
    // or the other face would meet this one on fewer points (a crack).
    for (uint32_t k = 1; k < points.m_uiCount;) {
      if (points[k - 1].m_uiPoolIndex == points[k].m_uiPoolIndex) {
        if (points.m_uiCount == 2) break;
        RemoveEdgePoint(points, k);
        if (uvArray != nullptr && k < uvArray->GetCount()) {
          for (uint32_t j = k; j + 1 < uvArray->GetCount(); ++j) (*uvArray)[j] = (*uvArray)[j + 1];
          --uvArray->m_uiCount;
        }
      } else {
        ++k;
      }
    }
    if (map == nullptr) continue;
    if (origin.m_ucStore != 0) {
      // The first face of the edge stores its points, in the edge's
      // direction.
      if (origin.m_ucReversed != 0) ReverseEdgePoints(points);
      QmEdgeTessellation* record = map->Store(edge);
      CopyEdgeTessPoints(record->m_aPoints, points);
      record->m_ucRebuild = uvArray != nullptr ? 1 : 0;
      QmCstPtr<QmStripe> clone(own.Clone());
      if (clone) AddToCountedPtrArray(record->m_aStripes, clone.Get());
      record->m_pSurface = &surface;
      if (origin.m_ucReversed != 0) ReverseEdgePoints(points);
      // The UVs the curve carries for the other face become the record's:
      // that face takes them instead of projecting the points.
      const uint32_t n = record->m_aPoints.m_uiCount;
      for (uint32_t k = 0; uvArray != nullptr && k < n; ++k) {
        const uint32_t from = origin.m_ucReversed != 0 ? n - 1 - k : k;
        if (from < uvArray->GetCount()) record->m_aPoints[k].m_oUV = (*uvArray)[from];
      }
    } else {
      QmEdgeTessellation* record = FindCurrentEdgeTessellation(map, edge);
      if (record == nullptr) continue;
      PatchNeighbourStripes(*record, own, pool, seams.m_dSquaredTolerance);
      AddToCountedPtrArray(record->m_aStripes, &own);
    }
  }
  return 0;
}
