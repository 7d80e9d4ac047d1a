#pragma once
// QmSeSpecifictreatement: the treatment of the format's trees, which need
// nothing beyond the common steps; a class of its own so that the format
// has its own instance and a reader can make one directly.
#include "readers/QmSpecifictreatement.h"

class QM_KERNEL_API QmSeSpecifictreatement : public QmSpecifictreatement {};

// A new unbound treatment owned by the caller; null when memory runs out.
QM_KERNEL_API QmSpecifictreatement* CreateSeSpecifictreatement();
