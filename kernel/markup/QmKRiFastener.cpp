#include "markup/QmKRiFastener.h"

QM_CHECK_IDENTITY(QmKRiFastener, QmKRiLink);

QmKRiFastener::~QmKRiFastener() = default;
