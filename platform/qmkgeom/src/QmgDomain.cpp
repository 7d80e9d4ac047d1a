#include "qmkgeom/QmgDomain.h"

#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

void QmgDomain::Serialize(QmgSerialization& writer) const {
  m_min.Serialize(writer);
  m_max.Serialize(writer);
}

bool QmgDomain::Deserialize(QmgDeserialization& reader) {
  QmgDomain d;
  if (!d.m_min.Deserialize(reader) || !d.m_max.Deserialize(reader)) return false;
  *this = d;
  return true;
}
