#include "qmkgeom/QmgBox.h"

#include <algorithm>

#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

void QmgBox::Extend(const QmgVector3d& p) {
  if (!IsValid()) {
    m_min = m_max = p;
    return;
  }
  m_min = {std::min(m_min.m_dX, p.m_dX), std::min(m_min.m_dY, p.m_dY), std::min(m_min.m_dZ, p.m_dZ)};
  m_max = {std::max(m_max.m_dX, p.m_dX), std::max(m_max.m_dY, p.m_dY), std::max(m_max.m_dZ, p.m_dZ)};
}

void QmgBox::Extend(const QmgBox& other) {
  if (!other.IsValid()) return;
  Extend(other.m_min);
  Extend(other.m_max);
}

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
