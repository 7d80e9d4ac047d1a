#pragma once
// Surface given in cylindrical coordinates of a basis surface (PRC
// cylindrical surface, 83), with a tolerance. The record is read, kept and
// written back as it stands; how the basis's coordinates are read as
// cylindrical ones is not described by any source of the format at hand,
// so evaluation (and with it boxes, projection and conversion) answers 22.
// Own parameters: the basis's parameters over its domain (a file's
// parameterisation replaces them).
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgSurface.h"

class QMKGEOM_API QmgCylindricalSurface : public QmgSurface {
 public:
  QmgCylindricalSurface();
  QmgCylindricalSurface(const QmgCylindricalSurface& other);
  ~QmgCylindricalSurface() override;

  // The basis is shared (counted). 200 for a null basis, a basis with an
  // empty domain or a non-finite tolerance.
  static uint32_t Create(QmgSurface* basis, double tolerance, QmgCountedPtr<QmgSurface>* out);
  uint32_t GetDefinition(QmgCountedPtr<QmgSurface>* basis, double* tolerance) const;
  QmgSurface* GetBasisSurface() const { return m_basis.Get(); }
  double GetTolerance() const { return m_dTolerance; }

  uint32_t GetType() const override;
  const char* GetClassName() const override;
  uint32_t GetPRCType() const override;
  QmgSurface* Clone() const override;
  using QmgSurface::Clone;
  bool SerializePRC(QmgSerialization& writer) const override;
  bool ReadPRCFields(QmgDeserialization& reader) override;

  uint32_t EvaluateOwn(double s, double t, uint32_t order, QmgVector3d* out, bool sSide, bool tSide) const override;
  QmgInterval GetOwnRange(int ownDirection) const override;

  QmgCountedPtr<QmgSurface> m_basis;
  double m_dTolerance = 0.0;
};
