/*
 * Adds no cleanup of its own; the base releases the entities.
 */
#include "representation/QmFilletElement.h"

QM_CHECK_IDENTITY(QmFilletElement, QmElement);

QmFilletElement::~QmFilletElement() = default;
