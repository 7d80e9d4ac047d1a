#pragma once
// The host's callback block (14 slots: 13 functions and, in slot 13, the
// address of the host's 32-bit stop flag), handed over by the kernel when
// the host replaces its callbacks.
#include "qmkgeom/QmKGeomExport.h"

QMKGEOM_API void QmKGeomSetPrintFunctions(void* const* table);
// Same operation under the name the session uses.
QMKGEOM_API void QmKGeomSetCallbacks(void* const* table);
// The block last handed over, or null.
QMKGEOM_API void* const* QmKGeomGetPrintFunctions();
