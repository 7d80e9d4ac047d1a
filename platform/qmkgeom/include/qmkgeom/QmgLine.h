#pragma once
// Straight line (kind 14305, PRC line 22): the x axis of its placement,
// own parameter the length along it (point origin + s X sx). Unbounded in
// principle: the interval may be extended anywhere; an unbounded line is
// written with the interval (-12345, 12345).
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgCurve.h"

class QMKGEOM_API QmgLine : public QmgCurve {
 public:
  // Line through the point along the direction (its length is the unit of
  // the parameter: point + t direction), over the interval (null: the
  // unbounded interval), dimension 2 or 3. 200 for a null or non-finite
  // direction or point.
  QmgLine(const QmgVector3d& point, const QmgVector3d& direction, const QmgInterval* interval = nullptr,
          uint32_t dimension = 3);
  QmgLine(const QmgLine& other) = default;
  ~QmgLine() override;
  // As the constructor; 0 and the line in *out.
  static uint32_t Create(const QmgVector3d& point, const QmgVector3d& direction, QmgCountedPtr<QmgCurve>* out,
                         const QmgInterval* interval = nullptr, uint32_t dimension = 3);

  uint32_t GetType() const override { return kQmgTypeLine; }
  bool IsKindOf(uint32_t type) const override;
  const char* GetClassName() const override { return "QmgLine"; }
  uint32_t GetKindOfDepth(uint32_t type) const override;
  uint32_t GetPRCType() const override { return 22; }
  bool IsAnalytic() const override { return true; }
  QmgCurve* Clone() const override;

  // The point at parameter 0 and the derivative (direction per unit of t).
  uint32_t GetLineDefinition(QmgVector3d* point, QmgVector3d* direction) const;

  uint32_t ComputeBox(const QmgInterval* interval, QmgBox* box) const override;
  uint32_t ProjectPoint(const QmgInterval* interval, const QmgVector3d& point, bool nearestOnly, const double* bound,
                        const double* tolerance, int allowOutside, QmgArray<QmgCurvePointResult>* results,
                        int reserved = 0) const override;
  uint32_t ConvertToBSpline(const QmgInterval* interval, const QmgApproximation* settings,
                            QmgCountedPtr<QmgBSplineCurve>* out) const override;
  bool SerializePRC(QmgSerialization& writer) const override;
  static bool DeserializePRC(QmgDeserialization& reader, QmgCountedPtr<QmgCurve>* out);

  uint32_t EvaluateOwn(double s, uint32_t order, QmgVector3d* out, bool fromAbove) const override;
  QmgInterval GetOwnRange() const override;
  bool IsOwnExtensible() const override { return true; }
  uint32_t GetSamplesPerSpan() const override { return 1; }
  bool HasExactBSplineForm() const override { return true; }
  uint32_t Validate() const override { return m_bValid ? 0 : 200; }

  bool m_bValid = true;

 private:
  explicit QmgLine(uint32_t dimension);
  friend class QmgCurve;
};
