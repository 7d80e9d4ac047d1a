#include "representation/QmDraft.h"

QM_CHECK_IDENTITY(QmDraft, QmCsgPrimitive);

QmDraft::~QmDraft() = default;
