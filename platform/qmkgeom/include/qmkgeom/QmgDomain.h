#pragma once
// 2D parameter domain (umin, vmin, umax, vmax); empty = minimum (1, 0),
// maximum (-1, 0), the default. Stream form: the format's Domain, minimum
// then maximum as Vector2d (four Doubles).
#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgVector2d.h"

class QMKGEOM_API QmgDomain {
 public:
  QmgDomain() = default;
  QmgDomain(double uMin, double vMin, double uMax, double vMax) : m_min(uMin, vMin), m_max(uMax, vMax) {}
  ~QmgDomain() = default;

  bool IsEmpty() const { return !(m_min.m_dX <= m_max.m_dX && m_min.m_dY <= m_max.m_dY); }
  bool operator==(const QmgDomain& o) const { return m_min == o.m_min && m_max == o.m_max; }
  // The line origin + t direction against the domain (border included):
  // true when it meets it, t1 <= t2 receiving the parameters where it
  // enters and leaves. A null direction meets it when the origin lies
  // inside (t1 = t2 = 0). false for an empty domain, non-finite input or
  // null outputs.
  bool IntersectLine(const QmgVector2d& origin, const QmgVector2d& direction, double* t1, double* t2) const;
  void Serialize(QmgSerialization& writer) const;
  bool Deserialize(QmgDeserialization& reader);

  QmgVector2d m_min{1.0, 0.0};
  QmgVector2d m_max{-1.0, 0.0};
};
