/*
 * Defines the destructor out of line; the coordinates are plain numbers and need no release.
 */
#include "markup/QmMarkupCoordinate.h"

QM_CHECK_IDENTITY(QmMarkupCoordinate, QmMarkupText);

QmMarkupCoordinate::~QmMarkupCoordinate() = default;
