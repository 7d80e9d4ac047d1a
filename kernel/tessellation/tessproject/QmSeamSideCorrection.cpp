/*
 * Moves points of a co-edge from one bound of a closed direction to the other once their UVs are
 * known. CorrectSeamSide acts only while gaps are being filled: it derives a seam tolerance from
 * the points, then runs Pass for u and, unless that stops it, for v. A co-edge that leaves the
 * seam has its end runs matched to its own points off the seam. One that stays on the seam takes
 * the side its travel asks for, provided the neighbouring co-edge's end agrees.
 */
#include "tessellation/tessproject/QmSeamSideCorrection.h"

#include <algorithm>
#include <cmath>

#include "qmkgeom/QmgSurface.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "tessellation/tessproject/QmSeamSideRules.h"
#include "topology/QmCoEdge.h"

double SeamSideTolerance(const QmgSurface& surface, double tolerance, bool closedU, bool closedV,
                         const QmEdgeTessPointArray& points) {
  // The inverted start gives zero extents for an empty list, and the tolerance then comes back
  // unchanged.
  double uLo = 1.0, uHi = -1.0, vLo = 0.0, vHi = 0.0;
  for (uint32_t i = 0; i < points.m_uiCount; ++i) {
    const QmgVector2d& uv = points[i].m_oUV;
    if (i == 0) {
      uLo = uHi = uv.m_dX;
      vLo = vHi = uv.m_dY;
    } else {
      uLo = std::min(uLo, uv.m_dX);
      uHi = std::max(uHi, uv.m_dX);
      vLo = std::min(vLo, uv.m_dY);
      vHi = std::max(vHi, uv.m_dY);
    }
  }
  const double du = std::max(0.0, uHi - uLo), dv = std::max(0.0, vHi - vLo);
  const QmgDomain own = surface.GetNaturalDomain();
  const double Du = own.m_max.m_dX - own.m_min.m_dX, Dv = own.m_max.m_dY - own.m_min.m_dY;
  double x = 0.0, d = 0.0;
  if (closedU != closedV) {
    const bool u = closedU;
    const double extent = u ? du : dv;
    if (extent > 1e-12) {
      x = tolerance * extent;
      d = u ? Du : Dv;
    } else {
      x = tolerance * (u ? dv : du);
      d = u ? Dv : Du;
    }
  } else if (du < 1e-12 || (dv >= 1e-12 && dv <= du)) {
    x = dv;
    d = Dv;
  } else {
    x = du;
    d = Du;
  }
  const double ratio = d != 0.0 ? x / d : 0.0;
  // A ratio of 0.5 turns a tolerance of 0.01 into 0.005. A ratio under 1e-4 changes nothing, and a
  // tolerance of 1e-6 or less can grow here but not shrink.
  if (ratio >= 1e-4 && (ratio >= 1.0 || tolerance > 1e-6)) return tolerance * ratio;
  return tolerance;
}

namespace {
double& At(QmgVector2d& uv, bool u) { return u ? uv.m_dX : uv.m_dY; }
double Of(const QmgVector2d& uv, bool u) { return u ? uv.m_dX : uv.m_dY; }

// One direction's pass (u when isU). False when the co-edge lies wholly on
// the seam without travelling along it (no further pass).
bool Pass(bool isU, const QmCoEdge* coEdge, double sense, double thr, double baseTolerance, const QmgDomain& domain,
          const QmgVector2d* previousEndUV, QmEdgeTessPointArray& points) {
  const uint32_t n = points.m_uiCount;
  const double lo = isU ? domain.m_min.m_dX : domain.m_min.m_dY;
  const double hi = isU ? domain.m_max.m_dX : domain.m_max.m_dY;
  const double period = std::fabs(hi - lo);
  auto onSeam = [&](uint32_t i) { return IsOnDomainBoundScalar(points[i].m_oUV, isU, !isU, domain, thr); };
  uint32_t front = 0;
  while (front < n && onSeam(front)) ++front;
  if (front < n) {
    // A point off the seam exists, so this stops before running below zero. Seam points between
    // front and back are left alone.
    uint32_t back = n - 1;
    while (onSeam(back)) --back;
    // The end runs on the seam take the side of the first point off it.
    for (uint32_t j = front; j >= 1; --j)
      if (std::fabs(Of(points[j].m_oUV, isU) - Of(points[j - 1].m_oUV, isU)) > 0.75 * period) {
        // The walk goes outward from the first point off the seam, so each corrected point becomes
        // the reference for the next: with a range of 0 to 1 and values 1, 1, 0.1, the middle one
        // becomes 0 and then the first one does.
        At(points[j - 1].m_oUV, isU) = NearerBound(Of(points[j].m_oUV, isU), lo, hi);
        At(points[j - 1].m_oUV, !isU) = Of(points[j].m_oUV, !isU);
      }
    for (uint32_t j = back; j + 1 < n; ++j)
      if (std::fabs(Of(points[j + 1].m_oUV, isU) - Of(points[j].m_oUV, isU)) > 0.75 * period) {
        At(points[j + 1].m_oUV, isU) = NearerBound(Of(points[j].m_oUV, isU), lo, hi);
        At(points[j + 1].m_oUV, !isU) = Of(points[j].m_oUV, !isU);
      }
    return true;
  }
  // The whole co-edge runs along the seam: the side follows its travel.
  const uint32_t m = n / 2;
  const double travel = Of(points[m].m_oUV, !isU) - Of(points[0].m_oUV, !isU);
  if (std::fabs(travel) < *GetTessSmallestFaceThicknessRef()) return false;
  // The face lies on the loop's left: travelling up in v along a u seam
  // it lies below maximum u, travelling along u on a v seam it lies above
  // minimum v.
  double side = 0.0;
  if (isU) side = travel * sense < 0 ? lo : hi;
  else side = travel * sense < 0 ? hi : lo;
  auto apply = [&]() {
    for (uint32_t i = 0; i < n; ++i) At(points[i].m_oUV, isU) = side;
  };
  if (isU && previousEndUV != nullptr) {
    // The side is applied only if the previous co-edge ended within half a period of it; otherwise
    // the points stay as they are.
    if (std::fabs(previousEndUV->m_dX - side) < 0.5 * period) apply();
    return true;
  }
  const QmCoEdge* next = coEdge != nullptr ? coEdge->GetNextInLoop() : nullptr;
  if (next == nullptr) return isU;
  bool start = false;
  if (isU) {
    const uint8_t decides = next->GetUVCurve() != nullptr ? next->GetUVOrientation() : next->GetOrientation();
    start = decides == 1;
  } else {
    start = next->GetUVCurve() != nullptr ? next->GetOrientation() == next->GetUVOrientation()
                                          : next->GetOrientation() == 1;
  }
  QmgVector2d w(0.0, 0.0);
  if (start) next->GetUVStartPoint(w);
  else next->GetUVEndPoint(w);
  const double p = hi - lo;
  double c = Of(w, isU);
  if (c < lo) c += p;
  if (c > hi) c -= p;
  const double shift = c > 0.5 * p ? -p : p;
  // The second test accepts a neighbour that sits on the opposite bound of the same seam: with a
  // range of 0 to 1, c at 0 and side at 1, the shift is 1 and the distance comes to 0.
  if (std::fabs(c - side) < 0.5 * p || std::fabs(shift + c - side) < baseTolerance) apply();
  return true;
}
}  // namespace

int32_t CorrectSeamSide(const QmCoEdge* coEdge, bool dirFlag, bool loopOrientIs1, double tolerance,
                        const QmgSurface& surface, const QmgDomain& domain, bool closedU, bool closedV,
                        bool gapFilling, const QmgVector2d* previousEndUV, QmEdgeTessPointArray& points) {
  if (!gapFilling || points.m_uiCount == 0) return 0;
  const double base = SeamSideTolerance(surface, tolerance, closedU, closedV, points);
  const double thr = 20.0 * base;
  const double sense = dirFlag == loopOrientIs1 ? 1.0 : -1.0;
  // A false from the u pass ends the work before v. The v pass is given no previous end, so it
  // consults the next co-edge instead.
  if (closedU && !Pass(true, coEdge, sense, thr, base, domain, previousEndUV, points)) return 0;
  if (closedV) Pass(false, coEdge, sense, thr, base, domain, nullptr, points);
  return 0;
}
