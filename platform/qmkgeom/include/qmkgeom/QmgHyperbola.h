#pragma once
// Hyperbola branch (kind 14307, PRC hyperbola 20): (a cosh s, b sinh s, 0)
// in its placement, a the semi axis (along x), b the semi image axis. The
// format's closing type value is kept as read; in PRC the hyperbola is
// written as its rational B-spline form (readers disagree on the width of
// that type), and read in both forms.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgConic.h"

class QMKGEOM_API QmgHyperbola : public QmgConic {
 public:
  // 200 for a semi axis not above 0, non-finite values or an unusable
  // placement or interval.
  static uint32_t Create(const QmgAxis2Placement& placement, double semiAxis, double semiImageAxis,
                         const QmgInterval& interval, uint32_t dimension, QmgCountedPtr<QmgCurve>* out);
  QmgHyperbola(const QmgHyperbola& other) = default;
  ~QmgHyperbola() override;

  uint32_t GetType() const override { return kQmgTypeHyperbola; }
  bool IsKindOf(uint32_t type) const override;
  const char* GetClassName() const override { return "QmgHyperbola"; }
  uint32_t GetKindOfDepth(uint32_t type) const override;
  uint32_t GetPRCType() const override { return 20; }
  QmgCurve* Clone() const override;

  // Placement, a (semi axis) and b (semi image axis).
  uint32_t GetDefinition(QmgAxis2Placement* placement, double* a, double* b) const;

  uint32_t ConvertToBSpline(const QmgInterval* interval, const QmgApproximation* settings,
                            QmgCountedPtr<QmgBSplineCurve>* out) const override;
  bool SerializePRC(QmgSerialization& writer) const override;
  static bool DeserializePRC(QmgDeserialization& reader, QmgCountedPtr<QmgCurve>* out);

  uint32_t EvaluateOwn(double s, uint32_t order, QmgVector3d* out, bool fromAbove) const override;
  QmgInterval GetOwnRange() const override;
  bool IsOwnExtensible() const override { return true; }
  bool HasExactBSplineForm() const override { return true; }
  uint32_t Validate() const override;

  double m_dSemiAxis = 1.0;
  double m_dSemiImageAxis = 1.0;
  uint32_t m_uiHyperbolaType = 0;

 private:
  explicit QmgHyperbola(uint32_t dimension) : QmgConic(dimension) {}
};
