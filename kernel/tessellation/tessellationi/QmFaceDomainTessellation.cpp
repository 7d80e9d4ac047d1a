#include "tessellation/tessellationi/QmFaceDomainTessellation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessellationi/QmCurveTessellation.h"
#include "tessellation/tessellationi/QmParameterLineTessellation.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "tessellation/tessinside/QmWholeDomainGrid.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmVertex.h"

namespace {
void AppendEntry(QmStripe& stripe, uint32_t index, const QmgVector2d& uv) {
  stripe.m_aIndexes.Append(static_cast<int>(index));
  stripe.m_aParameters.Append(uv.m_dX);
  stripe.m_aParameters.Append(uv.m_dY);
}

bool IsUsableBound(double x) { return std::isfinite(x) && std::fabs(x) != 12345.0; }

// The pool's storage shrunk to its size.
void ShrinkPool(QmPoolOfPoints& pool) {
  QmTArray<float>* coordinates = pool.GetCoordinates();
  if (coordinates != nullptr) coordinates->SetCapacity(coordinates->GetCount());
}

void StoreFaceTess(QmArrayOfTessData& result, uint32_t index, QmSolidFaceTessData* faceTess) {
  if (index >= result.m_aTessData.m_uiCount) ThrowStrongAssertFailed();
  result.m_aTessData.m_pData[index] = faceTess;
}
}  // namespace

bool ArePointsDifferentAsFloats(const QmgVector3d& a, const QmgVector3d& b) {
  return static_cast<float>(a.m_dX) != static_cast<float>(b.m_dX) ||
         static_cast<float>(a.m_dY) != static_cast<float>(b.m_dY) ||
         static_cast<float>(a.m_dZ) != static_cast<float>(b.m_dZ);
}

void SetStripeKind(QmStripe& stripe, uint8_t kindBits) {
  if ((stripe.m_ucKind & 3) == 3) stripe.m_ucKind = static_cast<uint8_t>(stripe.m_ucKind & ~3);
  stripe.m_ucKind = static_cast<uint8_t>(stripe.m_ucKind | (kindBits & 3));
}

uint32_t AddEdgePointToStripe(QmEdgeTessPoint& point, QmStripe& stripe, QmPoolOfPoints& pool) {
  if (point.m_uiPoolIndex == kQmNoPoolIndex) point.m_uiPoolIndex = pool.AddPoint(point.m_oPoint);
  AppendEntry(stripe, point.m_uiPoolIndex, point.m_oUV);
  return point.m_uiPoolIndex;
}

void AddLoopToFaceTess(QmSolidFaceTessData& faceTess, QmArrayOfStripes* loop, uint8_t orientation) {
  faceTess.AddLoop(loop);
  faceTess.m_aLoopFlags.Append(orientation);
}

void InsertLoopAt(QmSolidFaceTessData& faceTess, uint32_t index, QmArrayOfStripes* loop) {
  InsertCountedPtrArrayAt(faceTess.m_aLoops, index, loop);
}

void InsertLoopFlagAt(QmSolidFaceTessData& faceTess, uint32_t index, uint8_t flag) {
  QmTArray<uint8_t>& flags = faceTess.m_aLoopFlags;
  const uint32_t n = flags.GetCount();
  if (index >= n) {
    while (flags.GetCount() < index) flags.Append(0);
    flags.Append(flag);
    return;
  }
  flags.Append(0);
  uint8_t* data = flags.GetData();
  for (uint32_t k = n; k > index; --k) data[k] = data[k - 1];
  data[index] = flag;
}

namespace {

// The request's flag that asks for interior points (the driver's interior
// pass).
constexpr uint32_t kInteriorPointsFlag = 0x4;

// Adds a point at each of the grid's parameters (ascending) that lies
// strictly inside the side and that the side does not have yet, in the
// side's travel order. A parameter that cannot be evaluated adds nothing.
void AddGridParametersToSide(const QmgSurface& surface, const QmgDomain& d, const QmgVector2d& start,
                             const QmgVector2d& end, const std::vector<double>& grid, QmEdgeTessPointArray& side) {
  if (grid.size() < 3 || side.m_uiCount < 2) return;
  const bool alongU = std::fabs(end.m_dY - start.m_dY) <= std::fabs(end.m_dX - start.m_dX);
  const double t0 = alongU ? start.m_dX : start.m_dY, t1 = alongU ? end.m_dX : end.m_dY;
  const double fixed = alongU ? start.m_dY : start.m_dX;
  const bool up = t1 > t0;
  std::vector<double> extra;
  for (double g : grid)
    if (up ? (g > t0 && g < t1) : (g < t0 && g > t1)) extra.push_back(g);
  if (!up) std::reverse(extra.begin(), extra.end());
  QmEdgeTessPointArray merged;
  ReserveEdgeTessPoints(merged, side.m_uiCount + static_cast<uint32_t>(extra.size()));
  size_t k = 0;
  for (uint32_t i = 0; i < side.m_uiCount; ++i) {
    const double ti = side.m_pData[i].m_dParameter;
    for (; k < extra.size() && (up ? extra[k] < ti : extra[k] > ti); ++k) {
      const double previous = merged.m_uiCount != 0 ? merged.m_pData[merged.m_uiCount - 1].m_dParameter : t0;
      if (std::fabs(extra[k] - ti) < 1e-12 || std::fabs(extra[k] - previous) < 1e-12) continue;
      QmEdgeTessPoint p;
      p.m_dParameter = extra[k];
      p.m_oUV = alongU ? QmgVector2d(extra[k], fixed) : QmgVector2d(fixed, extra[k]);
      if (EvaluateSurfacePoint(surface, d, p.m_oUV, p.m_oPoint, nullptr) != 0) continue;
      AppendEdgeTessPoint(merged, p);
    }
    AppendEdgeTessPoint(merged, side.m_pData[i]);
  }
  side.m_uiCount = 0;
  for (uint32_t i = 0; i < merged.m_uiCount; ++i) AppendEdgeTessPoint(side, merged.m_pData[i]);
  FreeEdgeTessPoints(merged);
}

}  // namespace

uint32_t TessellateFaceDomain(const QmgSurface& surface, uint32_t faceIndex, bool orientation,
                              const QmGraphicParameters& request, double /*tolerance*/, QmArrayOfTessData& result,
                              QmPoolOfPoints* pool) {
  QmCstPtr<QmPoolOfPoints> own;
  if (pool == nullptr) {
    own = new QmNormalizedPoolOfPoints;
    pool = own.Get();
  }
  QmCstPtr<QmSolidFaceTessData> faceTess(new QmSolidFaceTessData(pool, 1, QmSolidFaceTessData::kNoStyle,
                                                                 QmSolidFaceTessData::kNoStyle));
  faceTess->m_usOuterLoop = 0;
  const QmgDomain d = surface.GetDomain();
  // An unbounded direction has no side to tessellate.
  if (!IsUsableBound(d.m_min.m_dX) || !IsUsableBound(d.m_min.m_dY) || !IsUsableBound(d.m_max.m_dX) ||
      !IsUsableBound(d.m_max.m_dY) || d.IsEmpty()) {
    QmKGeomTraceError(0xFFFFFFFFu, u"tessellation/tessellationi", __LINE__, 0);
    StoreFaceTess(result, faceIndex, nullptr);
    return 0xFFFFFFFFu;
  }
  const QmgVector2d corners[5] = {{d.m_min.m_dX, d.m_min.m_dY},
                                  {d.m_max.m_dX, d.m_min.m_dY},
                                  {d.m_max.m_dX, d.m_max.m_dY},
                                  {d.m_min.m_dX, d.m_max.m_dY},
                                  {d.m_min.m_dX, d.m_min.m_dY}};
  // A free-form face meshed inside gets the interior grid's parameters on
  // its sides too, so that the grid's cells along the sides close.
  std::vector<double> gridU, gridV;
  if ((request.m_uiFlags & kInteriorPointsFlag) != 0) ComputeWholeDomainGrid(surface, d, request, gridU, gridV);
  QmCstPtr<QmArrayOfStripes> loop(new QmArrayOfStripes);
  QmEdgeTessPointArray side;
  uint32_t firstIndex = kQmNoPoolIndex;
  uint32_t lastIndex = kQmNoPoolIndex;
  for (int s = 0; s < 4; ++s) {
    if (TessellateParameterLine(surface, nullptr, corners[s], corners[s + 1], request, side) != 0) {
      FreeEdgeTessPoints(side);
      StoreFaceTess(result, faceIndex, nullptr);
      return 0xFFFFFFFFu;
    }
    AddGridParametersToSide(surface, d, corners[s], corners[s + 1], s % 2 == 0 ? gridU : gridV, side);
    QmCstPtr<QmStripe> stripe(new QmStripe);
    stripe->m_aIndexes.SetCapacity(side.m_uiCount);
    stripe->m_aParameters.SetCapacity(2 * side.m_uiCount);
    QmEdgeTessPoint* p = side.m_pData;
    const uint32_t n = side.m_uiCount;
    if (s == 0) {
      firstIndex = AddEdgePointToStripe(p[0], *stripe, *pool);
    } else {
      p[0].m_uiPoolIndex = lastIndex;
      AppendEntry(*stripe, lastIndex, p[0].m_oUV);
    }
    ExtendTessFaceBox(p[0].m_oPoint);
    QmgVector3d kept = p[0].m_oPoint;
    uint32_t keptIndex = p[0].m_uiPoolIndex;
    for (uint32_t k = 1; k + 1 < n; ++k) {
      if (!ArePointsDifferentAsFloats(p[k].m_oPoint, kept)) continue;
      keptIndex = AddEdgePointToStripe(p[k], *stripe, *pool);
      kept = p[k].m_oPoint;
      ExtendTessFaceBox(kept);
    }
    QmEdgeTessPoint& last = p[n - 1];
    if (s == 3) {
      last.m_uiPoolIndex = firstIndex;
      AppendEntry(*stripe, firstIndex, last.m_oUV);
    } else if (!ArePointsDifferentAsFloats(last.m_oPoint, kept)) {
      last.m_uiPoolIndex = keptIndex;
      AppendEntry(*stripe, keptIndex, last.m_oUV);
    } else {
      AddEdgePointToStripe(last, *stripe, *pool);
    }
    ExtendTessFaceBox(last.m_oPoint);
    lastIndex = last.m_uiPoolIndex;
    if (stripe->m_aIndexes.GetCount() != 0) {
      SetStripeKind(*stripe, 1);
      loop->Add(stripe.Get());
    }
  }
  FreeEdgeTessPoints(side);
  if (loop->GetCount() != 0) AddLoopToFaceTess(*faceTess, loop.Get(), 1);
  faceTess->m_ucSameSense = orientation ? 1 : 0;
  StoreFaceTess(result, faceIndex, faceTess.Get());
  if (own) ShrinkPool(*pool);
  return 0;
}

void AddVertexLoopStripes(QmSolidFaceTessData& faceTess, const QmFace& face) {
  QmPoolOfPoints* pool = faceTess.GetPoolOfPoints();
  const QmgSurface* surface = face.GetSurface();
  if (pool == nullptr) ThrowStrongAssertFailed();
  if (surface == nullptr) return;
  const QmgDomain domain = surface->GetDomain();
  for (uint32_t i = 0; i < face.GetNumberOfLoops(); ++i) {
    const QmLoop* loop = face.GetLoop(i);
    QmgVector3d point;
    if (loop == nullptr || !loop->IsVertexLoop(&point)) continue;
    const double tolerance = kQmTessEvaluationTolerance;
    QmgArray<QmgSurfacePointResult> found;
    if (surface->ProjectPointAll(point, &tolerance, &found) != 0 || found.Count() == 0) continue;
    const QmgVector2d uv(found[0].m_dU, found[0].m_dV);
    found.Clear();
    bool singular = false;
    int collapsing = 0;
    if (surface->GetSingularity(uv, 1e-9, &singular, &collapsing) != 0 || !singular) continue;
    // Flag 0: the pole line runs across the v range (the v iso line
    // collapses); 1: across the u range.
    const uint8_t flag = collapsing == 0 ? 1 : 0;
    const uint32_t index = pool->AddPoint(point);
    QmgVector2d first = uv;
    QmgVector2d second = uv;
    if (flag == 0) {
      first.m_dY = domain.m_min.m_dY;
      second.m_dY = domain.m_max.m_dY;
    } else {
      first.m_dX = domain.m_min.m_dX;
      second.m_dX = domain.m_max.m_dX;
    }
    if (faceTess.m_aLoops.m_uiCount != faceTess.m_aLoopFlags.GetCount() || i > faceTess.m_aLoops.m_uiCount) {
      QmKGeomTraceError(200, u"tessellation/solidfacetessdata", __LINE__, 0);
      continue;
    }
    QmCstPtr<QmStripe> stripe(new QmStripe);
    AppendEntry(*stripe, index, first);
    AppendEntry(*stripe, index, second);
    QmCstPtr<QmArrayOfStripes> poleLoop(new QmArrayOfStripes);
    poleLoop->Add(stripe.Get());
    InsertLoopAt(faceTess, i, poleLoop.Get());
    InsertLoopFlagAt(faceTess, i, flag);
  }
}
