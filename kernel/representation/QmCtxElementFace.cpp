/*
 * Adds an identity and a destructor; the flag needs no cleanup.
 */
#include "representation/QmCtxElementFace.h"

QM_CHECK_IDENTITY(QmCtxElementFace, QmCtxElement);

QmCtxElementFace::~QmCtxElementFace() = default;
