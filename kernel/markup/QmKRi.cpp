#include "markup/QmKRi.h"

QM_CHECK_IDENTITY(QmKRi, QmMemoryManageableObject);

QmKRi::~QmKRi() = default;

QmKRi* QmKRi::Clone() const { return new QmKRi(*this); }
