#pragma once
// Edges of sphere faces that run across a pole of the sphere get a vertex
// there, so that every pole a boundary passes is a vertex of it.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;

namespace QmBrepDataTools {

// For each face on a sphere with a pole at a corner of its domain, each
// edge of the face with a 3D curve that passes within its tolerance of a
// pole not at one of its ends is split there. 0; 200 for a null body or a
// body without topology context; -1 (nothing changed) when the context
// holds more than one body (kQmToolRefused); the traced status of a failing projection or
// split (the splits made before it stay).
QM_KERNEL_API uint32_t SplitEdgesAtSpherePoles(QmBrepData* body);

}  // namespace QmBrepDataTools
