#pragma once
// Notices from the kernel's session: start, stop and the removal of a
// model file. The library keeps no per-session state yet; the notices are
// counted so that their order can be checked.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"

QMKGEOM_API void QmKGeomKernelStarted();
QMKGEOM_API void QmKGeomKernelStopping();
QMKGEOM_API void QmKGeomModelFileRemoved();

// Whether the kernel is between a start and a stop notice.
QMKGEOM_API bool QmKGeomIsKernelStarted();
// Number of model-file removals since the last start notice.
QMKGEOM_API uint32_t QmKGeomModelFileRemovedCount();
