#pragma once
// Repairs of edges that are tiny compared with the modelling tolerance:
// removing them from the loops that use them, or keeping them and pulling
// the UV curve ends of an edge whose vertex balls overlap onto the vertex
// points while the edge tolerances around its vertices are capped.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"

class QmBrepData;
class QmCoEdge;

namespace QmBrepDataTools {

// Every edge whose UV curves, mapped into space and measured as the
// polyline through their middle, stay below 2.1 times the tolerance leaves
// the loops that use it (an edge whose removal would leave a loop with
// fewer than two co-edges stays: a face smaller than the tolerance keeps
// its last sides). Where the loops around it end at free co-edges (or the
// neighbours meet in one loop), the UV curve ends at the edge's end vertex
// first move onto the UV points at the ends of the removed co-edges, loop
// by loop. An edge that cannot be measured (no UV curve on a surface, or
// geometry that evaluates to no finite length) is not small. The edges and
// rings stay; when an edge left its loops, the edge and vertex tolerances
// are measured anew (QmKernelTools::ComputePreciseTolerance, no decrease),
// which finds the vertices again where the co-edges now meet. The body's
// father map is emptied. 0 (also for a compressed
// body, left alone); 200 without body or topology context (traced); -1
// when the context holds more than one body (nothing changed); the traced
// failure of reading a UV end (the edges handled before stay removed).
QM_KERNEL_API uint32_t RemoveSmallEdges(QmBrepData* body, double tolerance);

// For each edge (once) whose two vertex balls (each at least the context
// tolerance) overlap and whose middle lies within them of its start
// vertex, the end control points of its co-edges' B-spline UV curves move
// onto the projections of the vertex points (the nearer of two solutions
// on a periodic surface); then every edge tolerance around both vertices
// above half their distance is capped to 0.99 times that half. Edges
// closed on one vertex are left out. Finally the vertices are rebuilt as
// unique vertices. 0; 200 without body or topology context (traced); -1
// when the context holds more than one body (nothing changed); the traced
// failure of reading a B-spline (the curves edited before stay, the
// vertices are not rebuilt).
QM_KERNEL_API uint32_t RepairShortEdges(QmBrepData* body);

// Internal to the edge repairs: whether taking the edge of the ring (its
// co-edges) out of their loops would leave one of them with fewer than two
// co-edges, which would fold a face smaller than the tolerance away.
bool RemovalFoldsALoop(const QmCountedPtrArray<QmCoEdge>& ring);

}  // namespace QmBrepDataTools
