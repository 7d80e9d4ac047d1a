#include "markup/QmKRiNoa.h"

QM_CHECK_IDENTITY(QmKRiNoa, QmKRiNote);

QmKRiNoa::~QmKRiNoa() = default;
