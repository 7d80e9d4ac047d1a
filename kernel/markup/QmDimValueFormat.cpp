#include "markup/QmDimValueFormat.h"

QM_CHECK_IDENTITY(QmDimValueFormat, QmMemoryManageableObject);

QmDimValueFormat::~QmDimValueFormat() = default;
