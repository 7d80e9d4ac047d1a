#pragma once
// QmSweepFrame: the motion that carries a sweep's profiles to one station
// of the path: a profile point p goes to p.x X + p.y Y + p.z Z + O.
#include "qmkgeom/QmgVector3d.h"

struct QmSweepFrame {
  QmgVector3d m_x{1.0, 0.0, 0.0};
  QmgVector3d m_y{0.0, 1.0, 0.0};
  QmgVector3d m_z{0.0, 0.0, 1.0};
  QmgVector3d m_origin{0.0, 0.0, 0.0};

  QmgVector3d Apply(const QmgVector3d& p) const {
    return QmgVector3d(p.m_dX * m_x.m_dX + m_origin.m_dX + p.m_dY * m_y.m_dX + p.m_dZ * m_z.m_dX,
                       p.m_dX * m_x.m_dY + m_origin.m_dY + p.m_dY * m_y.m_dY + p.m_dZ * m_z.m_dY,
                       p.m_dX * m_x.m_dZ + m_origin.m_dZ + p.m_dY * m_y.m_dZ + p.m_dZ * m_z.m_dZ);
  }
};
