/*
 * Joins two points on the border of a UV rectangle by following its sides through the corners
 * between them. Sides are numbered 0 bottom, 1 right, 2 top, 3 left, and corners[side] is where
 * that side ends. The running index in last ties each piece to the one before it, so the pieces
 * must be appended in walking order.
 */
#include "tessellation/tessgaps/QmDomainBoundaryWalk.h"

#include <cmath>

#include "tessellation/tessgaps/QmUVSegmentStripe.h"

int32_t WalkDomainBoundary(const QmgSurface& surface, const QmSeamPoint& a, const QmSeamPoint& b, double uMin,
                           double uMax, double vMin, double vMax, const QmGraphicParameters& request,
                           QmTArray<uint32_t>& poolIndexes, const QmgDomain& substitute, QmStripe& stripe,
                           QmPoolOfPoints& pool, uint32_t lastIndex) {
  if (std::fabs(uMin) == 12345.0) uMin = substitute.m_min.m_dX;
  if (std::fabs(vMin) == 12345.0) vMin = substitute.m_min.m_dY;
  if (std::fabs(uMax) == 12345.0) uMax = substitute.m_max.m_dX;
  if (std::fabs(vMax) == 12345.0) vMax = substitute.m_max.m_dY;
  // The side serves as an array index below, so it is checked first.
  if (a.m_iSide < 0 || a.m_iSide > 3) return -1;
  uint32_t last = lastIndex;
  if (a.m_iSide == b.m_iSide)
    return AppendUVSegmentToStripe(surface, a.m_oUV, b.m_oUV, request, poolIndexes, stripe, pool, last);
  // The corner that ends each side.
  const QmgVector2d corners[4] = {QmgVector2d(uMax, vMin), QmgVector2d(uMax, vMax), QmgVector2d(uMin, vMax),
                                  QmgVector2d(uMin, vMin)};
  QmgVector2d from = a.m_oUV;
  int32_t side = a.m_iSide;
  // From side 3 to side 1 the walk appends the piece to (uMin, vMin), the piece to (uMax, vMin),
  // then the piece to B. Pieces already appended stay in the stripe when a later one fails.
  for (int step = 0; step < 4; ++step) {
    const QmgVector2d& corner = corners[side];
    if (AppendUVSegmentToStripe(surface, from, corner, request, poolIndexes, stripe, pool, last) != 0) return -1;
    from = corner;
    side = (side + 1) % 4;
    if (side == b.m_iSide)
      return AppendUVSegmentToStripe(surface, from, b.m_oUV, request, poolIndexes, stripe, pool, last);
  }
  return -1;  // B lies on no side of the domain
}
