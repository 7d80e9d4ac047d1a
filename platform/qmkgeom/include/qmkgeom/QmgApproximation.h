#pragma once
// Conversion request of every to-B-spline operation. The leading fields
// are read and filled by the kernel field by field in this order.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgTypeList.h"

struct QMKGEOM_API QmgApproximation {
  QmgApproximation() = default;

  uint8_t m_bKeepParametrization = 0;  // keep the parametrisation when possible
  uint32_t m_uiMaxDegree = 25;         // highest degree accepted unchanged
  double m_dTolerance = 0.0;           // 0: none (exact conversions only)
  const QmgTypeList* m_pSurfaceKindsBySubGeometry = nullptr;
  const QmgTypeList* m_pCurveKindsBySubGeometry = nullptr;
  const QmgTypeList* m_pReversedMarkKinds = nullptr;
  uint8_t m_bLimitToUsedDomain = 0;
  uint8_t m_uiTagFlags = 0;
  uint8_t m_uiIdentityFlags = 0;
  uint8_t m_bNoRational = 0;           // rational results refused
  uint8_t m_bFinalTreatment = 0;
  // Passed through untouched.
  uint32_t m_uiKind = 0;
  double m_dFactor = 1.0;
};
