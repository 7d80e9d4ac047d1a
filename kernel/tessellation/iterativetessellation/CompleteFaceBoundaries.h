#pragma once
// Boundaries for faces that have none: a face without a real loop (none,
// or only vertex loops) whose surface is bounded in at least one direction
// gets a computed outer loop along its surface's domain, so that the face
// is bounded by edges like every other face.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;

// For each face of the body, in order: a face with a non-vertex loop,
// without surface, on a surface closed in both directions, or on one closed
// in one direction whose two other sides collapse (a sphere), is left
// alone; so is a face whose domain is unbounded. Otherwise the face gets a
// computed loop (orientation 1) of up to four co-edges on straight UV
// lines, counter-clockwise from (umin, vmin): bottom, right, top, left,
// each skipped where that side of the domain collapses to a point. Each
// co-edge runs with its own new edge (no vertices, no 3D curve), except
// that on a surface closed in v the top side runs back along the bottom
// side's edge, and on one closed in u the left side back along the right
// side's edge (a seam, orientation 0, in the other co-edge's ring). The
// loops stay on their faces. 0, or the status of a failed line creation
// (traced; that face gets no loop, the faces before keep theirs).
QM_KERNEL_API uint32_t CompleteFaceBoundaries(QmBrepData& body);
