#pragma once
// Failure reports of the stripes without gaps: the status and the line go
// to the geometry library's error trace under this source's name.
#include <cstdint>

#include "qmkgeom/QmKGeomTrace.h"

inline int TraceNoGapsFailure(int status, int line) {
  QmKGeomTraceError(static_cast<uint32_t>(status), u"tessellation/tessnogaps", line, 0);
  return status;
}
