/*
 * Adds an identity to QmCtxElement; the entity stays in the base.
 */
#include "representation/QmCtxElementEdge.h"

QM_CHECK_IDENTITY(QmCtxElementEdge, QmCtxElement);

QmCtxElementEdge::~QmCtxElementEdge() = default;
