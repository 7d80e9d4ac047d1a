#pragma once
// The records in which the sibling library receives the points where a
// kernel curve meets a kernel surface: one record per isolated point
// (count 1) or per stretch of the curve lying in the surface (count 2, the
// two ends). The arrays of records follow the kernel's array layout and
// growth (QmgArray: 5, then +5 up to 50, then +10 %).
#include <cstdint>

#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgVector3d.h"

struct GxQmIntersectionPoint {
  double m_dCurveParameter = 0.0;
  double m_dU = 0.0;
  double m_dV = 0.0;
  // The flags and vectors below are written as zero here.
  uint32_t m_uiFirstFlag = 0;
  QmgVector3d m_aFirstVectors[9];
  uint32_t m_uiSecondFlag = 0;
  QmgVector3d m_aSecondVectors[4];
};

struct GxQmIntersectionRecord {
  double m_dValue = 0.0;  // the solution's distance
  uint32_t m_uiPointCount = 1;
  GxQmIntersectionPoint m_first;
  GxQmIntersectionPoint m_second;  // meaningful when the count is 2
};

using GxQmIntersectionRecords = QmgArray<GxQmIntersectionRecord>;
