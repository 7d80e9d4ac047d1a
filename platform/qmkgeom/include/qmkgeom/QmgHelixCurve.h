#pragma once
// Helix (PRC helix 19), own parameter the turning angle s (radians).
// Constant pitch (type 0): the start point turned by s about the axis
// (origin, direction; counter-clockwise when the orientation bit is set,
// clockwise otherwise), its distance to the axis grown by the radius
// evolution per turn, moved along the axis by pitch per turn.
// Variable pitch (type 1): r(s) (cos th(s) U + sin th(s) Z x U) + z(s) Z,
// Z the axis and U the start direction, with the radius, z and angle laws
// (QmgMathFunction1d). The record's fields are kept for the round trip.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgMathFunction1d.h"

// Type id of the helix (one of the kinds that are not standard geometry).
inline constexpr uint32_t kQmgTypeHelixCurve = 14324;

class QMKGEOM_API QmgHelixCurve : public QmgCurve {
 public:
  // Constant pitch: 200 for a null axis direction, a start point on the
  // axis, non-finite values or an empty interval (turning angles).
  static uint32_t Create(const QmgVector3d& axisOrigin, const QmgVector3d& axisDirection, const QmgVector3d& start,
                         double pitch, double radiusEvolution, bool counterClockwise, const QmgInterval& angles,
                         QmgCountedPtr<QmgCurve>* out);
  QmgHelixCurve(const QmgHelixCurve& other);
  ~QmgHelixCurve() override;

  uint32_t GetType() const override { return kQmgTypeHelixCurve; }
  bool IsKindOf(uint32_t type) const override;
  const char* GetClassName() const override { return "QmgHelixCurve"; }
  uint32_t GetKindOfDepth(uint32_t type) const override;
  uint32_t GetPRCType() const override { return 19; }
  QmgCurve* Clone() const override;

  bool SerializePRC(QmgSerialization& writer) const override;
  static bool DeserializePRC(QmgDeserialization& reader, QmgCountedPtr<QmgCurve>* out);

  uint32_t EvaluateOwn(double s, uint32_t order, QmgVector3d* out, bool fromAbove) const override;
  QmgInterval GetOwnRange() const override;
  bool IsOwnExtensible() const override { return true; }
  uint32_t Validate() const override;

  uint8_t m_uiHelixType = 0;
  bool m_bCounterClockwise = true;
  QmgVector3d m_start;
  // Type 0: origin x, direction x, origin y, direction y, origin z,
  // direction z, pitch, radius evolution. Type 1: z x, u x, z y, u y, z z,
  // u z, then four reserved values.
  double m_ad[10] = {0, 0, 0, 0, 0, 1, 1, 0, 0, 0};
  QmgMathFunction1d* m_laws[3] = {nullptr, nullptr, nullptr};  // radius, z, angle (type 1); owned

 private:
  QmgHelixCurve() : QmgCurve(3) {}
};
