/*
 * Checks the identity against QmElement and defines the destructor out of line.
 */
#include "representation/QmThicknessElement.h"

QM_CHECK_IDENTITY(QmThicknessElement, QmElement);

QmThicknessElement::~QmThicknessElement() = default;
