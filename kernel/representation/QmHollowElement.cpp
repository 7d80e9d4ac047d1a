/*
 * Defines the destructor and checks the identity against QmElement directly.
 */
#include "representation/QmHollowElement.h"

QM_CHECK_IDENTITY(QmHollowElement, QmElement);

QmHollowElement::~QmHollowElement() = default;
