/*
 * Destroying a balloon ends its own members in reverse order of declaration, before the QmMarkup
 * part.
 */
#include "markup/QmMarkupBalloon.h"

QM_CHECK_IDENTITY(QmMarkupBalloon, QmMarkup);

QmMarkupBalloon::~QmMarkupBalloon() = default;
