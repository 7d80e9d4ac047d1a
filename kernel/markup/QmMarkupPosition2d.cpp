#include "markup/QmMarkupPosition2d.h"

QM_CHECK_IDENTITY(QmMarkupPosition2d, QmMarkupPosition);

QmMarkupPosition2d::~QmMarkupPosition2d() = default;
