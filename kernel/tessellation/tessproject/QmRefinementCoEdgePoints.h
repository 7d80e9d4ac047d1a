#pragma once
// The boundary points a refinement run hands to the standard tessellator
// while it meshes one of its faces again (the refinement's fallback): the
// points of the shared edge polylines, one array per co-edge of the face,
// in the co-edge's direction, with the curve parameter, the 3D point and
// the parameters on the face. While they are published, the loop code
// takes a co-edge's points from them instead of tessellating or projecting
// its curves, so that the face meets its neighbours on exactly the points
// they were meshed with.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "tessellation/tessellationi/QmEdgeTessPoint.h"

class QmLoop;

// True while a refinement run publishes boundary points on this thread.
QM_KERNEL_API bool IsRefinementBoundaryPublished();

// Copies the published points of the loop's co-edge at the index into out
// (emptied first; pool indexes unset). A co-edge takes the array tied to
// it; where the publisher ties none, the k-th co-edge of the loop on an
// edge takes the edge's k-th array (a seam's two co-edges). 0, or 200 when
// nothing is published or the co-edge has no array there.
QM_KERNEL_API uint32_t CopyRefinementCoEdgePoints(const QmLoop& loop, uint32_t coEdgeIndex, QmEdgeTessPointArray& out);

// True when every point has finite parameters on the face (a point another
// face's fallback added to a shared edge may not be placed on this one yet).
QM_KERNEL_API bool HasPlacedUVs(const QmEdgeTessPointArray& points);
