#include "markup/QmMarkupDatum.h"

QM_CHECK_IDENTITY(QmMarkupDatum, QmMarkup);

QmMarkupDatum::~QmMarkupDatum() = default;
