/*
 * Compares, writes and reads a box held as three axes and three intervals, with all axes stored
 * before the intervals.
 */
#include "qmkgeom/QmgOrientedBox.h"

#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

bool QmgOrientedBox::operator==(const QmgOrientedBox& o) const {
  for (int i = 0; i < 3; ++i)
    if (m_axes[i] != o.m_axes[i] || !(m_intervals[i] == o.m_intervals[i])) return false;
  return true;
}

void QmgOrientedBox::Serialize(QmgSerialization& writer) const {
  for (const auto& a : m_axes) a.Serialize(writer);
  for (const auto& i : m_intervals) i.Serialize(writer);
}

bool QmgOrientedBox::Deserialize(QmgDeserialization& reader) {
  // Read into a temporary, so a record that fails halfway leaves this box unchanged.
  QmgOrientedBox b;
  for (auto& a : b.m_axes)
    if (!a.Deserialize(reader)) return false;
  for (auto& i : b.m_intervals)
    if (!i.Deserialize(reader)) return false;
  *this = b;
  return true;
}
