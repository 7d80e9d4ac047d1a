/*
 * Builds one closed stripe along the four sides of a UV rectangle and places it ahead of the given
 * loops in the face result. The face overload only fetches the surface and the domain, then calls
 * the other one.
 */
#include "tessellation/tessgaps/QmDomainOuterLoop.h"

#include "core/QmCountedPtrLists.h"
#include "tessellation/QmSolidFaceTessDataLClosed.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessgaps/QmUVSegmentStripe.h"
#include "topology/QmFace.h"

int32_t TessellateWithDomainOuterLoop(QmSolidFaceTessDataLClosed& result,
                                      const QmArrayBase<QmCstPtr<QmArrayOfStripes>>& loops, const QmgSurface& surface,
                                      const QmgDomain& domain, const QmGraphicParameters& request) {
  QmPoolOfPoints* pool = result.GetPoolOfPoints();
  if (pool == nullptr) return -1;
  QmCstPtr<QmStripe> stripe(new QmStripe);
  QmTArray<uint32_t> poolIndexes;
  // No index yet, so the first piece has no earlier point to join; each later side continues from
  // the index the previous one left.
  uint32_t last = kNoLastIndex;
  const double u0 = domain.m_min.m_dX, v0 = domain.m_min.m_dY, u1 = domain.m_max.m_dX, v1 = domain.m_max.m_dY;
  // The fifth entry repeats the first, which lets side 3 run back to the start.
  const QmgVector2d corners[5] = {QmgVector2d(u0, v0), QmgVector2d(u1, v0), QmgVector2d(u1, v1),
                                  QmgVector2d(u0, v1), QmgVector2d(u0, v0)};
  // All sides are finished before the result's loops are touched, though the pool may already have
  // gained points when a side fails.
  for (int side = 0; side < 4; ++side)
    if (AppendUVSegmentToStripe(surface, corners[side], corners[side + 1], request, poolIndexes, *stripe, *pool,
                                last) != 0)
      return -1;
  QmCstPtr<QmArrayOfStripes> outer(new QmArrayOfStripes);
  outer->Add(stripe.Get());
  // The position returned marks this loop as the outer one, so it is recorded before the holes are
  // added.
  const uint32_t index = AddToCountedPtrArray(result.m_aClosedLoops, outer.Get());
  result.m_aSeamIndexes.Append(static_cast<int>(index));
  for (uint32_t i = 0; i < loops.m_uiCount; ++i) AddToCountedPtrArray(result.m_aClosedLoops, loops.m_pData[i].Get());
  result.m_ucSeamFlags = 1;
  return 0;
}

int32_t TessellateWithDomainOuterLoop(QmSolidFaceTessDataLClosed& result,
                                      const QmArrayBase<QmCstPtr<QmArrayOfStripes>>& loops, const QmFace& face,
                                      const QmGraphicParameters& request) {
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr) return -1;
  QmgDomain domain;
  face.GetUVDomain(domain);
  return TessellateWithDomainOuterLoop(result, loops, *surface, domain, request);
}
