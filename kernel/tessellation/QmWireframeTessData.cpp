#include "tessellation/QmWireframeTessData.h"

QM_CHECK_IDENTITY(QmWireframeTessData, QmTessData);

QmWireframeTessData::~QmWireframeTessData() = default;
