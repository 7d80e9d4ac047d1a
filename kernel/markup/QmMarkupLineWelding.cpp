/*
 * Checks the welding markup's type identity against QmMarkup and defines its destructor.
 */
#include "markup/QmMarkupLineWelding.h"

QM_CHECK_IDENTITY(QmMarkupLineWelding, QmMarkup);

QmMarkupLineWelding::~QmMarkupLineWelding() = default;
