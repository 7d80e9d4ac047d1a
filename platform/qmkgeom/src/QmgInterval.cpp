/*
 * Tests values against a range and writes or reads its two ends, lower first.
 */
#include "qmkgeom/QmgInterval.h"

#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

// Tolerance widens both ends: for 0 to 1 with tolerance 0.5, the value 1.5 passes unless strict.
bool QmgInterval::IsValueInside(double v, bool strict, double tolerance) const {
  if (IsEmpty()) return false;
  if (strict) return v > m_dMin - tolerance && v < m_dMax + tolerance;
  return v >= m_dMin - tolerance && v <= m_dMax + tolerance;
}

void QmgInterval::Serialize(QmgSerialization& writer) const {
  writer.WriteDouble(m_dMin);
  writer.WriteDouble(m_dMax);
}

// Members change only after both reads succeed.
bool QmgInterval::Deserialize(QmgDeserialization& reader) {
  double a, b;
  if (!reader.ReadDouble(&a) || !reader.ReadDouble(&b)) return false;
  m_dMin = a;
  m_dMax = b;
  return true;
}
