/*
 * Defines the destructor that drops the references to the entities.
 */
#include "representation/QmElement.h"

QM_CHECK_IDENTITY(QmElement, QmStep);

QmElement::~QmElement() = default;
