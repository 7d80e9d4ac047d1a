#include "readers/QmSlwSpecifictreatment.h"

#include <new>

QmSpecifictreatement* CreateQmSlwSpecifictreatment() { return new (std::nothrow) QmSlwSpecifictreatment; }
