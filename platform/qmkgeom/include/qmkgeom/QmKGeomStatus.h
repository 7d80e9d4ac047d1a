#pragma once
// Status codes of the library and the kernel: 0 success; 1 to 199 are
// findings and notices (6 tolerance out of range, 7 something repaired,
// 20 nothing to act on, 22 not implemented by the class); 300 is the stop
// request of the host; codes of 200 and above (and the negative statuses
// of the readers and writers, seen as unsigned) are errors, 300 excepted.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"

// True for the codes classified as errors (see above).
QMKGEOM_API bool QmKGeomIsErrorCode(uint32_t status);
// Merges a new status into the status so far: 0 with c gives c (both
// ways); otherwise the first non-zero code is kept, except that an error
// replaces a code that is not one.
QMKGEOM_API uint32_t QmKGeomCombineStatus(uint32_t soFar, uint32_t status);
