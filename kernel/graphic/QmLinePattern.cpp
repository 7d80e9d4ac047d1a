#include "graphic/QmLinePattern.h"

QM_CHECK_IDENTITY(QmLinePattern, QmPRCBase);

QmLinePattern::~QmLinePattern() = default;
