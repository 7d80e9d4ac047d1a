/*
 * Streams a 2D vector as x, then y; a failed read leaves the old values, since both are read
 * first.
 */
#include "qmkgeom/QmgVector2d.h"

#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

void QmgVector2d::Serialize(QmgSerialization& writer) const {
  writer.WriteDouble(m_dX);
  writer.WriteDouble(m_dY);
}

bool QmgVector2d::Deserialize(QmgDeserialization& reader) {
  double x, y;
  if (!reader.ReadDouble(&x) || !reader.ReadDouble(&y)) return false;
  m_dX = x;
  m_dY = y;
  return true;
}
