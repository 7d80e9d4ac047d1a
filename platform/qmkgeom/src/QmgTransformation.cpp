#include "qmkgeom/QmgTransformation.h"

#include <cmath>

#include "qmkgeom/QmKGeomTrace.h"

uint32_t QmgTransformation::Init(const QmgVector3d& origin, const QmgVector3d& firstDirection,
                                 const QmgVector3d& secondDirection, int32_t) {
  QmgVector3d x = firstDirection;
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
  m_bIdentity = m_placement.IsIdentity();
  return true;
}
