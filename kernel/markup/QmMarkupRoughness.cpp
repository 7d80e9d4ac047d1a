/*
 * Holds the identity check and the destructor of the roughness markup.
 */
#include "markup/QmMarkupRoughness.h"

QM_CHECK_IDENTITY(QmMarkupRoughness, QmMarkup);

QmMarkupRoughness::~QmMarkupRoughness() = default;
