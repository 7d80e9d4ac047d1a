#pragma once
// Cone (kind 15033): S(s, t) = ((r + t tan a) cos s, (r + t tan a) sin s,
// t) in the local frame: r the radius at the placement, a the semi-angle
// (radians; negative when the radius shrinks along z), s an angle
// (periodic, created in degrees), t along the axis. The apex lies at
// t = -r cos a / sin a (the apex parameter, own units).
#include <cmath>
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTransformation.h"

class QMKGEOM_API QmgCone : public QmgSurface {
 public:
  QmgCone();
  QmgCone(const QmgCone& other) = default;
  ~QmgCone() override;

  // The half angle in degrees (the conversion to the stored radians is
  // here and nowhere else). 200 for a negative or non-finite radius, a
  // half angle of 0 or with |angle| >= 90 degrees, or an unusable
  // placement.
  static uint32_t Create(const QmgAxis2Placement& placement, double radius, double halfAngleDegrees,
                         QmgCountedPtr<QmgSurface>* out);
  static uint32_t Create(const QmgTransformation& placement, double radius, double halfAngleDegrees,
                         QmgCountedPtr<QmgSurface>* out) {
    return Create(placement.GetPlacement(), radius, halfAngleDegrees, out);
  }
  // The cone through two circles: centres p1 and p2 on the axis of the
  // placement (its z axis is replaced by the direction p1 -> p2), radii r1
  // at p1 and r2 at p2. 200 when p1 = p2, r1 = r2 (a cylinder), or a
  // radius is negative. The flag is reserved (false).
  static uint32_t Create(const QmgAxis2Placement& placement, const QmgVector3d& p1, const QmgVector3d& p2, double r1,
                         double r2, bool flag, QmgCountedPtr<QmgSurface>* out);
  // Placement, radius, semi-angle in degrees, the placement's scale.
  uint32_t GetDefinition(QmgAxis2Placement* placement, double* radius, double* halfAngleDegrees,
                         QmgVector3d* scale) const;
  // The apex parameter in the surface's parameters and the direction it
  // runs in (1: v, 0: u when the parameters are exchanged).
  uint32_t GetApexParameter(double* parameter, int* direction) const;
  double GetApexParameter() const { return m_dApexParameter; }
  // Sets the semi-angle (radians) and recomputes the apex parameter; 200
  // for 0, |a| >= pi/2 or non-finite.
  uint32_t SetSemiAngle(double radians);
  double GetSemiAngle() const { return m_dSemiAngle; }
  // tan of the semi-angle (kept by SetSemiAngle for the evaluation; the
  // kernel may set the semi-angle directly, so the kept value serves only
  // the angle it was computed for).
  double TanOfSemiAngle() const { return m_dTanAngle == m_dSemiAngle ? m_dTan : std::tan(m_dSemiAngle); }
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

  // Fields the kernel reads and writes directly (own units, radians).
  double m_dRadius = 1.0;
  double m_dSemiAngle = 0.7853981633974483;
  double m_dApexParameter = -1.0;

 private:
  // tan of m_dTanAngle, set by SetSemiAngle (tan 0 = 0 holds for the
  // initial pair).
  double m_dTanAngle = 0.0;
  double m_dTan = 0.0;
};
