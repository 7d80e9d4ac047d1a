#include "markup/QmMarkupGdt.h"

QM_CHECK_IDENTITY(QmMarkupGdt, QmMarkup);

QmMarkupGdt::~QmMarkupGdt() = default;
