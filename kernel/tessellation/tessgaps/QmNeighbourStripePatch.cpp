/*
 * Adds one pool point to a stripe between two given pool points. The stripe is first searched for
 * the pair by index, then by 3D distance, and the place found supplies the two UVs between which
 * the new UV is interpolated. A projection onto the surface then refines that UV. Every failure
 * before the insertion leaves the stripe as it was.
 */
#include "tessellation/tessgaps/QmNeighbourStripePatch.h"

#include <cmath>

#include "qmkgeom/QmKGeomLineRoutines.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessgaps/QmSeamCrossing.h"
#include "tessellation/tessgaps/QmStripeEntries.h"

namespace {
struct Place {
  uint32_t position;  // insertion position
  uint32_t a;         // entry on the A side
  uint32_t b;         // entry on the B side
};

bool Close(QmPoolOfPoints& pool, uint32_t p, uint32_t q, double squaredTolerance) {
  QmgVector3d a, b;
  if (!ReadPoolPoint(pool, p, a) || !ReadPoolPoint(pool, q, b)) return false;
  const double x = a.m_dX - b.m_dX, y = a.m_dY - b.m_dY, z = a.m_dZ - b.m_dZ;
  // The comparison is strict, so a zero tolerance matches nothing, not even a point with itself.
  return x * x + y * y + z * z < squaredTolerance;
}

bool FindPlace(const QmStripe& stripe, uint32_t newIndex, uint32_t indexA, uint32_t indexB, QmPoolOfPoints& pool,
               double squaredTolerance, Place& place) {
  const uint32_t n = StripeEntryCount(stripe);
  auto at = [&](uint32_t k) { return StripeIndexAt(stripe, k); };
  auto isEnd = [&](uint32_t x) { return x == indexA || x == indexB; };
  auto other = [&](uint32_t x) { return x == indexA ? indexB : indexA; };
  // Exact index matches come first, in either direction, because the stripe may run along the edge
  // from A to B or from B to A.
  for (uint32_t k = 1; k < n; ++k) {
    if (at(k - 1) == indexA && at(k) == indexB) {
      place = {k, k - 1, k};
      return true;
    }
    if (at(k - 1) == indexB && at(k) == indexA) {
      place = {k, k, k - 1};
      return true;
    }
  }
  // at(1) and at(n - 2) need two entries or more, which the caller has checked.
  if (isEnd(at(1)) && Close(pool, at(0), other(at(1)), squaredTolerance)) {
    place = {1, 0, 1};
    return true;
  }
  if (isEnd(at(n - 2)) && Close(pool, at(n - 1), other(at(n - 2)), squaredTolerance)) {
    place = {n - 1, n - 1, n - 2};
    return true;
  }
  for (uint32_t k = 1; k + 2 < n; ++k) {
    // An entry that already holds newIndex is not accepted as the near neighbour, since it would
    // match by its own closeness to the other end.
    if (at(k) != newIndex && isEnd(at(k + 1)) && Close(pool, at(k), other(at(k + 1)), squaredTolerance)) {
      place = {k + 1, k, k + 1};
      return true;
    }
    if (at(k + 1) != newIndex && isEnd(at(k)) && Close(pool, at(k + 1), other(at(k)), squaredTolerance)) {
      place = {k + 1, k, k + 1};
      return true;
    }
  }
  return false;
}
}  // namespace

void InsertPointIntoStripe(uint32_t newIndex, uint32_t indexA, uint32_t indexB, QmStripe& stripe,
                           QmPoolOfPoints& pool, double squaredTolerance, const QmgSurface& surface) {
  if (StripeEntryCount(stripe) < 2) return;
  Place place{};
  if (!FindPlace(stripe, newIndex, indexA, indexB, pool, squaredTolerance, place)) return;
  QmgVector3d point, a, b;
  if (!ReadPoolPoint(pool, newIndex, point) || !ReadPoolPoint(pool, indexA, a) || !ReadPoolPoint(pool, indexB, b))
    return;
  double t = 0.0;
  const QmgVector3d direction(b.m_dX - a.m_dX, b.m_dY - a.m_dY, b.m_dZ - a.m_dZ);
  // The direction is left at full length A to B, so t serves as the fraction between the two UVs:
  // t = 0.25 lies a quarter of the way from ua to ub.
  if (QmKGeomProjectPointOnLine(a, direction, point, &t) != 0 || !std::isfinite(t)) return;
  const QmgVector2d ua = StripeUVAt(stripe, place.a);
  const QmgVector2d ub = StripeUVAt(stripe, place.b);
  QmgVector2d uv(ua.m_dX + t * (ub.m_dX - ua.m_dX), ua.m_dY + t * (ub.m_dY - ua.m_dY));
  QmgVector2d projected;
  // If the projection fails, the interpolated UV is kept.
  if (ProjectNearGuess(surface, point, uv, std::sqrt(squaredTolerance), projected)) uv = projected;
  InsertStripeEntry(stripe, place.position, newIndex, uv);
}
