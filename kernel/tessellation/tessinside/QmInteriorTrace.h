#pragma once
// Failure reports of the interior meshing: the status and the line go to
// the geometry library's error trace under this source's name; the status
// is handed back unchanged.
#include <cstdint>

#include "qmkgeom/QmKGeomTrace.h"

inline int TraceInteriorFailure(int status, int line) {
  QmKGeomTraceError(static_cast<uint32_t>(status), u"tessellation/tessinside", line, 0);
  return status;
}
