#pragma once
// The failures of the tessellated boolean go to the sibling library's error
// trace (code, source module, line) before they are returned unchanged.
#include <cstdint>

#include "qmkgeom/QmKGeomTrace.h"

namespace QmKernelTools::Boolean::Tessellated {

inline int32_t TraceBoolean(int32_t status, const char16_t* unit, int line) {
  QmKGeomTraceError(static_cast<uint32_t>(status), unit, line, 0);
  return status;
}

// Traces the code and answers another status (the failures traced as 200
// that answer -1).
inline int32_t TraceBooleanAnswering(int32_t code, int32_t status, const char16_t* unit, int line) {
  QmKGeomTraceError(static_cast<uint32_t>(code), unit, line, 0);
  return status;
}

}  // namespace QmKernelTools::Boolean::Tessellated
