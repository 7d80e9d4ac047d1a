#pragma once
// QmProESpecifictreatement: the treatment of the product trees of the ProE reader.
#include "readers/QmSpecifictreatement.h"

class QM_KERNEL_API QmProESpecifictreatement : public QmSpecifictreatement {
 public:
};

// A new unbound treatment owned by the caller; null when memory runs out.
QM_KERNEL_API QmSpecifictreatement* CreateQmProESpecifictreatement();
