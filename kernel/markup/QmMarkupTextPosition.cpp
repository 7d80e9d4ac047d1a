/*
 * Keeps the base text position's destructor and identity check out of line.
 */
#include "markup/QmMarkupTextPosition.h"

QM_CHECK_IDENTITY(QmMarkupTextPosition, QmMemoryManageableObject);

QmMarkupTextPosition::~QmMarkupTextPosition() = default;
