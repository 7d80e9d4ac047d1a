/*
 * Defines the destructor out of line; destroying m_pEntity drops the counted reference.
 */
#include "representation/QmCtxElement.h"

QM_CHECK_IDENTITY(QmCtxElement, QmStep);

QmCtxElement::~QmCtxElement() = default;
