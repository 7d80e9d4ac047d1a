/*
 * Checks the fastener's type identity against QmMarkup and defines its destructor.
 */
#include "markup/QmMarkupFastener.h"

QM_CHECK_IDENTITY(QmMarkupFastener, QmMarkup);

QmMarkupFastener::~QmMarkupFastener() = default;
