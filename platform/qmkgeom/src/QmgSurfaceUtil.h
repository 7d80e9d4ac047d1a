#pragma once
// Small private helpers of the surface classes: failure tracing, angle
// derivative cycles, finite checks.
#include <cmath>
#include <cstdint>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgVector3d.h"

namespace qmg_surface {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 6.28318530717958647692;
inline constexpr double kDegree = kPi / 180.0;

// Traces the failure at the caller's place and returns the status.
inline uint32_t Fail(uint32_t status, const char16_t* source, int line) {
  QmKGeomTraceError(status, source, line, 0);
  return status;
}

// k-th derivative of cos and sin at x.
inline double DCos(uint32_t k, double x) {
  switch (k & 3u) {
    case 0: return std::cos(x);
    case 1: return -std::sin(x);
    case 2: return -std::cos(x);
    default: return std::sin(x);
  }
}
inline double DSin(uint32_t k, double x) {
  switch (k & 3u) {
    case 0: return std::sin(x);
    case 1: return std::cos(x);
    case 2: return -std::sin(x);
    default: return -std::cos(x);
  }
}

inline bool IsFinite(const QmgVector3d& v) {
  return std::isfinite(v.m_dX) && std::isfinite(v.m_dY) && std::isfinite(v.m_dZ);
}
inline bool IsFinite(const QmgDomain& d) {
  return std::isfinite(d.m_min.m_dX) && std::isfinite(d.m_min.m_dY) && std::isfinite(d.m_max.m_dX) &&
         std::isfinite(d.m_max.m_dY);
}
inline bool IsUnboundedDomain(const QmgDomain& d) {
  const double m = 12345.0 * (1.0 - 1e-12);
  return std::fabs(d.m_min.m_dX) >= m || std::fabs(d.m_max.m_dX) >= m || std::fabs(d.m_min.m_dY) >= m ||
         std::fabs(d.m_max.m_dY) >= m;
}
inline double Length(const QmgVector3d& v) { return std::sqrt(v.SquaredLength()); }

// Placement usable as a frame: finite values, axes and scales not null.
inline bool IsUsablePlacement(const QmgAxis2Placement& p) {
  if (!IsFinite(p.m_xAxis) || !IsFinite(p.m_yAxis) || !IsFinite(p.m_zAxis) || !IsFinite(p.m_origin) ||
      !IsFinite(p.m_scale))
    return false;
  if (p.m_xAxis.SquaredLength() <= 1e-24 || p.m_yAxis.SquaredLength() <= 1e-24 ||
      p.m_zAxis.SquaredLength() <= 1e-24)
    return false;
  if (p.m_scale.m_dX == 0.0 || p.m_scale.m_dY == 0.0 || p.m_scale.m_dZ == 0.0) return false;
  // The three axes must span space.
  double det = p.m_xAxis.Cross(p.m_yAxis).Dot(p.m_zAxis);
  return std::fabs(det) > 1e-12 * Length(p.m_xAxis) * Length(p.m_yAxis) * Length(p.m_zAxis);
}

}  // namespace qmg_surface

#define QMG_FAIL(status) ::qmg_surface::Fail((status), u"qmkgeom/" QMG_SOURCE_NAME, __LINE__)
