#pragma once
// QmJTSpecifictreatment: the treatment of the product trees of the JT reader.
#include "readers/QmSpecifictreatement.h"

class QM_KERNEL_API QmJTSpecifictreatment : public QmSpecifictreatement {
 public:
};

// A new unbound treatment owned by the caller; null when memory runs out.
QM_KERNEL_API QmSpecifictreatement* CreateQmJTSpecifictreatment();
