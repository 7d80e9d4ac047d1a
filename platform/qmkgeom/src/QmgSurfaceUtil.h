#pragma once
// Small private helpers of the surface classes: failure tracing, angle
// derivative cycles, finite checks.
#include <cmath>
#include <cstdint>

#include "QmgGeometryUtil.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgVector3d.h"

namespace qmg_surface {

using ::qmg_geometry::DCos;
using ::qmg_geometry::Distance;
using ::qmg_geometry::DSin;
using ::qmg_geometry::TrigAt;
using ::qmg_geometry::Fail;
using ::qmg_geometry::IsFinite;
using ::qmg_geometry::kDegree;
using ::qmg_geometry::kPi;
using ::qmg_geometry::kTwoPi;
using ::qmg_geometry::Length;

inline bool IsFinite(const QmgDomain& d) {
  return std::isfinite(d.m_min.m_dX) && std::isfinite(d.m_min.m_dY) && std::isfinite(d.m_max.m_dX) &&
         std::isfinite(d.m_max.m_dY);
}
// True when a domain bound is the unbounded marker. The marker stands for
// no bound at all; any other value, even one beyond it, is a real bound.
inline bool IsUnboundedValue(double x) {
  return std::fabs(std::fabs(x) - kQmgUnboundedParameter) <= kQmgUnboundedParameter * 1e-12;
}
inline bool IsUnboundedDomain(const QmgDomain& d) {
  return IsUnboundedValue(d.m_min.m_dX) || IsUnboundedValue(d.m_max.m_dX) || IsUnboundedValue(d.m_min.m_dY) ||
         IsUnboundedValue(d.m_max.m_dY);
}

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
