/*
 * Stores a box as its minimum then its maximum corner; a failed read leaves the target box
 * unchanged.
 */
#include "qmkgeom/QmgBox.h"

#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

void QmgBox::Serialize(QmgSerialization& writer) const {
  m_min.Serialize(writer);
  m_max.Serialize(writer);
}

bool QmgBox::Deserialize(QmgDeserialization& reader) {
  QmgBox b;
  if (!b.m_min.Deserialize(reader) || !b.m_max.Deserialize(reader)) return false;
  *this = b;
  return true;
}
