#include "markup/QmMarkupTextProperties.h"

QM_CHECK_IDENTITY(QmMarkupTextProperties, QmMemoryManageableObject);

QmMarkupTextProperties::~QmMarkupTextProperties() = default;
