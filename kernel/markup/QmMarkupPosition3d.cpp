/*
 * Gives the position in space its identity check and its destructor.
 */
#include "markup/QmMarkupPosition3d.h"

QM_CHECK_IDENTITY(QmMarkupPosition3d, QmMarkupPosition);

QmMarkupPosition3d::~QmMarkupPosition3d() = default;
