#include "tessellation/Qm3DWireTessData.h"

QM_CHECK_IDENTITY(Qm3DWireTessData, QmBaseTessData);

Qm3DWireTessData::~Qm3DWireTessData() = default;
