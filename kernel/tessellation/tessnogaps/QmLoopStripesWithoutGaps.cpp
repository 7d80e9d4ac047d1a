#include "tessellation/tessnogaps/QmLoopStripesWithoutGaps.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/QmCountedArrays.h"

#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/QmSurfaceClosureTable.h"
#include "tessellation/tessellationi/QmEdgeTessellationMap.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "tessellation/tessinside/QmFaceUVContainment.h"
#include "tessellation/tessnogaps/ComputeStripesOrientationOnDomain.h"
#include "tessellation/tessnogaps/CurveMatchesIsoRange.h"
#include "tessellation/tessnogaps/QmCoEdgePolylines.h"
#include "tessellation/tessnogaps/QmLoopStripeAssembly.h"
#include "tessellation/tessnogaps/QmLoopUVProjection.h"
#include "tessellation/tessnogaps/QmNarrowFaceChord.h"
#include "tessellation/tessnogaps/QmNoGapsTrace.h"
#include "tessellation/tessnogaps/QmgListOfIntersect.h"
#include "tessellation/tessproject/QmRefinementCoEdgePoints.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"

namespace {

constexpr uint8_t kUnknownOrientation = 2;
constexpr uint16_t kUnknownLoop = 0xFFFF;
constexpr uint32_t kShareUVCurveEdges = 0x8;

// The record path: polylines, their UV values, the stripes.
int BuildLoopStripesFromRecords(LoopStripeContext& context, QmArrayOfStripes& stripes) {
  ClearCountedPtrArray(stripes.m_aStripes);
  uint8_t stop = 0;
  int status = CollectCoEdgePolylines(context, &stop);
  if (stop == 1) return 0;
  if (status != 0) return status;
  FindLoopStartCoEdge(context);
  status = PropagateLoopUVs(context);
  if (status != 0) return status;
  return AssembleLoopStripesFromRecords(context, stripes);
}

bool EveryCoEdgeHasUVCurve(const QmLoop& loop) {
  if (loop.GetCoEdgeCount() == 0) return false;
  for (uint32_t i = 0; i < loop.GetCoEdgeCount(); ++i) {
    const QmCoEdge* coEdge = loop.GetCoEdge(i);
    if (coEdge == nullptr) ThrowStrongAssertFailed();
    if (coEdge->GetUVCurve() == nullptr) return false;
  }
  return true;
}

// The loop's stripes: by projection of the co-edges onto the face when
// every co-edge has a UV curve and the request lets such co-edges share
// their edges through the edge map, else (or when that fails) from the
// co-edge polylines and their UVs found round the loop. Without that
// permission the co-edge projection tessellates each face's UV curves
// apart, and two faces would not meet on the same points along their
// edge; the polylines share every edge that has a 3D curve. Inside a
// refinement's fallback both paths take the points the refinement meshed
// the edges with, so the permission is not needed there.
bool SharesUVCurveEdges(const QmGraphicParameters& request) {
  return (request.m_uiFlags & kShareUVCurveEdges) != 0 || IsRefinementBoundaryPublished();
}

int BuildLoopStripes(LoopStripeContext& context, QmArrayOfStripes& stripes) {
  if (SharesUVCurveEdges(*context.m_pRequest) && EveryCoEdgeHasUVCurve(*context.m_pLoop)) {
    if (BuildLoopStripesByProjection(context, stripes) == 0) return 0;
    ClearCountedPtrArray(stripes.m_aStripes);
  }
  return BuildLoopStripesFromRecords(context, stripes);
}

}  // namespace

int32_t TessellateLoopWithoutGaps(QmLoop& loop, QmTopoContext& topo, const QmgSurface& surface, uint32_t faceIndex,
                                  const QmgDomain& domain, QmPoolOfPoints& pool, QmGraphicParameters& request,
                                  bool defaultOrientation, QmArrayOfStripes& stripes, uint8_t& orientation,
                                  const uint8_t* mode, double* area) {
  orientation = kUnknownOrientation;
  const bool compressed = GetTessContextFlag() != 0;
  const double closure = compressed ? topo.GetTolerance() : *GetTessGranularityRef();
  const QmgDomain own = surface.GetDomain();
  LoopStripeContext context;
  context.m_pSurface = &surface;
  context.m_uiFaceIndex = faceIndex;
  context.m_domain = domain;
  context.m_bClosedU = CurveMatchesIsoRange(surface, own, true, closure);
  context.m_bClosedV = CurveMatchesIsoRange(surface, own, false, closure);
  context.m_pLoop = &loop;
  context.m_pRequest = &request;
  context.m_ucInvertedOuterLoopFirst = topo.IsOuterLoopFirst() ? 0 : 1;
  context.m_dProjectionTolerance = compressed ? topo.GetTolerance() : *GetTessSmallestFaceThicknessRef();
  if (!(context.m_dProjectionTolerance > 0.0)) context.m_dProjectionTolerance = 1e-6;
  context.m_pPool = &pool;
  context.m_dContextTolerance = topo.GetTolerance();
  if (surface.GetType() == kQmgTypeBSplineSurface) context.m_dSurfaceSize = QmSurfaceClosureTable::CharacteristicSize(surface);
  if (BuildLoopStripes(context, stripes) != 0) return -1;
  if (loop.GetOrientation() != kUnknownOrientation) return 0;

  QmgListOfIntersect segments;
  const bool checkCrossings = mode != nullptr && *mode == 1;
  uint8_t ccw = 0;
  const int r = ComputeStripesOrientationOnDomain(stripes, &pool, ccw, checkCrossings ? &segments : nullptr,
                                                  context.m_bClosedU, context.m_bClosedV, domain, area);
  if (r != 0 && mode != nullptr) return 0;
  if (checkCrossings && segments.FindIntersections() != 0) return 0;
  orientation = ccw == 1 ? (defaultOrientation ? 1 : 0) : (defaultOrientation ? 0 : 1);
  return 0;
}

int32_t TessellateLoopWithoutGaps(QmLoop& loop, QmTopoContext& context, const QmgSurface& surface, uint32_t faceIndex,
                                  const QmgDomain& domain, QmPoolOfPoints& pool, QmGraphicParameters& request,
                                  bool defaultOrientation, QmArrayOfStripes& stripes, uint8_t& orientation) {
  return TessellateLoopWithoutGaps(loop, context, surface, faceIndex, domain, pool, request, defaultOrientation,
                                   stripes, orientation, nullptr, nullptr);
}

namespace {

// The loops of the face into the face tessellation, in loop order (loops
// without stripes leave no entry); the outer loop index copied when the
// face knows it.
uint32_t FillFaceFromLoopStripes(QmFace& face, QmTopoContext& context, uint32_t faceIndex, QmPoolOfPoints* pool,
                                 QmGraphicParameters& copy, QmSolidFaceTessData& out) {
  const QmgSurface* surface = face.GetSurface();
  if (pool == nullptr || surface == nullptr) return static_cast<uint32_t>(TraceNoGapsFailure(-1, __LINE__));
  const auto& loops = face.GetLoops();
  for (uint32_t i = 0; i < loops.m_uiCount; ++i) {
    QmLoop* loop = loops.m_pData[i].Get();
    if (loop == nullptr) ThrowStrongAssertFailed();
    QmCstPtr<QmArrayOfStripes> stripes(new QmArrayOfStripes);
    QmgDomain domain;
    face.GetUVDomain(domain);
    uint8_t orientation = kUnknownOrientation;
    const int32_t r = TessellateLoopWithoutGaps(*loop, context, *surface, faceIndex, domain, *pool, copy, i == 0,
                                                *stripes, orientation);
    if (r != 0) return static_cast<uint32_t>(r);
    if (orientation != kUnknownOrientation) loop->SetOrientation(orientation);
    if (stripes->GetCount() != 0) {
      out.AddLoop(stripes.Get());
      out.m_aLoopFlags.Append(loop->GetOrientation() == 1 ? 1 : 0);
    }
  }
  if (face.GetOuterLoopIndex() < kUnknownLoop) out.m_usOuterLoop = face.GetOuterLoopIndex();
  return 0;
}

QmSolidFaceTessData* NewFaceTessellation(QmPoolOfPoints* pool) {
  return new QmSolidFaceTessData(pool, 1, QmSolidFaceTessData::kNoStyle, QmSolidFaceTessData::kNoStyle);
}

// The edges of the face's co-edges with the records the edge map holds for
// them (null: none).
struct FaceEdgeRecords {
  std::vector<const QmEdge*> m_edges;
  std::vector<QmEdgeTessellation*> m_records;
};

FaceEdgeRecords CollectFaceEdgeRecords(const QmFace& face, const QmEdgeTessellationMap* map) {
  FaceEdgeRecords out;
  const auto& loops = face.GetLoops();
  size_t coEdges = 0;
  for (uint32_t i = 0; i < loops.m_uiCount; ++i)
    if (const QmLoop* loop = loops.m_pData[i].Get()) coEdges += loop->GetCoEdgeCount();
  out.m_edges.reserve(coEdges);
  out.m_records.reserve(coEdges);
  for (uint32_t i = 0; i < loops.m_uiCount; ++i) {
    const QmLoop* loop = loops.m_pData[i].Get();
    if (loop == nullptr) continue;
    for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k) {
      const QmCoEdge* coEdge = loop->GetCoEdge(k);
      const QmEdge* edge = coEdge != nullptr ? coEdge->GetEdge() : nullptr;
      if (edge == nullptr || std::find(out.m_edges.begin(), out.m_edges.end(), edge) != out.m_edges.end()) continue;
      out.m_edges.push_back(edge);
      out.m_records.push_back(map != nullptr ? map->Find(edge) : nullptr);
    }
  }
  return out;
}

// The face's loops once more with half the chord height and half the
// angle, when an inner loop has a point outside the outer loop's polygon
// (the outer loop's chords cut across the hole), or with the chord height
// of a narrow face (see QmNarrowFaceChord.h) when the face is hardly wider
// than the chords' sag. The edges this face cut for itself are cut again;
// the edges it took from its neighbours keep their points, so the faces
// still meet. The second pass replaces the first when it succeeds;
// otherwise the first stays as it was, its edges' records too. One second
// pass at most.
uint32_t TessellateFaceLoops(QmFace& face, QmTopoContext& context, uint32_t faceIndex, QmPoolOfPoints* pool,
                             QmGraphicParameters& request, QmSolidFaceTessData& out) {
  QmGraphicParameters copy(request);
  QmEdgeTessellationMap* map = copy.m_pEdgeMap.Get();
  const FaceEdgeRecords before = CollectFaceEdgeRecords(face, map);
  const uint32_t r = FillFaceFromLoopStripes(face, context, faceIndex, pool, copy, out);
  if (r != 0) return r;
  if (CheckInnerLoopsInsideOuterLoop(out) == 1) {
    copy.m_dChordHeight *= 0.5;
    copy.m_dAngle *= 0.5;
  } else {
    // Never finer than the meshing's floor of ten times the granularity.
    const double narrow = std::max(NarrowFaceChordHeight(out, copy.m_dChordHeight), 10.0 * *GetTessGranularityRef());
    if (!(narrow < copy.m_dChordHeight)) return 0;
    copy.m_dChordHeight = narrow;
  }
  // The records this face stored in the first pass are taken out of the
  // map for the second, and kept to be put back if it fails.
  std::vector<std::pair<const QmEdge*, QmEdgeTessellation*>> own;
  if (map != nullptr)
    for (size_t i = 0; i < before.m_edges.size(); ++i) {
      QmEdgeTessellation* now = map->Find(before.m_edges[i]);
      if (now != nullptr && now != before.m_records[i]) own.emplace_back(before.m_edges[i], map->Detach(before.m_edges[i]));
    }
  QmCstPtr<QmSolidFaceTessData> second(NewFaceTessellation(pool));
  if (FillFaceFromLoopStripes(face, context, faceIndex, pool, copy, *second) != 0) {
    for (const auto& [edge, record] : own) map->Attach(edge, record);
    return 0;
  }
  for (const auto& entry : own) DestroyEdgeTessellation(entry.second, true);
  ClearCountedPtrArray(out.m_aLoops);
  out.m_aLoopFlags.SetCapacity(0);
  for (uint32_t i = 0; i < second->m_aLoops.m_uiCount; ++i) {
    out.AddLoop(second->m_aLoops.m_pData[i].Get());
    out.m_aLoopFlags.Append(second->m_aLoopFlags[i]);
  }
  out.m_usOuterLoop = second->m_usOuterLoop;
  return 0;
}

}  // namespace

uint32_t TessellateFaceFromLoopStripes(QmFace& face, QmTopoContext& context, QmShell&, uint32_t faceIndex,
                                       QmPoolOfPoints* pool, QmGraphicParameters& request,
                                       QmCstPtr<QmSolidFaceTessData>& out) {
  out = NewFaceTessellation(pool);
  return TessellateFaceLoops(face, context, faceIndex, pool, request, *out);
}

int32_t TessellateFaceFromLoopStripes(QmFace& face, QmTopoContext& context, QmShell*, uint32_t faceIndex,
                                      QmPoolOfPoints& pool, QmGraphicParameters& request, QmSolidFaceTessData*& out) {
  out = NewFaceTessellation(&pool);
  return static_cast<int32_t>(TessellateFaceLoops(face, context, faceIndex, &pool, request, *out));
}

int CheckInnerLoopsInsideOuterLoop(const QmSolidFaceTessData& face) {
  const uint16_t outer = face.m_usOuterLoop;
  if (outer == kUnknownLoop) return 0;
  const uint32_t loops = face.m_aLoops.m_uiCount;
  if (loops == 0) return -1;
  if (loops == 1) return 0;
  for (uint32_t l = 0; l < loops; ++l) {
    if (l == outer) continue;
    const QmArrayOfStripes& loop = *face.m_aLoops.m_pData[l];
    for (uint32_t s = 0; s < loop.GetCount(); ++s) {
      const QmStripe& stripe = loop.GetStripe(s);
      for (uint32_t k = 0; k < stripe.m_aIndexes.GetCount(); ++k) {
        const QmgVector2d uv(stripe.m_aParameters[2 * k], stripe.m_aParameters[2 * k + 1]);
        if (!IsUVPointInsideLoop(face, outer, uv)) return 1;
      }
    }
  }
  return 0;
}
