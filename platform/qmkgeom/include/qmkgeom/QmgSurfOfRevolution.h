#pragma once
// Surface of revolution (kind 15032): the generatrix curve turned about an
// axis. Own parameters: s the angle (periodic, radians), t the
// generatrix's parameter. In the local frame the axis passes through the
// axis origin along z = x axis cross y axis, angle 0 being the generatrix
// itself: S(s, t) = O + R_s (C(t) - O).
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"

class QMKGEOM_API QmgSurfOfRevolution : public QmgSurface {
 public:
  QmgSurfOfRevolution();
  QmgSurfOfRevolution(const QmgSurfOfRevolution& other);
  ~QmgSurfOfRevolution() override;

  // The 3D curve turned about the axis through the point along the
  // direction, s over a whole turn in radians. 200 for a null or 2D curve,
  // a null or non-finite axis. The curve is shared (counted).
  static uint32_t Create(QmgCurve* generatrix, const QmgVector3d& axisPoint, const QmgVector3d& axisDirection,
                         QmgCountedPtr<QmgSurface>* out);
  uint32_t GetDefinition(QmgCountedPtr<QmgCurve>* generatrix, QmgVector3d* axisPoint,
                         QmgVector3d* axisDirection) const;
  QmgCurve* GetGeneratrix() const { return m_generatrix.Get(); }
  // Replaces the generatrix (another 3D curve); 200 otherwise.
  uint32_t SetGeneratrix(QmgCurve* generatrix);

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
  double GetOwnPeriod(int ownDirection) const override;

  QmgCountedPtr<QmgCurve> m_generatrix;
  QmgVector3d m_axisOrigin;
  QmgVector3d m_axisX{1, 0, 0};
  QmgVector3d m_axisY{0, 1, 0};
  double m_dTolerance = 0.0;  // PRC tolerance, kept for the round trip
};

using QmgRevolutionSurface = QmgSurfOfRevolution;

// The surface of revolution of the curve about the axis (the tolerance is
// the caller's precision, kept with the surface).
QMKGEOM_API uint32_t QmKGeomCreateRevolutionSurface(QmgCurve* curve, const QmgVector3d& axisPoint,
                                                    const QmgVector3d& axisDirection, double tolerance,
                                                    QmgCountedPtr<QmgSurface>* out);
