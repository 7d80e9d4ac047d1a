#pragma once
// Parameter interval (minimum, maximum); empty when maximum < minimum, the
// default (1, -1). Stream form: the format's Interval, two Doubles.
#include "qmkgeom/QmKGeomExport.h"

class QmgSerialization;
class QmgDeserialization;

class QMKGEOM_API QmgInterval {
 public:
  QmgInterval() = default;
  QmgInterval(double minimum, double maximum) : m_dMin(minimum), m_dMax(maximum) {}
  ~QmgInterval() = default;

  bool IsEmpty() const { return !(m_dMin <= m_dMax); }
  double Length() const { return IsEmpty() ? 0.0 : m_dMax - m_dMin; }
  // An empty interval contains nothing; otherwise v in [min - tol, max + tol]
  // (strict: the open interval).
  bool IsValueInside(double v, bool strict, double tolerance) const;
  bool operator==(const QmgInterval& o) const { return m_dMin == o.m_dMin && m_dMax == o.m_dMax; }
  void Serialize(QmgSerialization& writer) const;
  bool Deserialize(QmgDeserialization& reader);

  double m_dMin = 1.0;
  double m_dMax = -1.0;
};
