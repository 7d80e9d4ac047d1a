#pragma once
// Small private helpers of the curve classes: failure tracing, angle
// derivative cycles, finite checks, placement arithmetic.
#include <cmath>
#include <cstdint>

#include "QmgGeometryUtil.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgVector3d.h"

namespace qmg_curve {

using ::qmg_geometry::DCos;
using ::qmg_geometry::Distance;
using ::qmg_geometry::DSin;
using ::qmg_geometry::Fail;
using ::qmg_geometry::IsFinite;
using ::qmg_geometry::kDegree;
using ::qmg_geometry::kPi;
using ::qmg_geometry::kTwoPi;
using ::qmg_geometry::Length;

inline bool IsFinite(const QmgInterval& i) { return std::isfinite(i.m_dMin) && std::isfinite(i.m_dMax); }

// An interval end at the unbounded marker of a line: no end at all.
inline bool IsUnboundedParameter(double t) {
  return std::fabs(std::fabs(t) - kQmgCurveUnboundedParameter) <= kQmgCurveUnboundedParameter * 1e-12;
}

// The linear part of a placement as three columns (axis times scale).
struct Affine {
  QmgVector3d c[3];
  QmgVector3d o;
  QmgVector3d Apply(const QmgVector3d& p) const { return o + c[0] * p.m_dX + c[1] * p.m_dY + c[2] * p.m_dZ; }
  QmgVector3d ApplyLinear(const QmgVector3d& v) const { return c[0] * v.m_dX + c[1] * v.m_dY + c[2] * v.m_dZ; }
};

inline Affine ToAffine(const QmgAxis2Placement& p, const QmgVector3d* scale = nullptr) {
  const QmgVector3d& s = scale != nullptr ? *scale : p.m_scale;
  Affine a;
  a.c[0] = p.m_xAxis * s.m_dX;
  a.c[1] = p.m_yAxis * s.m_dY;
  a.c[2] = p.m_zAxis * s.m_dZ;
  a.o = p.m_origin;
  return a;
}

inline double Determinant(const Affine& a) { return a.c[0].Cross(a.c[1]).Dot(a.c[2]); }

// Placement usable as a frame: finite, axes and scales not null, the
// axes spanning space.
inline bool IsUsable(const Affine& a) {
  for (const QmgVector3d& c : a.c)
    if (!IsFinite(c) || c.SquaredLength() <= 1e-24) return false;
  if (!IsFinite(a.o)) return false;
  double det = Determinant(a);
  return std::isfinite(det) && std::fabs(det) > 1e-12 * Length(a.c[0]) * Length(a.c[1]) * Length(a.c[2]);
}

// Placement from an affine map: unit axes along the columns, the column
// lengths as scale.
inline QmgAxis2Placement FromAffine(const Affine& a) {
  QmgAxis2Placement p;
  double l[3];
  for (int i = 0; i < 3; ++i) l[i] = Length(a.c[i]);
  p.m_xAxis = a.c[0] * (1.0 / l[0]);
  p.m_yAxis = a.c[1] * (1.0 / l[1]);
  p.m_zAxis = a.c[2] * (1.0 / l[2]);
  p.m_scale = QmgVector3d(l[0], l[1], l[2]);
  p.m_origin = a.o;
  // Unit lengths stay exactly 1 so that identity placements compare equal.
  for (int i = 0; i < 3; ++i)
    if (std::fabs(l[i] - 1.0) < 1e-15) (&p.m_scale.m_dX)[i] = 1.0;
  return p;
}

// a after b.
inline Affine Compose(const Affine& a, const Affine& b) {
  Affine r;
  for (int i = 0; i < 3; ++i) r.c[i] = a.ApplyLinear(b.c[i]);
  r.o = a.Apply(b.o);
  return r;
}

inline bool IsIdentity(const QmgAxis2Placement& p) {
  return p.m_xAxis == QmgVector3d(1, 0, 0) && p.m_yAxis == QmgVector3d(0, 1, 0) &&
         p.m_zAxis == QmgVector3d(0, 0, 1) && p.m_origin == QmgVector3d(0, 0, 0) &&
         p.m_scale == QmgVector3d(1, 1, 1);
}

}  // namespace qmg_curve

#define QMG_CURVE_FAIL(status) ::qmg_curve::Fail((status), u"qmkgeom/" QMG_SOURCE_NAME, __LINE__)
