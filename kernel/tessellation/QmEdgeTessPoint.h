#pragma once
// QmEdgeTessPoint: one point of an edge or parameter-line polyline: its
// curve parameter, its 3D point, its index in a point pool (all ones until
// the point is in a pool) and its UV point (12345, 12345 when it has none).
#include <cstdint>

#include "base/QmTArray.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

struct QmEdgeTessPoint {
  static constexpr uint32_t kNoPoolIndex = 0xFFFFFFFFu;
  static constexpr double kNoUV = 12345.0;

  double m_dParameter = 0.0;
  QmgVector3d m_oPoint;
  uint32_t m_uiPoolIndex = kNoPoolIndex;
  QmgVector2d m_oUV{kNoUV, kNoUV};
};

// A polyline of edge points.
using QmEdgeTessPointArray = QmTArray<QmEdgeTessPoint>;
