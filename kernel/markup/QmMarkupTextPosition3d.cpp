/*
 * Defines the spatial position's destructor and checks its identity against the base.
 */
#include "markup/QmMarkupTextPosition3d.h"

QM_CHECK_BASE_IDENTITY(QmMarkupTextPosition3d, QmMarkupTextPosition3d, QmMarkupTextPosition);

QmMarkupTextPosition3d::~QmMarkupTextPosition3d() = default;
