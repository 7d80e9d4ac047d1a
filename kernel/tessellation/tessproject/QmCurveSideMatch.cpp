/*
 * Works out which of an intersection curve's two surfaces belongs to a face, reads a curve point's
 * UV on that side, and brings such UVs into the range the face uses. The side number, 0 or 1, ties
 * the lookups together: it comes from comparing surface identities and then selects a surface or a
 * parameter pair. The values read may still be the surface's own parameters and need converting.
 * The two range corrections complement each other, one working on directions the face closes, the
 * other starting only when a periodic direction is not closed.
 */
#include "tessellation/tessproject/QmCurveSideMatch.h"

#include <cmath>

#include "core/QmFatherList.h"
#include "qmkgeom/QmgDerivedIntersectionCurve.h"
#include "qmkgeom/QmgIntersectionCurve.h"
#include "qmkgeom/QmgParam1d.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "tessellation/tessproject/QmSeamSideRules.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmLoop.h"

namespace {

// Looks at the next neighbour only. Null means there is no partner to compare with, which the side
// match accepts instead of rejecting.
const QmgSurface* PartnerSurface(const QmCoEdge& coEdge) {
  const QmCoEdge* next = coEdge.GetNextNeighbour();
  if (next == nullptr || next == &coEdge || next->GetLoop() == nullptr) return nullptr;
  return next->GetLoop()->GetSurface();
}

bool InDomain(double x, double lo, double hi) { return x >= lo && x <= hi; }

// One closed direction of the carried UVs (axis 0 u, 1 v).
void NormalizeDirection(int axis, double eps, double seamTol, const QmgDomain& domain, const QmgDomain& own,
                        QmEdgeTessPointArray& points) {
  auto coord = [axis](QmgVector2d& uv) -> double& { return axis == 0 ? uv.m_dX : uv.m_dY; };
  const double lo = axis == 0 ? domain.m_min.m_dX : domain.m_min.m_dY;
  const double hi = axis == 0 ? domain.m_max.m_dX : domain.m_max.m_dY;
  // Rounding to single precision makes the shift differ slightly from the true extent: 2 pi
  // becomes 6.2831855 instead of 6.2831853.
  const double period = static_cast<float>(hi - lo);
  const uint32_t n = points.m_uiCount;
  QmTArray<double> snapped;
  for (uint32_t i = 0; i < n; ++i) {
    double& x = coord(points[i].m_oUV);
    if (std::fabs(x - hi) <= eps) x = hi;
    if (std::fabs(x - lo) <= eps) x = lo;
    // Keeps the value before the shift by a period, so that the ends can be checked below for a
    // shift that took them away from their neighbour. It comes before the continue so that the
    // indices stay those of the points.
    snapped.Append(x);
    if (!(period > 0.0) || !std::isfinite(period)) continue;
    // Moves by one period at most: on 0 to 2, -0.5 becomes 1.5, but -2.5 only reaches -0.5.
    if (x < lo) x += period;
    else if (x > hi) x -= period;
  }
  if (n < 2) return;
  auto inside = [&](const QmgVector2d& uv) {
    return InDomain(uv.m_dX, domain.m_min.m_dX, domain.m_max.m_dX) &&
           InDomain(uv.m_dY, domain.m_min.m_dY, domain.m_max.m_dY);
  };
  const double ownLo = axis == 0 ? own.m_min.m_dX : own.m_min.m_dY;
  const double ownHi = axis == 0 ? own.m_max.m_dX : own.m_max.m_dY;
  const double extent = ownHi - ownLo;
  const double epsPair[2] = {axis == 0 ? eps : 0.0, axis == 1 ? eps : 0.0};
  // With two points each end is the other's neighbour, and the second is compared with the already
  // corrected first.
  for (const auto& [end, neighbour] : {std::pair<uint32_t, uint32_t>{0, 1}, {n - 1, n - 2}}) {
    double& x = coord(points[end].m_oUV);
    const double near = coord(points[neighbour].m_oUV);
    double bound = 0.0;
    // Holds only for an end that the shift moved away from its neighbour. On 0 to 1, an end at
    // 1.05 became 0.05; next to a neighbour at 0.95 it is now 0.9 away instead of 0.1, so a bound
    // chosen from the neighbour replaces it.
    if (inside(points[neighbour].m_oUV) && std::fabs(x - near) > std::fabs(snapped[end] - near) &&
        ChooseNearerBound(near, lo, hi, seamTol, bound))
      x = bound;
    // An end on a bound that lies more than 0.8 of the surface's own extent from its neighbour is
    // on the wrong side of the seam. With an own range of 0 to 1, an end at 1 beside a neighbour
    // at 0.1 goes to 0.
    if (std::isfinite(extent) && extent > 0.0 && std::fabs(x - near) > 0.8 * extent &&
        IsOnDomainBound(points[end].m_oUV, axis == 0, axis == 1, domain, epsPair))
      x = x > ownLo + 0.5 * extent ? ownLo : ownHi;
  }
}

}  // namespace

bool IsSameSurfaceIdentity(const QmgSurface* a, const QmgSurface* b) {
  if (a == nullptr || b == nullptr) return false;
  if (a == b) return true;
  const QmgCountedObject* la = GetPointerAttribute10000(a);
  // The null check keeps two surfaces without a link from counting as the same.
  return la != nullptr && la == GetPointerAttribute10000(b);
}

// Callers cast the result to an intersection curve without checking its type again, so no other
// kind may be returned here.
const QmgCurve* IntersectionCurveBehind(const QmgCurve* curve) {
  if (curve == nullptr) return nullptr;
  if (curve->GetType() == kQmgTypeIntersectionCurve) return curve;
  if (curve->GetType() == kQmgTypeDerivedIntersectionCurve)
    return static_cast<const QmgDerivedIntersectionCurve*>(curve)->GetIntersectionCurve();
  return nullptr;
}

int MatchCurveSide(const QmCoEdge& coEdge, const QmgSurface& loopSurface) {
  const QmEdge* edge = coEdge.GetEdge();
  const QmgCurve* behind = IntersectionCurveBehind(edge != nullptr ? edge->GetCurve() : nullptr);
  if (behind == nullptr) return -1;
  const auto& curve = static_cast<const QmgIntersectionCurve&>(*behind);
  const QmgSurface* partner = PartnerSurface(coEdge);
  const QmgSurface* first = curve.GetFirstSurface();
  const QmgSurface* second = curve.GetSecondSurface();
  // Tested first, so side 0 is the answer when both sides of the curve are the same surface.
  // Requiring the partner on the other side rejects a curve that matches the face alone.
  if (IsSameSurfaceIdentity(&loopSurface, first) && (partner == nullptr || IsSameSurfaceIdentity(partner, second)))
    return 0;
  if (IsSameSurfaceIdentity(&loopSurface, second) && (partner == nullptr || IsSameSurfaceIdentity(partner, first)))
    return 1;
  return -1;
}

uint32_t CurveSideParameters(const QmgCurve& curve, double t, int side, QmgVector2d& uv) {
  if (side != 0 && side != 1) return 200;
  QmgVector2d first, second;
  // Starts as an error, so a curve of any other kind falls through to the return below.
  uint32_t status = 200;
  if (curve.GetType() == kQmgTypeIntersectionCurve)
    status = static_cast<const QmgIntersectionCurve&>(curve).GetSurfaceParameters(t, &first, &second);
  else if (curve.GetType() == kQmgTypeDerivedIntersectionCurve)
    status = static_cast<const QmgDerivedIntersectionCurve&>(curve).GetSurfaceParameters(t, &first, &second);
  if (status != 0) return status;
  // Written before the check for finite values, so uv may hold unusable numbers when 200 is
  // returned from here.
  uv = side == 0 ? first : second;
  return std::isfinite(uv.m_dX) && std::isfinite(uv.m_dY) ? 0 : 200;
}

uint32_t NormalizeCarriedUVs(const QmgSurface& surface, double tolerance, const QmgDomain& domain, bool closedU,
                             bool closedV, QmEdgeTessPointArray& points) {
  if (!closedU && !closedV) return 0;
  double epsU = 0.0, epsV = 0.0;
  if (const uint32_t status = ParametricTolerances(surface, tolerance, domain, epsU, epsV); status != 0) return status;
  const double seamTol = SeamTolerance(surface, tolerance, domain, closedU, closedV);
  const QmgDomain own = surface.GetDomain();
  // u goes first: its end check wants the neighbour inside in both directions and still sees v
  // uncorrected, while the v pass sees the corrected u.
  if (closedU) NormalizeDirection(0, epsU, seamTol, domain, own, points);
  if (closedV) NormalizeDirection(1, epsV, seamTol, domain, own, points);
  return 0;
}

const QmgSurface* CurveSideSurface(const QmgCurve& curve, int side) {
  const QmgCurve* behind = IntersectionCurveBehind(&curve);
  if (behind == nullptr || (side != 0 && side != 1)) return nullptr;
  const auto& onTwo = static_cast<const QmgIntersectionCurve&>(*behind);
  return side == 0 ? onTwo.GetFirstSurface() : onTwo.GetSecondSurface();
}

QmgVector2d OwnToSurfaceParameters(const QmgSurface& surface, const QmgVector2d& own) {
  // Starting from the input keeps a defined value in both; if either result is not finite, the
  // whole pair falls back to the input.
  double u = own.m_dX, v = own.m_dY;
  surface.FromOwn(own.m_dX, own.m_dY, &u, &v);
  return std::isfinite(u) && std::isfinite(v) ? QmgVector2d(u, v) : own;
}

void ReduceIntoPeriodicMaps(const QmgSurface& surface, bool closedU, bool closedV, QmEdgeTessPointArray& points) {
  if (surface.GetType() == kQmgTypeBSplineSurface) return;
  auto periodic = [&surface](int direction) {
    const QmgParam1d* map = surface.GetParameterization(direction);
    return map != nullptr && map->GetType() == kQmgTypePeriodicParam1d && map->GetPeriod() > 0.0 &&
           std::isfinite(map->GetPeriod());
  };
  // One periodic direction left open is enough to go on, and the loop then treats every periodic
  // direction, a closed one included.
  if (!((!closedU && periodic(0)) || (!closedV && periodic(1)))) return;
  for (int direction = 0; direction < 2; ++direction) {
    if (!periodic(direction)) continue;
    const QmgParam1d& map = *surface.GetParameterization(direction);
    const double period = map.GetPeriod();
    const double lo = map.GetInterval().m_dMin, hi = map.GetInterval().m_dMax;
    const double slack = 1e-9 * period;
    for (uint32_t i = 0; i < points.m_uiCount; ++i) {
      double& x = direction == 0 ? points[i].m_oUV.m_dX : points[i].m_oUV.m_dY;
      // The slack leaves a point on the upper bound where it is; on 0 to 360, reducing 360 would
      // send it to 0.
      if (!std::isfinite(x) || (x >= lo - slack && x <= hi + slack)) continue;
      // Lands from lo up to, but not including, lo plus a period: with a period of 360 from 0, 725
      // becomes 5 and -10 becomes 350.
      const double moved = x - std::floor((x - lo) / period) * period;
      if (std::isfinite(moved)) x = moved;
    }
  }
}
