#include "tessellation/tessproject/QmClosedFormFoot.h"

#include <algorithm>
#include <cmath>

#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgParam1d.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"
#include "qmkgeom/QmgTypeIds.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// A point nearer an axis, a pole or a torus's centre circle than this
// share of the radius has feet whose angle the formula does not settle.
constexpr double kAway = 1e-6;

double Length(const QmgVector3d& v) { return std::sqrt(v.SquaredLength()); }

bool IsUnboundedValue(double x) {
  return std::fabs(std::fabs(x) - kQmgUnboundedParameter) <= kQmgUnboundedParameter * 1e-12;
}

// In the surface's local frame: how much farther than the formula's foot
// (its first candidate) every other critical point of the distance lies;
// a negative value where the foot is not the only local minimum or the
// point is where its angle is not settled.
double LeadOverOtherFeet(const QmgSurface& s, const QmgVector3d& q) {
  const double rho = std::hypot(q.m_dX, q.m_dY);
  switch (s.GetType()) {
    case kQmgTypePlane:
      return HUGE_VAL;
    case kQmgTypeCylinder: {
      // The foot's antipode on the circle through it.
      const double r = std::fabs(static_cast<const QmgCylinder&>(s).GetRadius());
      return rho > kAway * r ? 2.0 * std::min(rho, r) : -1.0;
    }
    case kQmgTypeSphere: {
      const double r = std::fabs(static_cast<const QmgSphere&>(s).GetRadius());
      const double len = Length(q);
      return len > kAway * r && rho > kAway * len ? 2.0 * std::min(len, r) : -1.0;
    }
    case kQmgTypeTorus: {
      // The tube's circles in the half planes at the point's angle and the
      // opposite one: the foot is the nearest point of the first, every
      // other critical point the farthest of the first or a point of the
      // second (farther from the point than the first's centre is).
      const QmgTorus& t = static_cast<const QmgTorus&>(s);
      const double big = t.m_dMajorRadius, r = std::fabs(t.m_dMinorRadius);
      if (!(big > 0.0) || !(r < big) || !(rho > kAway * big)) return -1.0;
      const double c0 = std::hypot(rho - big, q.m_dZ), c1 = std::hypot(rho + big, q.m_dZ);
      if (!(c0 > kAway * r)) return -1.0;
      return std::min(c0 + r, std::fabs(c1 - r)) - std::fabs(c0 - r);
    }
    default:
      return -1.0;
  }
}

}  // namespace

void QmClosedFormFoot::Reset(const QmgSurface* surface) {
  m_pSurface = surface;
  m_bApplies = false;
  if (surface == nullptr) return;
  const QmgSurface& s = *surface;
  m_uiType = s.GetType();
  m_oDomain = s.GetDomain();
  m_oPlacement = s.GetPlacement();
  m_bSwapped = s.IsUVSwapped();
  const QmgParam1d* map[2] = {s.GetParameterization(0), s.GetParameterization(1)};
  m_apMap[0] = map[0];
  m_apMap[1] = map[1];
  const uint32_t type = m_uiType;
  if ((type != kQmgTypePlane && type != kQmgTypeCylinder && type != kQmgTypeSphere && type != kQmgTypeTorus) ||
      !s.IsSimilarityPlacement() || map[0] == nullptr || map[1] == nullptr)
    return;
  // Local distances times the placement's scale are distances.
  m_dScale = Length(s.PlaceVector(QmgVector3d(1.0, 0.0, 0.0)));
  if (!(m_dScale > 0.0)) return;
  const QmgDomain& d = m_oDomain;
  const double lo[2] = {d.m_min.m_dX, d.m_min.m_dY}, hi[2] = {d.m_max.m_dX, d.m_max.m_dY};
  if (!(lo[0] < hi[0]) || !(lo[1] < hi[1])) return;
  m_bBounded = false;
  for (int dir = 0; dir < 2; ++dir) {
    m_adLow[dir] = lo[dir];
    m_adHigh[dir] = hi[dir];
    m_adTolerance[dir] = 1e-12 * (hi[dir] - lo[dir]) + 1e-14;
    m_adPeriod[dir] = map[dir]->GetPeriod();
    m_abClosed[dir] = m_adPeriod[dir] > 0.0 && map[dir]->IsClosed();
    m_adFrom[dir] = IsUnboundedValue(lo[dir]) ? -HUGE_VAL : lo[dir];
    m_adTo[dir] = IsUnboundedValue(hi[dir]) ? HUGE_VAL : hi[dir];
    m_bBounded = m_bBounded || !m_abClosed[dir];
  }
  m_bApplies = true;
}

bool QmClosedFormFoot::IsFor(const QmgSurface* surface) const {
  return surface != nullptr && surface == m_pSurface && surface->GetType() == m_uiType &&
         surface->IsUVSwapped() == m_bSwapped && surface->GetParameterization(0) == m_apMap[0] &&
         surface->GetParameterization(1) == m_apMap[1] && surface->GetDomain() == m_oDomain &&
         surface->GetPlacement() == m_oPlacement;
}

bool QmClosedFormFoot::Candidates(const QmgVector3d& point, double tolerance, std::vector<QmgVector2d>& out) const {
  out.clear();
  if (!m_bApplies || !std::isfinite(point.m_dX) || !std::isfinite(point.m_dY) || !std::isfinite(point.m_dZ) ||
      !(tolerance >= 0.0))
    return false;
  const QmgSurface& s = *m_pSurface;
  const QmgVector3d q = s.UnplacePoint(point);
  const double lead = LeadOverOtherFeet(s, q);
  if (!(lead * m_dScale > 2.0 * tolerance)) return false;
  m_aOwn.m_uiCount = 0;
  if (!s.GetAnalyticProjections(q, &m_aOwn) || m_aOwn.Count() == 0) return false;
  const double* lo = m_adLow;
  const double* hi = m_adHigh;
  const double* tol = m_adTolerance;
  const double* period = m_adPeriod;
  // The foot's (u, v) in the domain as the general projection places it.
  double uv[2];
  s.FromOwn(m_aOwn[0].m_dX, m_aOwn[0].m_dY, &uv[0], &uv[1]);
  for (int dir = 0; dir < 2; ++dir) {
    if (!std::isfinite(uv[dir])) return false;
    if (period[dir] > 0.0) {
      double shifted = lo[dir] + std::fmod(uv[dir] - lo[dir], period[dir]);
      if (shifted < lo[dir]) shifted += period[dir];
      if (shifted > hi[dir] + tol[dir] && shifted - period[dir] >= lo[dir] - tol[dir]) shifted -= period[dir];
      if (std::fabs(shifted - lo[dir] - period[dir]) <= tol[dir]) shifted = lo[dir];
      uv[dir] = shifted;
    }
    const double from = m_adFrom[dir], to = m_adTo[dir];
    if (!(uv[dir] >= from - tol[dir] && uv[dir] <= to + tol[dir])) return false;
    uv[dir] = std::clamp(uv[dir], from, to);
  }
  if (m_bBounded) {
    // A side of the domain holds points nearer than the foot's distance
    // plus the tolerance only when it passes near the foot: a side at a
    // parameter gap g from it lies at least 2/pi |S'| g away in 3D on these
    // kinds (the chord of an arc, the distance to a half plane through the
    // axis, a quarter turn at most), and the point lies at its distance
    // from the foot.
    QmgVector3d e[4];
    if (s.EvaluateDerivativesAt(QmgVector2d(uv[0], uv[1]), 1, nullptr, 0, e) != 0) return false;
    const double distance = Length(e[0] - point);
    const double speed[2] = {Length(e[2]), Length(e[1])};
    for (int dir = 0; dir < 2; ++dir) {
      if (m_abClosed[dir]) continue;
      for (const double side : {lo[dir], hi[dir]}) {
        if (IsUnboundedValue(side)) continue;
        double gap = std::fabs(uv[dir] - side);
        if (period[dir] > 0.0) gap = std::min({gap, period[dir] - gap, 0.25 * period[dir]});
        if (!(2.0 / kPi * speed[dir] * gap > 2.0 * (distance + tolerance))) return false;
      }
    }
  }
  out.emplace_back(uv[0], uv[1]);
  // The twin of a foot on a closed seam, as the general projection adds it.
  for (int dir = 0; dir < 2; ++dir) {
    if (!m_abClosed[dir]) continue;
    const double dirTol = 1e-9 * (hi[dir] - lo[dir]) + 1e-12;
    double twin[2] = {uv[0], uv[1]};
    if (std::fabs(uv[dir] - lo[dir]) <= dirTol && lo[dir] + period[dir] <= hi[dir] + dirTol)
      twin[dir] = hi[dir];
    else if (std::fabs(uv[dir] - hi[dir]) <= dirTol && hi[dir] - period[dir] >= lo[dir] - dirTol)
      twin[dir] = lo[dir];
    else
      continue;
    out.emplace_back(twin[0], twin[1]);
  }
  return true;
}

bool ClosedFormFootCandidates(const QmgSurface& s, const QmgVector3d& point, double tolerance,
                              std::vector<QmgVector2d>& out) {
  return QmClosedFormFoot(s).Candidates(point, tolerance, out);
}
