#include "representation/QmHalfSpaceSolidAgreed.h"

QM_CHECK_IDENTITY(QmHalfSpaceSolidAgreed, QmHalfSpaceSolid);

QmHalfSpaceSolidAgreed::~QmHalfSpaceSolidAgreed() = default;
