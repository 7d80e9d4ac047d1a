/*
 * Holds three axes, an origin and a scale, turns them into a 4 by 4 matrix, and streams them in a
 * fixed order.
 */
#include "qmkgeom/QmgAxis2Placement.h"

#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

// Only the lengths are corrected; the axes are not made perpendicular.
void QmgAxis2Placement::Update() {
  m_xAxis.Normalize();
  m_yAxis.Normalize();
  m_zAxis.Normalize();
}

bool QmgAxis2Placement::IsIdentity() const { return *this == QmgAxis2Placement(); }

void QmgAxis2Placement::GetMatrix(double c[16]) const {
  const QmgVector3d* axes[3] = {&m_xAxis, &m_yAxis, &m_zAxis};
  const double scale[3] = {m_scale.m_dX, m_scale.m_dY, m_scale.m_dZ};
  const double origin[3] = {m_origin.m_dX, m_origin.m_dY, m_origin.m_dZ};
  // Row i is axis i times its scale, then the origin coordinate. Applied to a column vector v it
  // gives scale[i] * (axis i . v) + origin[i].
  for (int i = 0; i < 3; ++i) {
    c[4 * i + 0] = axes[i]->m_dX * scale[i];
    c[4 * i + 1] = axes[i]->m_dY * scale[i];
    c[4 * i + 2] = axes[i]->m_dZ * scale[i];
    c[4 * i + 3] = origin[i];
  }
  c[12] = c[13] = c[14] = 0.0;
  c[15] = 1.0;
}

void QmgAxis2Placement::Serialize(QmgSerialization& writer) const {
  m_xAxis.Serialize(writer);
  m_yAxis.Serialize(writer);
  m_zAxis.Serialize(writer);
  m_origin.Serialize(writer);
  m_scale.Serialize(writer);
}

bool QmgAxis2Placement::Deserialize(QmgDeserialization& reader) {
  // Read into a temporary so that a stream ending midway leaves this placement unchanged.
  QmgAxis2Placement p;
  if (!p.m_xAxis.Deserialize(reader) || !p.m_yAxis.Deserialize(reader) || !p.m_zAxis.Deserialize(reader) ||
      !p.m_origin.Deserialize(reader) || !p.m_scale.Deserialize(reader))
    return false;
  *this = p;
  return true;
}
