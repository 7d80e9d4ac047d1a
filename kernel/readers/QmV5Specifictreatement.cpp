#include "readers/QmV5Specifictreatement.h"

#include <new>

QmSpecifictreatement* CreateQmV5Specifictreatement() { return new (std::nothrow) QmV5Specifictreatement; }
