/*
 * Holds the identity check and the destructor of the spot welding markup.
 */
#include "markup/QmMarkupSpotWelding.h"

QM_CHECK_IDENTITY(QmMarkupSpotWelding, QmMarkup);

QmMarkupSpotWelding::~QmMarkupSpotWelding() = default;
