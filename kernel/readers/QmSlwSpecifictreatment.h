#pragma once
// QmSlwSpecifictreatment: the treatment of the product trees of the Slw reader.
#include "readers/QmSpecifictreatement.h"

class QM_KERNEL_API QmSlwSpecifictreatment : public QmSpecifictreatement {
 public:
};

// A new unbound treatment owned by the caller; null when memory runs out.
QM_KERNEL_API QmSpecifictreatement* CreateQmSlwSpecifictreatment();
