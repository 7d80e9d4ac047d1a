#pragma once
// Objects shared by name between the modules of one process. The OS
// layer exists once in the process, so a name registered here is seen by
// every module, and never by another process: an address inherited
// through the environment can be checked against it before it is used.
#include "qmos/Export.h"

namespace qmos {

// Registers (or, with null, removes) the object published under name.
QMOS_API void SetProcessObject(const char* name, void* object);
// The object registered under name in this process, or null.
QMOS_API void* GetProcessObject(const char* name);

}  // namespace qmos
