/*
 * Tells whether a UV point lies in a loop by tessellating the loop once and testing points against
 * the resulting stripes. Both public functions run TestPoint, which looks in the caller's request
 * first and builds a one-face tessellation when that holds no entry. InsideCachedLoop gives the
 * answer on either path, so first and later calls test alike.
 */
#include "tessellation/tessellationi/QmUVPointInLoop.h"

#include <cmath>

#include "core/QmCountedPtrLists.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessellationi/QmEdgeTessellationMap.h"
#include "tessellation/tessellationi/QmFaceDomainTessellation.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "tessellation/tessinside/QmFaceUVContainment.h"
#include "tessellation/tessnogaps/QmLoopStripesWithoutGaps.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"

namespace {

constexpr double kPointInLoopAngle = 30.0;

// The return value says whether entry 0 is a face tessellation; the answer goes to inside, which
// stays untouched when the return is false.
bool InsideCachedLoop(const QmArrayOfTessData& result, const QmgVector2d& uv, bool& inside) {
  QmTessData* entry = result.GetAt(0);
  if (entry == nullptr || !entry->IsKindOf(qm::ident::TypeOf<qm::ident::QmSolidFaceTessData>())) return false;
  inside = std::isfinite(uv.m_dX) && std::isfinite(uv.m_dY) &&
           IsUVPointInsideLoop(static_cast<const QmSolidFaceTessData&>(*entry), 0, uv);
  return true;
}

int32_t TestPoint(QmTopoContext& context, const QmgSurface& surface, const QmgDomain& domain, QmLoop& loop,
                  double chordHeight, QmCstPtr<QmGraphicParameters>& cache, const QmgVector2d& uv, bool& inside,
                  bool mapForTheLoop) {
  inside = false;
  // A hit looks at neither the loop, the surface nor the chord height, so one cache must serve one
  // loop: stripes made at 0.1 also answer a call that passes 0.01.
  if (cache && cache->GetFaceTessellations() != nullptr && cache->GetFaceTessellations()->GetCount() > 0)
    return InsideCachedLoop(*cache->GetFaceTessellations(), uv, inside) ? 0 : -1;

  cache = new QmGraphicParameters;
  QmGraphicParameters& request = *cache;
  request.m_dChordHeight = chordHeight;
  request.m_dAngle = kPointInLoopAngle;
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  QmCstPtr<QmSolidFaceTessData> faceTess(new QmSolidFaceTessData(pool.Get(), 0, 0, 0));
  faceTess->m_usOuterLoop = 0;
  // Must precede the two scaled values below, which are read from the context.
  if (!context.AreTolerancesSet()) context.SetTolerancesFromSession();
  SetTessSmallestFaceThickness(context.GetScaledSmallestFaceThickness());
  SetTessGranularity(context.GetScaledGranularity());
  QmCstPtr<QmEdgeTessellationMap> map(new QmEdgeTessellationMap);
  map->Init();
  // Without the flag the loop is tessellated before the request is given this map; the assignment
  // after the call sets it in both cases.
  if (mapForTheLoop) request.m_pEdgeMap = map;

  QmCstPtr<QmArrayOfStripes> stripes(new QmArrayOfStripes);
  // 2 stands for not determined: if it is still there after the call, the loop keeps the
  // orientation it had.
  uint8_t orientation = 2;
  if (TessellateLoopWithoutGaps(loop, context, surface, 0, domain, *pool, request, true, *stripes, orientation) != 0)
    return -1;
  request.m_pEdgeMap = map;
  if (orientation != 2) loop.SetOrientation(orientation);
  AddLoopToFaceTess(*faceTess, stripes.Get(), 1);
  QmArrayOfTessData* result = request.GetFaceTessellations();
  if (result == nullptr) return -1;
  // Emptied first so that the face lands at index 0, the entry InsideCachedLoop reads.
  ResetCountedPtrArray(result->m_aTessData, 0);
  result->Add(faceTess.Get());
  result->SetPoolOfPoints(pool.Get());
  return InsideCachedLoop(*result, uv, inside) ? 0 : -1;
}

}  // namespace

int32_t TestUVPointInLoop(QmTopoContext& context, const QmgSurface& surface, const QmgDomain& domain, QmLoop& loop,
                          double chordHeight, QmCstPtr<QmGraphicParameters>& cache, const QmgVector2d& uv,
                          bool& inside) {
  return TestPoint(context, surface, domain, loop, chordHeight, cache, uv, inside, true);
}

int32_t IsUVPointInLoop(QmTopoContext& context, const QmgSurface& surface, const QmgDomain& domain, QmLoop& loop,
                        double chordHeight, QmCstPtr<QmGraphicParameters>& cache, const QmgVector2d& uv) {
  bool inside = false;
  return TestPoint(context, surface, domain, loop, chordHeight, cache, uv, inside, false) == 0 && inside ? 1 : 0;
}
