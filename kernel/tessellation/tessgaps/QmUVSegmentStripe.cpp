/*
 * Tessellates a straight UV segment into edge points, then gives each point a pool index and
 * appends it to the stripe with its own UV. The caller's list of pool indexes and lastIndex carry
 * over from one segment to the next, so that joined segments share 3D points even where their UVs
 * differ. The sanity box is derived from the face box, which grows as points enter the pool.
 */
#include "tessellation/tessgaps/QmUVSegmentStripe.h"

#include <algorithm>
#include <cmath>

#include "tessellation/tessellationi/QmParameterLineTessellation.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "tessellation/tessgaps/QmStripeEntries.h"

bool FindPoolIndexOfPoint(const QmTArray<uint32_t>& poolIndexes, QmPoolOfPoints& pool, const QmgVector3d& point,
                          uint32_t& index) {
  // A linear scan, so the order of the list decides between several points in tolerance.
  // Unreadable indexes are skipped, and index stays untouched when nothing matches.
  for (uint32_t i = 0; i < poolIndexes.GetCount(); ++i) {
    QmgVector3d p;
    if (!ReadPoolPoint(pool, poolIndexes[i], p)) continue;
    if (std::fabs(p.m_dX - point.m_dX) <= 1e-6 && std::fabs(p.m_dY - point.m_dY) <= 1e-6 &&
        std::fabs(p.m_dZ - point.m_dZ) <= 1e-6) {
      index = poolIndexes[i];
      return true;
    }
  }
  return false;
}

uint32_t AppendTessPointToStripe(QmEdgeTessPoint& point, QmStripe& stripe, uint32_t index) {
  AppendStripeEntry(stripe, index, point.m_oUV);
  point.m_uiPoolIndex = index;
  return index;
}

namespace {
// The bounds count as inside; a NaN coordinate fails the comparisons and so counts as outside.
bool Inside(const QmgBox& box, const QmgVector3d& p) {
  return p.m_dX >= box.m_min.m_dX && p.m_dX <= box.m_max.m_dX && p.m_dY >= box.m_min.m_dY &&
         p.m_dY <= box.m_max.m_dY && p.m_dZ >= box.m_min.m_dZ && p.m_dZ <= box.m_max.m_dZ;
}

uint32_t SharedOrNewIndex(QmTArray<uint32_t>& poolIndexes, QmPoolOfPoints& pool, const QmgVector3d& point) {
  uint32_t index = 0;
  if (FindPoolIndexOfPoint(poolIndexes, pool, point, index)) return index;
  index = AddPointToPool(pool, point);
  // Listing the new index lets later points at the same place find it.
  poolIndexes.Append(index);
  return index;
}
}  // namespace

int32_t AppendTessPointsToStripe(QmEdgeTessPointArray& points, QmStripe& stripe, QmPoolOfPoints& pool,
                                 QmTArray<uint32_t>& poolIndexes, uint32_t& lastIndex, const QmgBox* sanityBox) {
  const uint32_t n = points.m_uiCount;
  ReserveStripeEntries(stripe, StripeEntryCount(stripe) + n);
  uint32_t current = lastIndex;
  for (uint32_t k = 0; k < n; ++k) {
    QmEdgeTessPoint& point = points[k];
    if (sanityBox != nullptr && !Inside(*sanityBox, point.m_oPoint)) {
      // Entries appended before the failing point stay in the stripe, and lastIndex matches the
      // last of them.
      lastIndex = current;
      return -1;
    }
    if (k == 0) {
      // A set index is taken without comparing positions, so the segment must start where the
      // previous one ended. The joint still gets a second entry, with the UV of this segment.
      if (current == kNoLastIndex) current = SharedOrNewIndex(poolIndexes, pool, point.m_oPoint);
    } else {
      const QmgVector3d& previous = points[k - 1].m_oPoint;
      const QmgVector3d& p = point.m_oPoint;
      // Exact comparison catches runs that collapse to one 3D point. Points A, A, B with last
      // index 12 give 12, 12 and then a shared or new index for B.
      if (!(p.m_dX == previous.m_dX && p.m_dY == previous.m_dY && p.m_dZ == previous.m_dZ))
        current = SharedOrNewIndex(poolIndexes, pool, p);
    }
    AppendTessPointToStripe(point, stripe, current);
  }
  lastIndex = current;
  return 0;
}

bool GetSegmentSanityBox(QmgBox& box) {
  const QmgBox* face = GetTessFaceBox();
  if (face == nullptr || !face->IsValid()) return false;
  const double side = std::max({face->m_max.m_dX - face->m_min.m_dX, face->m_max.m_dY - face->m_min.m_dY,
                                face->m_max.m_dZ - face->m_min.m_dZ});
  // The largest side sets the margin in all directions, so a flat face also gets room across its
  // plane. A largest side of 2 gives 10000: the range 0 to 2 becomes -10000 to 10002.
  const double m = side * 10000.0 * 0.5;
  box.m_min = QmgVector3d(face->m_min.m_dX - m, face->m_min.m_dY - m, face->m_min.m_dZ - m);
  box.m_max = QmgVector3d(face->m_max.m_dX + m, face->m_max.m_dY + m, face->m_max.m_dZ + m);
  return true;
}

int32_t AppendUVSegmentToStripe(const QmgSurface& surface, const QmgVector2d& start, const QmgVector2d& end,
                                const QmGraphicParameters& request, QmTArray<uint32_t>& poolIndexes,
                                QmStripe& stripe, QmPoolOfPoints& pool, uint32_t& lastIndex) {
  QmOwnedEdgeTessPoints points;
  // A failure here leaves the stripe, the pool and lastIndex as they were.
  if (TessellateParameterLine(surface, nullptr, start, end, request, points) != 0) return -1;
  QmgBox sanity;
  // The box is a copy taken before any point is added, so the limit stays fixed for the whole
  // segment.
  const bool check = GetSegmentSanityBox(sanity);
  return AppendTessPointsToStripe(points, stripe, pool, poolIndexes, lastIndex, check ? &sanity : nullptr);
}
