#pragma once
// Parabola (kind 14306, PRC parabola 24) with focal length f in its
// placement: form 1 (the default) is (f s^2, 2 f s, 0), the vertex at the
// origin, the focus at (f, 0, 0); form 0 is the format's other
// parameterisation x = s^2 / sqrt(s^2 + 16 f^2), y = 2 sqrt(x f) with the
// sign of s. In PRC the parabola is written as a quadratic B-spline over
// its interval (readers disagree on the width of the record's closing
// type) and read in both forms.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgConic.h"

class QMKGEOM_API QmgParabola : public QmgConic {
 public:
  // 200 for a focal length not above 0, non-finite values or an unusable
  // placement or interval.
  static uint32_t Create(const QmgAxis2Placement& placement, double focalLength, const QmgInterval& interval,
                         uint32_t dimension, QmgCountedPtr<QmgCurve>* out);
  QmgParabola(const QmgParabola& other) = default;
  ~QmgParabola() override;

  uint32_t GetType() const override { return kQmgTypeParabola; }
  bool IsKindOf(uint32_t type) const override;
  const char* GetClassName() const override { return "QmgParabola"; }
  uint32_t GetKindOfDepth(uint32_t type) const override;
  uint32_t GetPRCType() const override { return 24; }
  QmgCurve* Clone() const override;

  uint32_t GetDefinition(QmgAxis2Placement* placement, double* focalLength) const;

  uint32_t ConvertToBSpline(const QmgInterval* interval, const QmgApproximation* settings,
                            QmgCountedPtr<QmgBSplineCurve>* out) const override;
  bool SerializePRC(QmgSerialization& writer) const override;
  static bool DeserializePRC(QmgDeserialization& reader, QmgCountedPtr<QmgCurve>* out);

  uint32_t EvaluateOwn(double s, uint32_t order, QmgVector3d* out, bool fromAbove) const override;
  QmgInterval GetOwnRange() const override;
  bool IsOwnExtensible() const override { return true; }
  bool HasExactBSplineForm() const override { return m_uiForm == 1; }
  uint32_t Validate() const override;

  double m_dFocalLength = 1.0;
  uint32_t m_uiForm = 1;

 private:
  explicit QmgParabola(uint32_t dimension) : QmgConic(dimension) {}
};
