#pragma once
// Curve derived from an intersection curve (kind 14310): a piece of the
// intersection curve it holds, between two of its parameters. The
// parameters on both surfaces come through the held curve. PRC: written
// as the intersection curve restricted to the piece.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgIntersectionCurve.h"
#include "qmkgeom/QmgTrimmedCurve.h"

class QMKGEOM_API QmgDerivedIntersectionCurve : public QmgTrimmedCurve {
 public:
  // 200 for a null curve or parameters outside its interval.
  static uint32_t Create(const QmgIntersectionCurve* curve, double first, double second,
                         QmgCountedPtr<QmgCurve>* out);
  QmgDerivedIntersectionCurve(const QmgDerivedIntersectionCurve& other) = default;
  ~QmgDerivedIntersectionCurve() override;

  uint32_t GetType() const override { return kQmgTypeDerivedIntersectionCurve; }
  bool IsKindOf(uint32_t type) const override;
  const char* GetClassName() const override { return "QmgDerivedIntersectionCurve"; }
  uint32_t GetKindOfDepth(uint32_t type) const override;
  QmgCurve* Clone() const override;

  const QmgIntersectionCurve* GetIntersectionCurve() const {
    return static_cast<const QmgIntersectionCurve*>(m_basis.Get());
  }
  // The two parameters of the held curve.
  void GetParameters(double* first, double* second) const;
  // Parameters on both surfaces at t.
  uint32_t GetSurfaceParameters(double t, QmgVector2d* uv1, QmgVector2d* uv2) const;

 private:
  QmgDerivedIntersectionCurve() = default;
};
