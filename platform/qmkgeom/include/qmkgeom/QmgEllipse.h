#pragma once
// Ellipse (kind 14303, PRC ellipse 17): (a cos s, b sin s, 0) in its
// placement, a along x, b along y, s in radians, period 2 pi.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgConic.h"

class QMKGEOM_API QmgEllipse : public QmgConic {
 public:
  // 200 for a radius not above 0, non-finite values, an unusable
  // placement or an empty or longer than 2 pi range.
  static uint32_t Create(const QmgAxis2Placement& placement, double radiusX, double radiusY, double startRadians,
                         double endRadians, uint32_t dimension, QmgCountedPtr<QmgCurve>* out);
  QmgEllipse(const QmgEllipse& other) = default;
  ~QmgEllipse() override;

  uint32_t GetType() const override { return kQmgTypeEllipse; }
  bool IsKindOf(uint32_t type) const override;
  const char* GetClassName() const override { return "QmgEllipse"; }
  uint32_t GetKindOfDepth(uint32_t type) const override;
  uint32_t GetPRCType() const override { return 17; }
  QmgCurve* Clone() const override;

  // Placement, the first radius (along x) and the second (along y).
  uint32_t GetDefinition(QmgAxis2Placement* placement, double* radiusX, double* radiusY) const;

  // The exact box of the arc over the interval (null or empty: the curve's).
  uint32_t ComputeBox(const QmgInterval* interval, QmgBox* box) const override;
  uint32_t ConvertToBSpline(const QmgInterval* interval, const QmgApproximation* settings,
                            QmgCountedPtr<QmgBSplineCurve>* out) const override;
  bool SerializePRC(QmgSerialization& writer) const override;
  static bool DeserializePRC(QmgDeserialization& reader, QmgCountedPtr<QmgCurve>* out);

  uint32_t EvaluateOwn(double s, uint32_t order, QmgVector3d* out, bool fromAbove) const override;
  QmgInterval GetOwnRange() const override;
  double GetOwnPeriod() const override;
  bool HasExactBSplineForm() const override { return true; }
  uint32_t Validate() const override;

  double m_dRadiusX = 1.0;
  double m_dRadiusY = 1.0;

 private:
  explicit QmgEllipse(uint32_t dimension) : QmgConic(dimension) {}
};
