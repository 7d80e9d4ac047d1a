#pragma once
// QmUgSpecifictreatement: the treatment of the product trees of the Ug reader.
#include "readers/QmSpecifictreatement.h"

class QM_KERNEL_API QmUgSpecifictreatement : public QmSpecifictreatement {
 public:
};

// A new unbound treatment owned by the caller; null when memory runs out.
QM_KERNEL_API QmSpecifictreatement* CreateQmUgSpecifictreatement();
