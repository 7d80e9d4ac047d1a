#pragma once
// Offset of a curve in a plane (PRC offset curve 23): B(s) + d u(s) with
// u = (B' x N) / |B' x N|, N the offset plane's normal. Own parameter: the
// basis curve's parameter. Derivatives are exact; order k needs the basis
// to order k + 1, so orders above 8 (and, in chains of offsets, orders
// the innermost basis cannot give) answer 22.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgCurve.h"

// Type id of the offset curve (one of the kinds that are not standard
// geometry).
inline constexpr uint32_t kQmgTypeOffsetCurve = 14320;

class QMKGEOM_API QmgOffsetCurve : public QmgCurve {
 public:
  // A copy of the 3D basis curve is held. 200 for a null or 2D basis, a
  // null or non-finite normal or a non-finite distance.
  static uint32_t Create(const QmgCurve* basis, const QmgVector3d& normal, double distance,
                         QmgCountedPtr<QmgCurve>* out);
  QmgOffsetCurve(const QmgOffsetCurve& other);
  ~QmgOffsetCurve() override;

  uint32_t GetType() const override { return kQmgTypeOffsetCurve; }
  bool IsKindOf(uint32_t type) const override;
  const char* GetClassName() const override { return "QmgOffsetCurve"; }
  uint32_t GetKindOfDepth(uint32_t type) const override;
  uint32_t GetPRCType() const override { return 23; }
  QmgCurve* Clone() const override;
  QmgCurve* GetUnderlyingCurve() const override { return m_basis.Get(); }

  bool SerializePRC(QmgSerialization& writer) const override;
  static bool DeserializePRC(QmgDeserialization& reader, QmgCountedPtr<QmgCurve>* out);

  uint32_t EvaluateOwn(double s, uint32_t order, QmgVector3d* out, bool fromAbove) const override;
  QmgInterval GetOwnRange() const override;
  void GetOwnBreaks(QmgArray<double>* breaks) const override;
  uint32_t Validate() const override;

  QmgCountedPtr<QmgCurve> m_basis;
  QmgVector3d m_normal{0, 0, 1};
  double m_dDistance = 0.0;

 private:
  QmgOffsetCurve() : QmgCurve(3) {}
};
