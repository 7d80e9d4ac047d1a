#pragma once
// A point where a loop's UV polyline jumps across the seam of a closed
// surface, with its place in the loop and its side of the domain.
#include <cstdint>

#include "qmkgeom/QmgVector2d.h"

struct QmSeamPoint {
  // Sides of the domain, counter-clockwise from the corner (umin, vmin).
  static constexpr int32_t kNoSide = -1;
  static constexpr int32_t kBottom = 0;  // v = vmin
  static constexpr int32_t kRight = 1;   // u = umax
  static constexpr int32_t kTop = 2;     // v = vmax
  static constexpr int32_t kLeft = 3;    // u = umin

  QmgVector2d m_oUV;
  int32_t m_iLoop = 0;
  int32_t m_iStripe = 0;
  int32_t m_iPoint = 0;
  // 1: the last point before the jump; 0: the first point after it.
  uint8_t m_ucEnd = 0;
  int32_t m_iSide = kNoSide;
};
