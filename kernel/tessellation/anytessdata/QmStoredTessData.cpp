#include "tessellation/anytessdata/QmStoredTessData.h"

QM_CHECK_IDENTITY(QmStoredTessData, QmAnyTessData);

QmStoredTessData::~QmStoredTessData() = default;
