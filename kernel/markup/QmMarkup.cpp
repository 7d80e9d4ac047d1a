#include "markup/QmMarkup.h"

QM_CHECK_IDENTITY(QmMarkup, QmStep);

QmMarkup::~QmMarkup() = default;
