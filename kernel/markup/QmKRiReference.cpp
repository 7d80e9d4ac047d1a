#include "markup/QmKRiReference.h"

QM_CHECK_IDENTITY(QmKRiReference, QmKRiLink);

QmKRiReference::~QmKRiReference() = default;
