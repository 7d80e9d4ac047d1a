#pragma once
// Circle or arc (kind 14304, PRC circle 14): (r cos s, r sin s, 0) in its
// placement, s the angle in radians, periodic with period 2 pi.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgConic.h"

class QMKGEOM_API QmgCircle : public QmgConic {
 public:
  // Circle of the radius in the placement's xy plane over [start, end]
  // (radians). 200 for a radius not above 0, a non-finite value, an
  // unusable placement or an empty or longer than 2 pi range.
  static uint32_t Create(const QmgAxis2Placement& placement, double radius, double startRadians,
                         double endRadians, uint32_t dimension, QmgCountedPtr<QmgCurve>* out);
  QmgCircle(const QmgCircle& other) = default;
  ~QmgCircle() override;

  uint32_t GetType() const override { return kQmgTypeCircle; }
  bool IsKindOf(uint32_t type) const override;
  const char* GetClassName() const override { return "QmgCircle"; }
  uint32_t GetKindOfDepth(uint32_t type) const override;
  uint32_t GetPRCType() const override { return 14; }
  QmgCurve* Clone() const override;

  // Placement, radius and the placement's scale vector.
  uint32_t GetDefinition(QmgAxis2Placement* placement, double* radius, QmgVector3d* scale) const;
  double GetRadius() const { return m_dRadius; }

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

  double m_dRadius = 1.0;

 private:
  explicit QmgCircle(uint32_t dimension) : QmgConic(dimension) {}
};
