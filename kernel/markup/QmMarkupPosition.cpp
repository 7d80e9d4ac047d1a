#include "markup/QmMarkupPosition.h"

QM_CHECK_IDENTITY(QmMarkupPosition, QmMemoryManageableObject);

QmMarkupPosition::~QmMarkupPosition() = default;
