#include "readers/QmSeSpecifictreatement.h"

#include <new>

QmSpecifictreatement* CreateSeSpecifictreatement() { return new (std::nothrow) QmSeSpecifictreatement; }
