/*
 * Holds the identity check and the destructor of the draft surface.
 */
#include "representation/QmDraftSurface.h"

QM_CHECK_IDENTITY(QmDraftSurface, QmStep);

QmDraftSurface::~QmDraftSurface() = default;
