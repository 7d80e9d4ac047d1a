/*
 * Defines the byte array target's destructor, with the default behaviour.
 */
#include "qmkgeom/QmgByteArrayTarget.h"

QmgByteArrayTarget::~QmgByteArrayTarget() = default;
