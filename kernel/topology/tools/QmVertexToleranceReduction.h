#pragma once
// Healing of edges swallowed by their own vertices: where the tolerance
// balls of an edge's two vertices overlap, the ends of the curves that meet
// at a vertex are moved towards a common point and the vertex is rebuilt
// with the smaller tolerance that then holds them.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmBrepData;
class QmCoEdge;

namespace QmKernelTools {

// Walks every edge of the body once; for an edge at least 2.1 context
// tolerances long whose vertex balls overlap (or touch), the larger
// vertex is reduced first towards the tolerance that just separates the
// balls, then the other one if the first did not reach it. Afterwards the
// vertices are rebuilt as unique vertices. 0; 200 without topology context
// (traced); -1 when the context holds more than one body (nothing
// changed); the traced failure of the co-edge collection.
QM_KERNEL_API uint32_t SeparateEdgeVertexTolerances(QmBrepData* body);

}  // namespace QmKernelTools

namespace QmBrepDataTools::Healing {

// Reduces the vertex at the co-edge's edge end (0 its start vertex, 1 its
// end vertex) towards the target tolerance: pass by pass the farthest UV
// curve ends (with the others of their loop) move onto the surface point
// nearest the centroid of the nearer ends, as long as that lowers the
// farthest distance; then the fan gets a unique vertex that encloses the
// curve ends. reduced: whether any curve end moved; reached (only then):
// the largest distance of the ends from their last centroid. Fans of fewer
// than three co-edges are left alone. 0, or the first failing status
// (curves moved before it stay moved; the vertex is then not rebuilt).
QM_KERNEL_API uint32_t ReduceVertexTolerance(QmBrepData& body, const QmCstPtr<QmCoEdge>& coEdge, uint8_t edgeEnd,
                                             double target, bool& reduced, double& reached);

}  // namespace QmBrepDataTools::Healing
