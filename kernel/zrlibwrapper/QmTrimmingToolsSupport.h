#pragma once
// What the bridge's face domain tools share: their trace and the size of
// a box.
#include <cmath>
#include <cstdint>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgBox.h"

inline constexpr const char16_t* kQmTrimmingToolsSource = u"zrlibwrapper/trimmingtoolszrlib";

// Traces the status for the tools' source file and the line; answers it.
inline uint32_t QmTrimmingToolsTraced(uint32_t status, int line) {
  QmKGeomTraceError(status, kQmTrimmingToolsSource, line, 0);
  return status;
}

// The distance between the box's corners; 0 for an empty box.
inline double QmTrimmingToolsDiagonal(const QmgBox& box) {
  return box.IsValid() ? std::sqrt((box.m_max - box.m_min).SquaredLength()) : 0.0;
}
