/*
 * The funnel holds plain values only, so destruction has nothing to release.
 */
#include "markup/QmDimFunnel.h"

QM_CHECK_IDENTITY(QmDimFunnel, QmMemoryManageableObject);

QmDimFunnel::~QmDimFunnel() = default;
