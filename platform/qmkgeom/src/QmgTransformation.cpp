/*
 * Builds orthonormal frames from an origin and one or two directions, and carries points into or
 * out of a placement. The frame builders work on a local placement and store it with its identity
 * flag only once the directions prove usable, so a refused call leaves the object as it was.
 * TransformPoint uses just the placement it is given.
 */
#include "qmkgeom/QmgTransformation.h"

#include <cmath>

#include "qmkgeom/QmKGeomTrace.h"

uint32_t QmgTransformation::Init(const QmgVector3d& origin, const QmgVector3d& firstDirection,
                                 const QmgVector3d& secondDirection, int32_t) {
  QmgVector3d x = firstDirection;
  // The first direction is kept; the second only settles the plane. (2, 0, 0) and (1, 1, 0) give x
  // (1, 0, 0), z (0, 0, 1) and y (0, 1, 0). Parallel directions have a zero cross product, which
  // Normalize refuses.
  QmgVector3d z = firstDirection.Cross(secondDirection);
  if (!x.Normalize() || !z.Normalize()) {
    QmKGeomTraceError(20, u"qmkgeom/transformation", __LINE__, 0);
    return 20;
  }
  QmgAxis2Placement p;
  p.m_xAxis = x;
  p.m_zAxis = z;
  p.m_yAxis = z.Cross(x);
  p.m_origin = origin;
  m_placement = p;
  m_bIdentity = p.IsIdentity();
  return 0;
}

uint32_t QmgTransformation::InitFromDirection(const QmgVector3d& origin, const QmgVector3d& direction) {
  QmgVector3d z = direction;
  if (!std::isfinite(z.m_dX) || !std::isfinite(z.m_dY) || !std::isfinite(z.m_dZ) || !z.Normalize()) {
    QmKGeomTraceError(20, u"qmkgeom/transformation", __LINE__, 0);
    return 20;
  }
  const double limit = 1.0 / 64.0;
  // The world axis is chosen away from z, so the cross product below is at least about 1/64 long
  // and can be normalized. Direction (0, 0, 5) takes (0, 1, 0) and gives x (1, 0, 0), y (0, 1, 0).
  QmgVector3d world = (std::fabs(z.m_dX) < limit && std::fabs(z.m_dY) < limit) ? QmgVector3d(0, 1, 0)
                                                                                 : QmgVector3d(0, 0, 1);
  QmgVector3d x = world.Cross(z);
  x.Normalize();
  QmgAxis2Placement p;
  p.m_xAxis = x;
  p.m_zAxis = z;
  p.m_yAxis = z.Cross(x);
  p.m_origin = origin;
  m_placement = p;
  m_bIdentity = p.IsIdentity();
  return 0;
}

uint32_t QmgTransformation::Init(const double origin[3], const double firstDirection[3],
                                 const double secondDirection[3], int32_t flag) {
  return Init(QmgVector3d(origin[0], origin[1], origin[2]),
              QmgVector3d(firstDirection[0], firstDirection[1], firstDirection[2]),
              QmgVector3d(secondDirection[0], secondDirection[1], secondDirection[2]), flag);
}

bool QmgTransformation::Deserialize(QmgDeserialization& reader) {
  if (!m_placement.Deserialize(reader)) return false;
  // The flag is derived from the placement read, not read itself.
  m_bIdentity = m_placement.IsIdentity();
  return true;
}

uint32_t QmgTransformation::TransformPoint(const QmgAxis2Placement& placement, const QmgVector3d& point,
                                           QmgVector3d* out, int toFrame) {
  const QmgAxis2Placement& p = placement;
  auto finite = [](const QmgVector3d& v) {
    return std::isfinite(v.m_dX) && std::isfinite(v.m_dY) && std::isfinite(v.m_dZ);
  };
  if (out == nullptr || !finite(point) || !finite(p.m_origin) || !finite(p.m_xAxis) || !finite(p.m_yAxis) ||
      !finite(p.m_zAxis) || !finite(p.m_scale)) {
    QmKGeomTraceError(200, u"qmkgeom/transformation", __LINE__, 0);
    return 200;
  }
  const QmgVector3d a = p.m_xAxis * p.m_scale.m_dX, b = p.m_yAxis * p.m_scale.m_dY, c = p.m_zAxis * p.m_scale.m_dZ;
  if (toFrame == 0) {
    *out = p.m_origin + a * point.m_dX + b * point.m_dY + c * point.m_dZ;
    return 0;
  }
  // Cramer's rule on the columns a, b, c.
  const double det = a.Cross(b).Dot(c);
  const double size = a.SquaredLength() * b.SquaredLength() * c.SquaredLength();
  // Relative test: refuses axes whose determinant is within 1e-12 of zero for their lengths, and a
  // zero scale. Written negated, it also refuses NaN.
  if (!(det * det > 1e-24 * size) || !(size > 0.0)) {
    QmKGeomTraceError(20, u"qmkgeom/transformation", __LINE__, 0);
    return 20;
  }
  const QmgVector3d r = point - p.m_origin;
  *out = QmgVector3d(r.Cross(b).Dot(c) / det, a.Cross(r).Dot(c) / det, a.Cross(b).Dot(r) / det);
  return 0;
}
