#include "tessellation/anytessdata/QmAnyTessData.h"

QM_CHECK_IDENTITY(QmAnyTessData, QmMemoryManageableObject);

QmAnyTessData::~QmAnyTessData() = default;
