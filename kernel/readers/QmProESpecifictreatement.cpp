#include "readers/QmProESpecifictreatement.h"

#include <new>

QmSpecifictreatement* CreateQmProESpecifictreatement() { return new (std::nothrow) QmProESpecifictreatement; }
