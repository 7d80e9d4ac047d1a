#pragma once
// Bounded trace of failures: (status, source, line). Failure paths call
// QmKGeomTraceError before returning their status; it never changes
// control flow.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"

QMKGEOM_API void QmKGeomTraceError(uint32_t status, const char16_t* source, int32_t line,
                                   int32_t reserved);
