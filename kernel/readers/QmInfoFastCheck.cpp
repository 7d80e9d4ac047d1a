#include "readers/QmInfoFastCheck.h"

QmInfoFastCheck::~QmInfoFastCheck() = default;
QmPDFInfoFastCheck::~QmPDFInfoFastCheck() = default;
