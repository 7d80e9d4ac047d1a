/*
 * Anchors the identity check and the destructor; the rest is inline in the header.
 */
#include "representation/QmOldFeatureBasedSolid.h"

QM_CHECK_IDENTITY(QmOldFeatureBasedSolid, QmOldSolidModel);

QmOldFeatureBasedSolid::~QmOldFeatureBasedSolid() = default;
