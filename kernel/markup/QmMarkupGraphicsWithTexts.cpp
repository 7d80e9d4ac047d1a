/*
 * Checks the type identity against QmMarkupGraphics and defines the destructor.
 */
#include "markup/QmMarkupGraphicsWithTexts.h"

QM_CHECK_IDENTITY(QmMarkupGraphicsWithTexts, QmMarkupGraphics);

QmMarkupGraphicsWithTexts::~QmMarkupGraphicsWithTexts() = default;
