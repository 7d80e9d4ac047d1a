#pragma once
// The tessellator's per-thread state: the box of the face being
// tessellated.
#include "qmkgeom/QmgVector3d.h"

// Grows the current face box by the point.
void ExtendTessFaceBox(const QmgVector3d& point);
