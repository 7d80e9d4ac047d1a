#include "readers/QmUgSpecifictreatement.h"

#include <new>

QmSpecifictreatement* CreateQmUgSpecifictreatement() { return new (std::nothrow) QmUgSpecifictreatement; }
