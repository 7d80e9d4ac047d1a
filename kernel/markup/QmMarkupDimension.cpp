#include "markup/QmMarkupDimension.h"

QM_CHECK_IDENTITY(QmMarkupDimension, QmMarkup);

QmMarkupDimension::~QmMarkupDimension() = default;
