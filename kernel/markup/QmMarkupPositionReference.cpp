#include "markup/QmMarkupPositionReference.h"

QM_CHECK_IDENTITY(QmMarkupPositionReference, QmMarkupPosition);

QmMarkupPositionReference::~QmMarkupPositionReference() = default;
