#pragma once
// Intersection curve of two surfaces (kind 14308, PRC intersection 21),
// as readers deliver it: traced through chart points, each with its
// position, the parameters on both surfaces, the tangent and its own
// parameter. Evaluated by cubic Hermite interpolation between the chart
// points (position and tangent per unit of the own parameter).
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgVector2d.h"

struct QmgIntersectionChartPoint {
  QmgVector3d m_position;
  QmgVector2d m_uv1;
  QmgVector2d m_uv2;
  QmgVector3d m_tangent;
  double m_dParameter = 0.0;
  double m_dScale = 1.0;
  uint8_t m_uiFlags = 0;
};

class QMKGEOM_API QmgIntersectionCurve : public QmgCurve {
 public:
  // From the two surfaces (may be null) and at least two chart points
  // with increasing parameters. 200 otherwise.
  static uint32_t Create(QmgSurface* first, QmgSurface* second, const QmgIntersectionChartPoint* points,
                         uint32_t count, QmgCountedPtr<QmgCurve>* out);
  QmgIntersectionCurve(const QmgIntersectionCurve& other) = default;
  ~QmgIntersectionCurve() override;

  uint32_t GetType() const override { return kQmgTypeIntersectionCurve; }
  bool IsKindOf(uint32_t type) const override;
  const char* GetClassName() const override { return "QmgIntersectionCurve"; }
  uint32_t GetKindOfDepth(uint32_t type) const override;
  uint32_t GetPRCType() const override { return 21; }
  QmgCurve* Clone() const override;

  QmgSurface* GetFirstSurface() const { return m_first.Get(); }
  QmgSurface* GetSecondSurface() const { return m_second.Get(); }
  const QmgArray<QmgIntersectionChartPoint>& GetChartPoints() const { return m_points; }
  // Parameters on both surfaces at t (linear between chart points).
  uint32_t GetSurfaceParameters(double t, QmgVector2d* uv1, QmgVector2d* uv2) const;

  bool SerializePRC(QmgSerialization& writer) const override;
  static bool DeserializePRC(QmgDeserialization& reader, QmgCountedPtr<QmgCurve>* out);

  uint32_t EvaluateOwn(double s, uint32_t order, QmgVector3d* out, bool fromAbove) const override;
  QmgInterval GetOwnRange() const override;
  void GetOwnBreaks(QmgArray<double>* breaks) const override;
  uint32_t Validate() const override;

  QmgCountedPtr<QmgSurface> m_first;
  QmgCountedPtr<QmgSurface> m_second;
  bool m_bFirstSense = true;
  bool m_bSecondSense = true;
  bool m_bCrossSense = true;
  QmgArray<QmgIntersectionChartPoint> m_points;
  QmgVector3d m_startLimit;
  uint32_t m_uiStartLimitType = 0;
  QmgVector3d m_endLimit;
  uint32_t m_uiEndLimitType = 0;
  double m_dChordError = 0.0;
  double m_dAngleError = 0.0;
  bool m_bParameterizationRespected = false;

 private:
  QmgIntersectionCurve() : QmgCurve(3) {}
  uint32_t Span(double s, bool fromAbove) const;
};
