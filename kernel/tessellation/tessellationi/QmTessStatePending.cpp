// Stands in for the tessellator's state until it is built: the face box
// is not kept.
#include "tessellation/tessellationi/QmTessState.h"

void ExtendTessFaceBox(const QmgVector3d&) {}
