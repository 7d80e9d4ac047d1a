#include "normes/QmNorme.h"

QM_CHECK_IDENTITY(QmNorme, QmMemoryManageableObject);

QmNorme::~QmNorme() = default;
