/*
 * Checks the class identity and defines the destructor out of line.
 */
#include "representation/QmChamferElement.h"

QM_CHECK_IDENTITY(QmChamferElement, QmElement);

QmChamferElement::~QmChamferElement() = default;
