#pragma once
// Polyline (kind 14316, PRC polyline 25): straight pieces through its
// points, own parameter s in [0, n - 1] (point i at s = i), in its
// placement. The end pieces continue beyond the ends when extended.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgCurve.h"

class QMKGEOM_API QmgPolyline : public QmgCurve {
 public:
  // Through the points (at least 2, finite), dimension 2 or 3.
  static uint32_t Create(const QmgVector3d* points, uint32_t count, uint32_t dimension, QmgCountedPtr<QmgCurve>* out);
  QmgPolyline(const QmgPolyline& other) = default;
  ~QmgPolyline() override;

  uint32_t GetType() const override { return kQmgTypePolyline; }
  bool IsKindOf(uint32_t type) const override;
  const char* GetClassName() const override { return "QmgPolyline"; }
  uint32_t GetKindOfDepth(uint32_t type) const override;
  uint32_t GetPRCType() const override { return 25; }
  QmgCurve* Clone() const override;

  // The points in space (placement applied).
  uint32_t GetDefinition(QmgArray<QmgVector3d>* points) const;
  // Points between the interval's ends (null: the curve's): the end
  // points and the vertices strictly between them, in the order of t.
  uint32_t GetPointsInInterval(const QmgInterval* interval, QmgArray<QmgVector3d>* points) const;
  uint32_t GetPolylinePoints(const QmgInterval* interval, QmgArray<QmgVector3d>* points) const override {
    return GetPointsInInterval(interval, points);
  }

  uint32_t ConvertToBSpline(const QmgInterval* interval, const QmgApproximation* settings,
                            QmgCountedPtr<QmgBSplineCurve>* out) const override;
  bool SerializePRC(QmgSerialization& writer) const override;
  static bool DeserializePRC(QmgDeserialization& reader, QmgCountedPtr<QmgCurve>* out);

  uint32_t EvaluateOwn(double s, uint32_t order, QmgVector3d* out, bool fromAbove) const override;
  QmgInterval GetOwnRange() const override;
  bool IsOwnExtensible() const override { return true; }
  void GetOwnBreaks(QmgArray<double>* breaks) const override;
  uint32_t GetSamplesPerSpan() const override { return 1; }
  bool HasExactBSplineForm() const override { return true; }
  uint32_t Validate() const override;

  QmgArray<QmgVector3d> m_points;  // local points (z 0 for 2D)

 private:
  explicit QmgPolyline(uint32_t dimension) : QmgCurve(dimension) {}
};

using QmgPolyLine = QmgPolyline;
