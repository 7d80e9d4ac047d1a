#include "markup/QmMarkupGraphics.h"

QM_CHECK_IDENTITY(QmMarkupGraphics, QmMarkup);

QmMarkupGraphics::~QmMarkupGraphics() = default;
