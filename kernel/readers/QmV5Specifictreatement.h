#pragma once
// QmV5Specifictreatement: the treatment of the product trees of the V5 reader.
#include "readers/QmSpecifictreatement.h"

class QM_KERNEL_API QmV5Specifictreatement : public QmSpecifictreatement {
 public:
};

// A new unbound treatment owned by the caller; null when memory runs out.
QM_KERNEL_API QmSpecifictreatement* CreateQmV5Specifictreatement();
