/*
 * Defines the destructor out of line; a copy takes the code and texts member by member.
 */
#include "markup/QmFCFDftIndicator.h"

QM_CHECK_IDENTITY(QmFCFDftIndicator, QmMemoryManageableObject);

QmFCFDftIndicator::~QmFCFDftIndicator() = default;
