#pragma once
// The tessellation of a whole part: every representation item and drawing
// of the part tessellated with the product tessellation's request and one
// fresh edge map, so the bodies of the part share their edges.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmPartDefinition;
class QmProductTessellation;

// Empties the tessellations, then tessellates the items (force off) and the
// drawings. Always 0: each item reports its own failures.
QM_KERNEL_API uint32_t ComputePartTessellation(QmProductTessellation& tessellation, QmPartDefinition& part);
