#pragma once
// Two doubles (u, v or x, y). Stream form: two Doubles.
#include "qmkgeom/QmKGeomExport.h"

class QmgSerialization;
class QmgDeserialization;

class QMKGEOM_API QmgVector2d {
 public:
  QmgVector2d() = default;
  QmgVector2d(double x, double y) : m_dX(x), m_dY(y) {}
  // Exact comparison: NaN is unequal to everything, -0 equals 0.
  bool operator==(const QmgVector2d& o) const { return m_dX == o.m_dX && m_dY == o.m_dY; }
  bool operator!=(const QmgVector2d& o) const { return !(*this == o); }
  void Serialize(QmgSerialization& writer) const;
  bool Deserialize(QmgDeserialization& reader);

  double m_dX = 0.0;
  double m_dY = 0.0;
};
