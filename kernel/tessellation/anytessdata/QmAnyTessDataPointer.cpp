#include "tessellation/anytessdata/QmAnyTessDataPointer.h"

#include "tessellation/anytessdata/QmAnyTessData.h"

QM_CHECK_IDENTITY(QmAnyTessDataPointer, QmMemoryManageableObject);

QmAnyTessDataPointer::~QmAnyTessDataPointer() = default;
