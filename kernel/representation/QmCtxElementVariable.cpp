/*
 * Adds an identity and a destructor; the values need no cleanup.
 */
#include "representation/QmCtxElementVariable.h"

QM_CHECK_IDENTITY(QmCtxElementVariable, QmCtxElement);

QmCtxElementVariable::~QmCtxElementVariable() = default;
