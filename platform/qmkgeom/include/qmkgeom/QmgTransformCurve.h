#pragma once
// A curve carried by a function of space (PRC transform curve 26): F(B(s))
// for the basis curve B, own parameter the basis parameter. Evaluated for
// linear functions; the non-linear form is kept for the round trip and
// answers 22.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgMathFunction3d.h"

// Type id of the transform curve (one of the kinds that are not standard
// geometry).
inline constexpr uint32_t kQmgTypeTransformCurve = 14326;

class QMKGEOM_API QmgTransformCurve : public QmgCurve {
 public:
  // Holds a copy of the 3D basis and takes over the function on success
  // (deleted on failure). 200 for a null input or a 2D basis.
  static uint32_t Create(const QmgCurve* basis, QmgMathFunction3d* function, QmgCountedPtr<QmgCurve>* out);
  QmgTransformCurve(const QmgTransformCurve& other);
  ~QmgTransformCurve() override;

  uint32_t GetType() const override { return kQmgTypeTransformCurve; }
  bool IsKindOf(uint32_t type) const override;
  const char* GetClassName() const override { return "QmgTransformCurve"; }
  uint32_t GetKindOfDepth(uint32_t type) const override;
  uint32_t GetPRCType() const override { return 26; }
  QmgCurve* Clone() const override;
  QmgCurve* GetUnderlyingCurve() const override { return m_basis.Get(); }

  bool SerializePRC(QmgSerialization& writer) const override;
  static bool DeserializePRC(QmgDeserialization& reader, QmgCountedPtr<QmgCurve>* out);

  uint32_t EvaluateOwn(double s, uint32_t order, QmgVector3d* out, bool fromAbove) const override;
  QmgInterval GetOwnRange() const override { return m_basis ? m_basis->GetInterval() : QmgInterval(0.0, 0.0); }
  void GetOwnBreaks(QmgArray<double>* breaks) const override;
  uint32_t Validate() const override { return m_basis && m_function != nullptr ? 0 : 200; }

  QmgCountedPtr<QmgCurve> m_basis;
  QmgMathFunction3d* m_function = nullptr;  // owned

 private:
  QmgTransformCurve() : QmgCurve(3) {}
};
