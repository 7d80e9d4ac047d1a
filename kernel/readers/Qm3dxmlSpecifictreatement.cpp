/*
 * Creates a new treatment object per call, or null when allocation fails.
 */
#include "readers/Qm3dxmlSpecifictreatement.h"

#include <new>

QmSpecifictreatement* Create3dxmlSpecifictreatement() { return new (std::nothrow) Qm3dxmlSpecifictreatement; }
