#include "tessellation/QmBaseTessData.h"

QM_CHECK_IDENTITY(QmBaseTessData, QmMemoryManageableObject);

QmBaseTessData::~QmBaseTessData() = default;
