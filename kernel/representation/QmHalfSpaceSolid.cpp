/*
 * Ignores SetAgreed, matching the constant IsAgreed; a derived class may override both.
 */
#include "representation/QmHalfSpaceSolid.h"

QM_CHECK_IDENTITY(QmHalfSpaceSolid, QmCsgPrimitive);

QmHalfSpaceSolid::~QmHalfSpaceSolid() = default;

void QmHalfSpaceSolid::SetAgreed(bool) {}
