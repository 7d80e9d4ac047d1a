/*
 * Gives the root position its answer for a point: 0xFFFFFFFF, with the argument left untouched.
 */
#include "markup/QmMarkupPosition.h"

QM_CHECK_IDENTITY(QmMarkupPosition, QmMemoryManageableObject);

QmMarkupPosition::~QmMarkupPosition() = default;

uint32_t QmMarkupPosition::ComputePoint3d(QmgVector3d&) const { return 0xFFFFFFFFu; }
