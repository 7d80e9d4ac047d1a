#pragma once
// Boundary curve of a blend (PRC blend 02 boundary 12), as readers deliver
// it: the blend surface, the bounding surface and the crossing points the
// writer traced. The exact curve needs the blend's own model, which comes
// with a later version of the library; until then it is evaluated as the
// polyline through its crossing points (own parameter i at point i). Every
// field is kept for the round trip.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"

// Type id of the blend boundary curve (one of the kinds that are not
// standard geometry).
inline constexpr uint32_t kQmgTypeBlendBoundaryCurve = 14327;

class QMKGEOM_API QmgBlendBoundaryCurve : public QmgCurve {
 public:
  QmgBlendBoundaryCurve(const QmgBlendBoundaryCurve& other) = default;
  ~QmgBlendBoundaryCurve() override;

  uint32_t GetType() const override { return kQmgTypeBlendBoundaryCurve; }
  bool IsKindOf(uint32_t type) const override;
  const char* GetClassName() const override { return "QmgBlendBoundaryCurve"; }
  uint32_t GetKindOfDepth(uint32_t type) const override;
  uint32_t GetPRCType() const override { return 12; }
  QmgCurve* Clone() const override;

  bool SerializePRC(QmgSerialization& writer) const override;
  static bool DeserializePRC(QmgDeserialization& reader, QmgCountedPtr<QmgCurve>* out);

  uint32_t EvaluateOwn(double s, uint32_t order, QmgVector3d* out, bool fromAbove) const override;
  QmgInterval GetOwnRange() const override;
  void GetOwnBreaks(QmgArray<double>* breaks) const override;
  uint32_t GetSamplesPerSpan() const override { return 1; }
  uint32_t Validate() const override { return m_points.Count() >= 2 ? 0 : 200; }

  QmgCountedPtr<QmgSurface> m_surface;
  int32_t m_iBound = 0;
  QmgArray<QmgVector3d> m_points;
  double m_dChordError = 0.0;
  double m_dAngleError = 0.0;
  QmgCountedPtr<QmgSurface> m_boundSurface;
  bool m_bBoundSense = true;
  bool m_bIntersectionOrder = false;
  bool m_bIntersectionOrderSense = true;
  double m_dBaseParameter = 0.0;
  double m_dBaseScale = 1.0;
  QmgVector3d m_startLimit;
  uint32_t m_uiStartLimitType = 0;
  QmgVector3d m_endLimit;
  uint32_t m_uiEndLimitType = 0;

 private:
  QmgBlendBoundaryCurve() : QmgCurve(3) {}
};
