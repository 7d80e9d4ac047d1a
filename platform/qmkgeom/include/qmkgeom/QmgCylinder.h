#pragma once
// Cylinder (kind 15034): S(s, t) = (r cos s, r sin s, t) in the local
// frame; s an angle (periodic, created in degrees: domain 0..360), t along
// the axis (unbounded).
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTransformation.h"

class QMKGEOM_API QmgCylinder : public QmgSurface {
 public:
  QmgCylinder();
  QmgCylinder(const QmgCylinder& other) = default;
  ~QmgCylinder() override;

  // 200 for a negative or non-finite radius or an unusable placement. A
  // radius of 0 is accepted (a degenerate cylinder: its axis).
  static uint32_t Create(const QmgAxis2Placement& placement, double radius, QmgCountedPtr<QmgSurface>* out);
  static uint32_t Create(const QmgTransformation& placement, double radius, QmgCountedPtr<QmgSurface>* out) {
    return Create(placement.GetPlacement(), radius, out);
  }
  // Placement, radius and the placement's scale triple.
  uint32_t GetDefinition(QmgAxis2Placement* placement, double* radius, QmgVector3d* scale) const;
  double GetRadius() const { return m_dRadius; }

  uint32_t GetType() const override;
  const char* GetClassName() const override;
  uint32_t GetPRCType() const override;
  bool IsAnalytic() const override { return true; }
  QmgSurface* Clone() const override;
  using QmgSurface::Clone;
  uint32_t ComputeBox(const QmgDomain* domain, QmgBox* box) const override;
  uint32_t ConvertToNurbs(const QmgDomain* domain, const QmgApproximation* settings,
                          QmgCountedPtr<QmgBSplineSurface>* out) const override;
  bool SerializePRC(QmgSerialization& writer) const override;
  bool ReadPRCFields(QmgDeserialization& reader) override;

  uint32_t EvaluateOwn(double s, double t, uint32_t order, QmgVector3d* out, bool sSide, bool tSide) const override;
  QmgInterval GetOwnRange(int ownDirection) const override;
  double GetOwnPeriod(int ownDirection) const override;
  bool IsOwnDirectionExtensible(int ownDirection) const override;
  bool GetAnalyticProjections(const QmgVector3d& localPoint, QmgArray<QmgVector2d>* own) const override;

  double m_dRadius = 1.0;
};
