#pragma once
// Pipe surface (kind 15046, PRC 85): a circle of radius r swept along a
// spine curve C, its angle 0 pointing at the rail curve R:
//   S(s, a) = C(s) + r (cos a X(s) + sin a Y(s)),
// T = C' / |C'|, X the unit part of R(s) - C(s) normal to T, Y = X x T
// (the normal Su x Sv points away from the spine).
// Own parameters: s the spine's parameter (over its interval), a the angle
// (periodic; created in degrees). Partials up to the library's maximum
// order, exact from the curves' derivatives.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"

class QMKGEOM_API QmgPipeSurface : public QmgSurface {
 public:
  QmgPipeSurface();
  QmgPipeSurface(const QmgPipeSurface& other);
  ~QmgPipeSurface() override;

  // The curves are shared (counted). 200 for a null or 2D curve or a
  // radius that is not positive and finite.
  static uint32_t Create(QmgCurve* spine, QmgCurve* rail, double radius, QmgCountedPtr<QmgSurface>* out);
  QmgCurve* GetSpineCurve() const { return m_spine.Get(); }
  QmgCurve* GetRailCurve() const { return m_rail.Get(); }
  double GetRadius() const { return m_dRadius; }

  uint32_t GetType() const override;
  const char* GetClassName() const override;
  uint32_t GetPRCType() const override;
  QmgSurface* Clone() const override;
  using QmgSurface::Clone;
  bool SerializePRC(QmgSerialization& writer) const override;
  bool ReadPRCFields(QmgDeserialization& reader) override;

  uint32_t EvaluateOwn(double s, double t, uint32_t order, QmgVector3d* out, bool sSide, bool tSide) const override;
  QmgInterval GetOwnRange(int ownDirection) const override;
  double GetOwnPeriod(int ownDirection) const override;

  QmgCountedPtr<QmgCurve> m_spine;
  QmgCountedPtr<QmgCurve> m_rail;
  double m_dRadius = 1.0;
};
