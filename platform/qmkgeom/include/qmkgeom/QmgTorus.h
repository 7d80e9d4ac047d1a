#pragma once
// Torus (kind 15035): S(s, t) = ((R + r cos t) cos s, (R + r cos t) sin s,
// r sin t) in the local frame; R the major radius (of the centre circle,
// may be negative after the kernel's normalisation), r the minor radius;
// both parameters angles (periodic), created in degrees (0..360 each).
// With |r| > |R| the tube passes through the axis (self-intersecting).
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTransformation.h"

class QMKGEOM_API QmgTorus : public QmgSurface {
 public:
  QmgTorus();
  QmgTorus(const QmgTorus& other) = default;
  ~QmgTorus() override;

  // 200 for a negative or non-finite radius, a minor radius of 0 or an
  // unusable placement. A major radius of 0 is accepted (a sphere swept
  // twice), so is a minor radius above the major one.
  static uint32_t Create(const QmgAxis2Placement& placement, double majorRadius, double minorRadius,
                         QmgCountedPtr<QmgSurface>* out);
  static uint32_t Create(const QmgTransformation& placement, double majorRadius, double minorRadius,
                         QmgCountedPtr<QmgSurface>* out) {
    return Create(placement.GetPlacement(), majorRadius, minorRadius, out);
  }
  uint32_t GetDefinition(QmgAxis2Placement* placement, double* majorRadius, double* minorRadius,
                         QmgVector3d* scale) const;
  // Centre, major and minor radius, scale.
  uint32_t GetData(QmgVector3d* origin, double* majorRadius, double* minorRadius, QmgVector3d* scale) const;
  // The circle of the tube's centres (radius R in the placement's xy
  // plane), parameterised like the surface's angle around the axis over
  // the full turn. 22 for a placement that is not a similarity.
  uint32_t GetCentreCircle(QmgCountedPtr<QmgCurve>* out) const;
  bool IsSelfIntersecting() const;
  // Whether the point at (u, v) lies on the outer part of a
  // self-intersecting torus (the part farther from the axis than the
  // centre circle's points at the same height): false on the inner
  // (lemon) part; for other tori whether R + r cos t >= R.
  bool GetPointSide(const QmgVector2d& uv) const;
  bool IsPointOnPositiveSide(const QmgVector2d& uv) const { return GetPointSide(uv); }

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
  bool GetAnalyticProjections(const QmgVector3d& localPoint, QmgArray<QmgVector2d>* own) const override;

  // Fields the kernel reads and writes directly, in this order.
  double m_dMinorRadius = 1.0;
  double m_dMajorRadius = 2.0;
};
