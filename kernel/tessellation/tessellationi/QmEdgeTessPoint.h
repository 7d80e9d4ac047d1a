#pragma once
// QmEdgeTessPoint: one point of an edge or parameter-line polyline: the
// curve parameter, the 3D point, the pool index (-1 until the point is in
// a point pool) and the UV point ((12345, 12345) when it has none).
#include <cstdint>

#include "base/QmTArray.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

struct QmEdgeTessPoint {
  static constexpr double kNoUV = 12345.0;
  static constexpr uint32_t kNoIndex = 0xFFFFFFFFu;

  double m_dParameter = 0.0;
  QmgVector3d m_point;
  uint32_t m_uiIndex = kNoIndex;
  QmgVector2d m_uv{kNoUV, kNoUV};
};

using QmEdgeTessPointArray = QmTArray<QmEdgeTessPoint>;
