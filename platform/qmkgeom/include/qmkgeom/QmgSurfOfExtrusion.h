#pragma once
// Surface of linear extrusion (kind 15038): S(s, t) = C(s) + t V in the
// local frame; s the curve's parameter, t along the sweep vector V
// (created over [0, 1], extensible).
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"

class QMKGEOM_API QmgSurfOfExtrusion : public QmgSurface {
 public:
  QmgSurfOfExtrusion();
  QmgSurfOfExtrusion(const QmgSurfOfExtrusion& other);
  ~QmgSurfOfExtrusion() override;

  // 200 for a null or 2D curve or a null or non-finite vector.
  static uint32_t Create(QmgCurve* curve, const QmgVector3d& sweep, QmgCountedPtr<QmgSurface>* out);
  uint32_t GetDefinition(QmgCountedPtr<QmgCurve>* curve, QmgVector3d* sweep) const;
  QmgCurve* GetBaseCurve() const { return m_curve.Get(); }

  uint32_t GetType() const override;
  const char* GetClassName() const override;
  uint32_t GetPRCType() const override;
  QmgSurface* Clone() const override;
  using QmgSurface::Clone;
  uint32_t ConvertToNurbs(const QmgDomain* domain, const QmgApproximation* settings,
                          QmgCountedPtr<QmgBSplineSurface>* out) const override;
  bool SerializePRC(QmgSerialization& writer) const override;
  bool ReadPRCFields(QmgDeserialization& reader) override;

  uint32_t EvaluateOwn(double s, double t, uint32_t order, QmgVector3d* out, bool sSide, bool tSide) const override;
  QmgInterval GetOwnRange(int ownDirection) const override;
  bool IsOwnDirectionExtensible(int ownDirection) const override;

  QmgCountedPtr<QmgCurve> m_curve;
  QmgVector3d m_sweep{0, 0, 1};
};

using QmgExtrusionSurface = QmgSurfOfExtrusion;
