#pragma once
// One projection of a point on a curve, in the record the kernel's own
// projection fills too: the distance, a kind (0: an orthogonal foot or an
// end of the interval), the curve parameter, then four vectors (the first
// is the curve point, the others zero).
#include <cstdint>

#include "qmkgeom/QmgVector3d.h"

struct QmgCurvePointResult {
  double m_dValue = 0.0;  // distance from the point
  uint32_t m_uiKind = 0;
  double m_dParameter = 0.0;
  QmgVector3d m_vectors[4];
};
