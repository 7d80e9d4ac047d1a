#pragma once
// A piece of a basis curve (readers deliver them for profiles and
// edges): own parameter the basis curve's parameter, over the trimmed
// interval. PRC has no record of its own: the piece is written as the
// basis kind restricted to the interval.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgCurve.h"

// Type id of the trimmed curve (one of the kinds that are not standard
// geometry).
inline constexpr uint32_t kQmgTypeTrimmedCurve = 14321;

class QMKGEOM_API QmgTrimmedCurve : public QmgCurve {
 public:
  // A copy of the basis over the interval (within the basis's interval,
  // or its continuation for kinds that continue). 200 for a null basis or
  // a bad interval.
  static uint32_t Create(const QmgCurve* basis, const QmgInterval& interval, QmgCountedPtr<QmgCurve>* out);
  QmgTrimmedCurve(const QmgTrimmedCurve& other);
  ~QmgTrimmedCurve() override;

  uint32_t GetType() const override { return kQmgTypeTrimmedCurve; }
  bool IsKindOf(uint32_t type) const override;
  const char* GetClassName() const override { return "QmgTrimmedCurve"; }
  uint32_t GetKindOfDepth(uint32_t type) const override;
  uint32_t GetPRCType() const override { return m_basis ? m_basis->GetPRCType() : 0; }
  QmgCurve* Clone() const override;
  QmgCurve* GetUnderlyingCurve() const override { return m_basis.Get(); }
  QmgCurve* GetBasisCurve() const { return m_basis.Get(); }

  // The equivalent curve of the basis kind (a new curve, count 0).
  uint32_t ToBasisKind(QmgCountedPtr<QmgCurve>* out) const;
  uint32_t ConvertToBSpline(const QmgInterval* interval, const QmgApproximation* settings,
                            QmgCountedPtr<QmgBSplineCurve>* out) const override;
  bool SerializePRC(QmgSerialization& writer) const override;

  uint32_t EvaluateOwn(double s, uint32_t order, QmgVector3d* out, bool fromAbove) const override;
  QmgInterval GetOwnRange() const override;
  bool IsOwnExtensible() const override { return m_basis && m_basis->IsOwnExtensible(); }
  void GetOwnBreaks(QmgArray<double>* breaks) const override;
  uint32_t GetSamplesPerSpan() const override { return m_basis ? m_basis->GetSamplesPerSpan() : 8; }
  bool HasExactBSplineForm() const override { return m_basis && m_basis->HasExactBSplineForm(); }
  uint32_t Validate() const override { return m_basis ? 0 : 200; }

  QmgCountedPtr<QmgCurve> m_basis;
  QmgInterval m_basisRange;  // the part of the basis parameter in use

 protected:
  QmgTrimmedCurve() : QmgCurve(3) {}
  // Fills a new trimmed curve (this) from the basis and interval.
  uint32_t Init(const QmgCurve* basis, const QmgInterval& interval);
};
