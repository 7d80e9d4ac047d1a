/*
 * Defines the destructor out of line; the default copy shares the datum, so a frame being cloned
 * duplicates it separately.
 */
#include "markup/QmFCFIndicator.h"

QM_CHECK_IDENTITY(QmFCFIndicator, QmMemoryManageableObject);

QmFCFIndicator::~QmFCFIndicator() = default;
