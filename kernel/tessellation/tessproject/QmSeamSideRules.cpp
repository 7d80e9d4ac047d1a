/*
 * Turns a 3D tolerance into parameter-space tolerances and answers whether UV points lie on, near
 * or across the bounds of a domain. The two tolerance functions measure the surface through its
 * first derivatives, or through its radii and own extent. The point tests never compute a
 * tolerance themselves: the caller passes one in as eps. No state is kept here, but the seam
 * tolerance also depends on the tessellation context flag, so equal arguments can give different
 * results under another context.
 */
#include "tessellation/tessproject/QmSeamSideRules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTorus.h"
#include "qmkgeom/QmgTypeIds.h"
#include "tessellation/tessellationi/QmTessellationState.h"

namespace {
double Length(const QmgVector3d& v) { return std::sqrt(v.m_dX * v.m_dX + v.m_dY * v.m_dY + v.m_dZ * v.m_dZ); }

// First derivatives (Su, Sv) at the UV; the evaluation status.
uint32_t Derivatives(const QmgSurface& surface, const QmgVector2d& uv, QmgVector3d& su, QmgVector3d& sv) {
  // Slot 2 holds Su and slot 1 Sv; mixing them up would swap the u and v tolerances.
  QmgVector3d out[4];
  const double tolerance = 5e-9;
  const uint32_t status = surface.EvaluateDerivativesAt(uv, 1, &tolerance, 0, out);
  su = out[2];
  sv = out[1];
  return status;
}
}  // namespace

uint32_t ParametricTolerances(const QmgSurface& surface, double tolerance, const QmgDomain& domain, double& outU,
                              double& outV) {
  QmgVector3d su, sv;
  // Samples the domain's diagonal at 0.5, 0.625, 0.75 and 0.875 and stops at the first point where
  // neither derivative vanishes, which steps away from a degenerate spot such as a pole. If none
  // qualifies, the last sample is used.
  for (int k = 0; k < 4; ++k) {
    const double f = (k + 4) * 0.125;
    const QmgVector2d uv((1 - f) * domain.m_min.m_dX + f * domain.m_max.m_dX,
                         (1 - f) * domain.m_min.m_dY + f * domain.m_max.m_dY);
    const uint32_t status = Derivatives(surface, uv, su, sv);
    if (status != 0) {
      QmKGeomTraceError(status, u"tessellation/tessproject", 839, 0);
      // outU and outV are left unset on this path.
      return status;
    }
    if (Length(su) > 1e-12 && Length(sv) > 1e-12) break;
  }
  // With a tolerance of 0.01 and a Su of length 5, a step of 0.002 in u covers the tolerance in
  // 3D.
  outU = Length(su) != 0.0 ? tolerance / Length(su) : tolerance;
  outV = Length(sv) != 0.0 ? tolerance / Length(sv) : tolerance;
  return 0;
}

double SeamTolerance(const QmgSurface& surface, double tolerance, const QmgDomain& domain, bool closedU, bool closedV) {
  const double du = domain.m_max.m_dX - domain.m_min.m_dX;
  const double dv = domain.m_max.m_dY - domain.m_min.m_dY;
  if (GetTessContextFlag() != 0) {
    // Measures on the seam itself: the closed direction stays at its minimum while the open one
    // moves to its middle, away from its ends.
    QmgVector2d at(domain.m_min.m_dX, domain.m_min.m_dY);
    if (closedU && !closedV) at.m_dY = 0.5 * (domain.m_min.m_dY + domain.m_max.m_dY);
    if (closedV && !closedU) at.m_dX = 0.5 * (domain.m_min.m_dX + domain.m_max.m_dX);
    QmgVector3d su, sv;
    Derivatives(surface, at, su, sv);
    double t = 0.0, extent = 0.0;
    if (closedU && !closedV) {
      t = Length(su) != 0.0 ? tolerance / Length(su) : du * 0.01;
      extent = du;
    } else if (closedV && !closedU) {
      t = Length(sv) != 0.0 ? tolerance / Length(sv) : dv * 0.01;
      extent = dv;
    } else {
      const QmgVector3d mean(0.5 * (su.m_dX + sv.m_dX), 0.5 * (su.m_dY + sv.m_dY), 0.5 * (su.m_dZ + sv.m_dZ));
      t = Length(mean) != 0.0 ? tolerance / Length(mean) : tolerance;
      extent = std::min(du, dv);
    }
    // Keeps the result in proportion to the extent. For an extent of 1, 0.004 stays, 0.5 is cut to
    // 0.01, and 5e-7 is raised to 0.001.
    if (t <= 0.01 * extent) return t < 1e-6 ? 0.001 * extent : t;
    return 0.01 * extent;
  }
  double f = 1.0;
  if (surface.GetType() == kQmgTypeCylinder) {
    const double r = static_cast<const QmgCylinder&>(surface).GetRadius();
    if (r != 0.0) f = 1.0 / std::fabs(r);
  } else if (surface.GetType() == kQmgTypeTorus) {
    QmgVector3d origin, scale;
    double R = 0.0, r = 0.0;
    static_cast<const QmgTorus&>(surface).GetData(&origin, &R, &r, &scale);
    // For radii R = 3 and r = 2 this gives max(2, 4) = 4.
    const double m = std::max(std::fabs(r), std::fabs(R) + 0.5 * std::fabs(r));
    if (m != 0.0) f = 1.0 / (2.0 * std::numbers::pi * m);
  }
  // The closed cases scale by the surface's own extent, not by the domain passed in. A cylinder of
  // radius 2 with a u extent of 6.28, closed in u, turns 0.01 into about 0.0314.
  const QmgDomain own = surface.GetDomain();
  const double su = own.m_max.m_dX - own.m_min.m_dX;
  const double sv = own.m_max.m_dY - own.m_min.m_dY;
  if (closedU && !closedV) return su * tolerance * f;
  if (closedV && !closedU) return sv * tolerance * f;
  if (closedU && closedV) return std::min(su, sv) * tolerance * f;
  const bool uSmaller = du <= dv;
  const double a = uSmaller ? du : dv;
  const double extent = uSmaller ? su : sv;
  if (extent == 0.0) return tolerance;
  return a < extent ? a * tolerance : a / extent * tolerance;
}

// eps bounds the difference of the two distances, so the undecided band reaches eps / 2 to each
// side of the middle. Between 0 and 1 with eps 0.1, 0.52 is undecided and 0.6 gives 1. When
// undecided, out keeps its old value.
bool ChooseNearerBound(double x, double a, double b, double eps, double& out) {
  const double da = std::fabs(x - a), db = std::fabs(x - b);
  if (std::fabs(da - db) < eps) return false;
  out = db > da ? a : b;
  return true;
}

// The comparison is strict, so an eps of 0 matches nothing, not even a point exactly on the bound.
bool IsOnDomainBound(const QmgVector2d& uv, bool checkU, bool checkV, const QmgDomain& domain, const double eps[2]) {
  if (checkU && (std::fabs(uv.m_dX - domain.m_min.m_dX) < eps[0] || std::fabs(uv.m_dX - domain.m_max.m_dX) < eps[0]))
    return true;
  return checkV && (std::fabs(uv.m_dY - domain.m_min.m_dY) < eps[1] || std::fabs(uv.m_dY - domain.m_max.m_dY) < eps[1]);
}

bool IsOnDomainBoundScalar(const QmgVector2d& uv, bool checkU, bool checkV, const QmgDomain& domain,
                           double tolerance) {
  const double eps[2] = {tolerance, tolerance};
  return IsOnDomainBound(uv, checkU, checkV, domain, eps);
}

// Tests both directions whether or not they are closed, and runs through every candidate because
// different ones may set the two flags.
bool CandidatesOnBounds(const QmUVCandidates& candidates, const QmgDomain& domain, bool& onU, bool& onV, double eps) {
  onU = onV = false;
  for (uint32_t i = 0; i < candidates.GetCount(); ++i) {
    const QmgVector2d& c = candidates[i];
    if (std::fabs(c.m_dX - domain.m_min.m_dX) < eps || std::fabs(c.m_dX - domain.m_max.m_dX) < eps) onU = true;
    if (std::fabs(c.m_dY - domain.m_min.m_dY) < eps || std::fabs(c.m_dY - domain.m_max.m_dY) < eps) onV = true;
  }
  return onU || onV;
}

bool AnyCandidateOnSeam(const QmUVCandidates& candidates, bool checkU, bool checkV, const QmgDomain& domain,
                        const double eps[2]) {
  for (uint32_t i = 0; i < candidates.GetCount(); ++i)
    if (IsOnDomainBound(candidates[i], checkU, checkV, domain, eps)) return true;
  return false;
}

// Inverts at most one flag per call, since v is looked at only when u does not wrap. With a u
// period of 1, going from 0.9 to 0.1 is 0.8 directly but 0.2 across the seam, so flagU flips. A
// step of exactly half a period does not count as wrapping.
bool ToggleWrapFlags(const QmgVector2d& a, const QmgVector2d& b, const QmgDomain& domain, bool& flagU, bool& flagV) {
  const double pu = domain.m_max.m_dX - domain.m_min.m_dX;
  const double pv = domain.m_max.m_dY - domain.m_min.m_dY;
  const double du = std::fabs(b.m_dX - a.m_dX);
  if (du > std::fabs(b.m_dX - (a.m_dX + pu)) || du > std::fabs(b.m_dX - (a.m_dX - pu))) {
    flagU = !flagU;
    return true;
  }
  const double dv = std::fabs(b.m_dY - a.m_dY);
  if (dv > std::fabs(b.m_dY - (a.m_dY + pv)) || dv > std::fabs(b.m_dY - (a.m_dY - pv))) {
    flagV = !flagV;
    return true;
  }
  return false;
}

double NearerBound(double x, double a, double b) { return std::fabs(x - b) > std::fabs(x - a) ? a : b; }

// A returned period, added to b, brings b next to a: for period 1, a = 0.1 and b = 0.9 the result
// is -1, and b becomes -0.1.
double PeriodShift(double period, double a, double b) {
  const double d = std::fabs(b - a);
  if (d > std::fabs(b - (a + period))) return -period;
  if (d > std::fabs(b - (a - period))) return period;
  return b - a;
}
