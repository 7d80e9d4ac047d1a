#include "tessellation/QmMarkupTessData.h"

QM_CHECK_IDENTITY(QmMarkupTessData, QmBaseTessData);

QmMarkupTessData::~QmMarkupTessData() = default;
