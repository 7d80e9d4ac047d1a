/*
 * Gathers a surface's domain, closure and collapsed sides once, in the constructor, and answers
 * later questions from those stored facts. Status 0 is set as the constructor's last act and the
 * queries depend on it, so after a failed construction they answer no or an error. Sides are
 * numbered 0 to 3 for u minimum, u maximum, v minimum and v maximum; SideOfEnd turns end 0 or 1 of
 * the one chosen singular direction into such a number. Boundary points must be added before
 * asking which collapsed ends the loops missed, as that answer rests on flags they set.
 */
#include "qmkgeom/QmgSurfaceAnalyser.h"

#include <algorithm>
#include <cmath>

#define QMG_SOURCE_NAME "QmgSurfaceAnalyser.cpp"
#include "QmgSurfaceUtil.h"
#include "QmgSurfacePartials.h"

using namespace qmg_surface;

QmgSurfaceAnalyser::QmgSurfaceAnalyser(const QmgSurface* surface, double tolerance) {
  if (surface == nullptr || !std::isfinite(tolerance) || tolerance < 0.0) {
    m_uiStatus = QMG_FAIL(kQmgSurfaceBadArgument);
    return;
  }
  m_surface = surface;
  m_domain = surface->GetDomain();
  if (m_domain.IsEmpty() || !IsFinite(m_domain)) {
    m_uiStatus = QMG_FAIL(kQmgSurfaceBadArgument);
    return;
  }
  // A surface that cannot be evaluated has no answers.
  QmgVector3d centre;
  uint32_t status = surface->Evaluate(
      QmgVector2d(0.5 * (m_domain.m_min.m_dX + m_domain.m_max.m_dX), 0.5 * (m_domain.m_min.m_dY + m_domain.m_max.m_dY)),
      &centre);
  if (status != 0) {
    m_uiStatus = status;
    return;
  }
  // A tolerance of 0 asks for the default, relative to the surface's size: a size of 200 gives
  // 2e-7.
  m_dTolerance = tolerance > 0.0 ? tolerance : 1e-9 * surface->GetCharacteristicSize();
  status = surface->GetDegenerateSides(&m_dTolerance, &m_sides);
  if (status != 0) {
    // Drops whatever the failed call may have left in the sides.
    m_sides = QmgDegenerateSides();
    m_uiStatus = status;
    return;
  }
  for (int k = 0; k < 2; ++k) m_bClosed[k] = surface->IsClosedWithin(k == 0, m_dTolerance);
  const int uEnds = (m_sides.m_bSide[0] ? 1 : 0) + (m_sides.m_bSide[1] ? 1 : 0);
  const int vEnds = (m_sides.m_bSide[2] ? 1 : 0) + (m_sides.m_bSide[3] ? 1 : 0);
  // One direction is kept, the one with more collapsed sides, and u on a tie. With sides 0 and 2
  // collapsed the direction is u, and side 2 is then seen by GetSideFlag but not by the queries
  // that take an end.
  if (uEnds > 0 || vEnds > 0) m_iSingularDirection = vEnds > uEnds ? 1 : 0;
  m_uiStatus = 0;
}

QmgSurfaceAnalyser::~QmgSurfaceAnalyser() = default;

bool QmgSurfaceAnalyser::IsClosed(int direction) const {
  return m_uiStatus == 0 && (direction == 0 || direction == 1) && m_bClosed[direction];
}

int QmgSurfaceAnalyser::SideOfEnd(int end) const {
  if (m_uiStatus != 0 || m_iSingularDirection < 0 || (end != 0 && end != 1)) return -1;
  // Direction 1 (v) with end 0 gives side 2, the v minimum.
  const int side = 2 * m_iSingularDirection + end;
  return m_sides.m_bSide[side] ? side : -1;
}

bool QmgSurfaceAnalyser::IsSingularAt(int end) const { return SideOfEnd(end) >= 0; }

bool QmgSurfaceAnalyser::GetSideFlag(int side) const {
  return m_uiStatus == 0 && side >= 0 && side < 4 && m_sides.m_bSide[side];
}

bool QmgSurfaceAnalyser::HasSingularBoundary() const { return m_uiStatus == 0 && m_iSingularDirection >= 0; }

// True when the surface has no open edge: closed both ways like a torus, or closed one way with
// both sides of the other direction collapsed, like a sphere. A cylinder closed in u with open
// ends fails.
bool QmgSurfaceAnalyser::IsWholeSurface() const {
  if (m_uiStatus != 0) return false;
  if (m_bClosed[0] && m_bClosed[1]) return true;
  for (int k = 0; k < 2; ++k) {
    const int other = 1 - k;
    if (m_bClosed[k] && !m_bClosed[other] && m_sides.m_bSide[2 * other] && m_sides.m_bSide[2 * other + 1]) return true;
  }
  return false;
}

void QmgSurfaceAnalyser::AddBoundaryPoint(const QmgVector3d& point) {
  // Only whether a point comes within the tolerance of a collapsed end is
  // asked of the boundary: that is settled as each point comes.
  if (!IsFinite(point)) return;
  for (int end = 0; end < 2; ++end) {
    const int side = SideOfEnd(end);
    if (side >= 0 && !m_bEndReached[end] && Distance(point, m_sides.m_point[side]) <= m_dTolerance)
      m_bEndReached[end] = true;
  }
}

// Reflects the points added so far; before the first one, each collapsed end counts as missed.
bool QmgSurfaceAnalyser::IsSingularityMissedByLoops(int end) const {
  return SideOfEnd(end) >= 0 && !m_bEndReached[end];
}

// The returned line runs in increasing parameter along the whole side, and all of it maps to the
// single point. The outputs are written only on success.
uint32_t QmgSurfaceAnalyser::GetSingularLine(int end, QmgVector2d* start, QmgVector2d* finish,
                                             QmgVector3d* point) const {
  if (start == nullptr || finish == nullptr || point == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  const int side = SideOfEnd(end);
  if (side < 0) return QMG_FAIL(kQmgSurfaceNoSolution);
  const QmgDomain& d = m_domain;
  if (side < 2) {
    const double u = side == 0 ? d.m_min.m_dX : d.m_max.m_dX;
    *start = QmgVector2d(u, d.m_min.m_dY);
    *finish = QmgVector2d(u, d.m_max.m_dY);
  } else {
    const double v = side == 2 ? d.m_min.m_dY : d.m_max.m_dY;
    *start = QmgVector2d(d.m_min.m_dX, v);
    *finish = QmgVector2d(d.m_max.m_dX, v);
  }
  *point = m_sides.m_point[side];
  return 0;
}

bool QmgSurfaceAnalyser::IsRegularParameter(const QmgVector2d& uv) const {
  // The order matters: the first test also checks the status, so the surface is not asked after a
  // failed construction.
  return IsOffCollapsedSides(uv) && !m_surface->IsSingularAt(uv, 1e-9);
}

uint32_t QmgSurfaceAnalyser::EvaluateRegularNormal(const QmgVector2d& uv, QmgVector3d* normal) const {
  if (normal == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  if (!IsOffCollapsedSides(uv)) return QMG_FAIL(kQmgSurfaceNoSolution);
  // The partials IsRegularParameter's singularity test reads give the
  // normal as well.
  QmgVector3d e[4];
  const uint32_t status = m_surface->EvaluateDerivativesAt(uv, 1, nullptr, 0, e);
  if (status != 0) return status;
  // Uses the same 1e-9 limit as IsRegularParameter, so the two should be changed together.
  if (CollapsesAt(*m_surface, e, 1e-9, nullptr)) return QMG_FAIL(kQmgSurfaceNoSolution);
  return NormalFromPartials(*m_surface, uv, e, normal, nullptr);
}

bool QmgSurfaceAnalyser::IsOffCollapsedSides(const QmgVector2d& uv) const {
  if (m_uiStatus != 0 || !std::isfinite(uv.m_dX) || !std::isfinite(uv.m_dY)) return false;
  const QmgDomain& d = m_domain;
  const double at[4] = {d.m_min.m_dX, d.m_max.m_dX, d.m_min.m_dY, d.m_max.m_dY};
  const double span[2] = {d.m_max.m_dX - d.m_min.m_dX, d.m_max.m_dY - d.m_min.m_dY};
  for (int side = 0; side < 4; ++side) {
    if (!m_sides.m_bSide[side]) continue;
    const double x = side < 2 ? uv.m_dX : uv.m_dY;
    // The band is relative to the domain: a u span of 2 gives 2e-9 around the side. The floor
    // keeps the product above zero. Only nearness to collapsed sides is tested, not whether uv
    // lies inside the domain.
    if (std::fabs(x - at[side]) <= 1e-9 * std::max(span[side / 2], 1e-300)) return false;
  }
  return true;
}
