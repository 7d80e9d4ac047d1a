#include "qmkgeom/QmgVector3d.h"

#include <cmath>

#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

bool QmgVector3d::Normalize() {
  double sq = SquaredLength();
  if (!(sq > 1e-24)) return false;
  // A unit vector to the last bit (an axis, one normalized before) is its
  // own normal: the division by a length of exactly 1 would change nothing.
  if (sq == 1.0) return true;
  double inv = 1.0 / std::sqrt(sq);
  m_dX *= inv;
  m_dY *= inv;
  m_dZ *= inv;
  return true;
}

void QmgVector3d::Serialize(QmgSerialization& writer) const {
  writer.WriteDouble(m_dX);
  writer.WriteDouble(m_dY);
  writer.WriteDouble(m_dZ);
}

bool QmgVector3d::Deserialize(QmgDeserialization& reader) {
  double x, y, z;
  if (!reader.ReadDouble(&x) || !reader.ReadDouble(&y) || !reader.ReadDouble(&z)) return false;
  m_dX = x;
  m_dY = y;
  m_dZ = z;
  return true;
}
