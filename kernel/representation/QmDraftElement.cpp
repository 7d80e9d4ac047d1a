#include "representation/QmDraftElement.h"

QM_CHECK_IDENTITY(QmDraftElement, QmStep);

QmDraftElement::~QmDraftElement() = default;
