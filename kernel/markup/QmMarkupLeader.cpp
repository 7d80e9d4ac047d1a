#include "markup/QmMarkupLeader.h"

QM_CHECK_IDENTITY(QmMarkupLeader, QmStep);

QmMarkupLeader::~QmMarkupLeader() = default;
