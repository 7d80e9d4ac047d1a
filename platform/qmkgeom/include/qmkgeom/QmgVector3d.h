#pragma once
// Three doubles (a point or a vector). Stream form: three Doubles.
#include "qmkgeom/QmKGeomExport.h"

class QmgSerialization;
class QmgDeserialization;

class QMKGEOM_API QmgVector3d {
 public:
  QmgVector3d() = default;
  QmgVector3d(double x, double y, double z) : m_dX(x), m_dY(y), m_dZ(z) {}
  // Exact comparison: NaN is unequal to everything, -0 equals 0.
  bool operator==(const QmgVector3d& o) const {
    return m_dX == o.m_dX && m_dY == o.m_dY && m_dZ == o.m_dZ;
  }
  bool operator!=(const QmgVector3d& o) const { return !(*this == o); }
  QmgVector3d operator+(const QmgVector3d& o) const { return {m_dX + o.m_dX, m_dY + o.m_dY, m_dZ + o.m_dZ}; }
  QmgVector3d operator-(const QmgVector3d& o) const { return {m_dX - o.m_dX, m_dY - o.m_dY, m_dZ - o.m_dZ}; }
  QmgVector3d operator*(double s) const { return {m_dX * s, m_dY * s, m_dZ * s}; }
  double Dot(const QmgVector3d& o) const { return m_dX * o.m_dX + m_dY * o.m_dY + m_dZ * o.m_dZ; }
  QmgVector3d Cross(const QmgVector3d& o) const {
    return {m_dY * o.m_dZ - m_dZ * o.m_dY, m_dZ * o.m_dX - m_dX * o.m_dZ, m_dX * o.m_dY - m_dY * o.m_dX};
  }
  double SquaredLength() const { return Dot(*this); }
  // Normalises in place when the squared length exceeds 1e-24; returns
  // whether it did.
  bool Normalize();
  void Serialize(QmgSerialization& writer) const;
  bool Deserialize(QmgDeserialization& reader);

  double m_dX = 0.0;
  double m_dY = 0.0;
  double m_dZ = 0.0;
};
