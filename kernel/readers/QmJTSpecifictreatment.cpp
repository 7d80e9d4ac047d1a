#include "readers/QmJTSpecifictreatment.h"

#include <new>

QmSpecifictreatement* CreateQmJTSpecifictreatment() { return new (std::nothrow) QmJTSpecifictreatment; }
