/*
 * Defines the destructor out of line; copies of the value are member-wise.
 */
#include "markup/QmDrwValue.h"

QM_CHECK_IDENTITY(QmDrwValue, QmMemoryManageableObject);

QmDrwValue::~QmDrwValue() = default;
