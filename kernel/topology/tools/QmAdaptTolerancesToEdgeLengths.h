#pragma once
// Lowering a body tolerance that is large compared with the body's shortest
// edges: the edges that can afford it keep the old tolerance as their own,
// the others follow the new body tolerance, and the edges around the
// vertices of edges that stay too tolerant are capped.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmBrepData;
class QmCoEdge;

namespace QmBrepDataTools {

// m: the shortest co-edge extent above 5e-9 (the two chords through the
// co-edge's middle, on its 3D curve or else its UV curve on the surface;
// point loops left out). When twice the body tolerance T exceeds m, the
// body tolerance becomes max(floor, m / 6); each edge without tolerance of
// its own first takes T, and an edge tolerance more than half a co-edge's
// extent becomes 0; then, for each co-edge whose edge tolerance is still
// above half its extent, every edge around both of its vertices above that
// half is capped to 0.99 times it. 0 (also when nothing changes); 200
// without body or topology context (traced); 20 for a floor that is not a
// finite number; -1 for a co-edge without any curve, or the traced failure
// of an evaluation or of collecting the co-edges (nothing changed then).
QM_KERNEL_API uint32_t AdaptTolerancesToEdgeLengths(QmBrepData* body, double floor);

// Internal to the healing tools: every edge around the end and then the
// start vertex of the co-edge's edge (the fans at both) whose own
// tolerance is above the limit gets 0.99 times the limit; edges without
// tolerance of their own are not touched.
void CapEdgeTolerancesAround(const QmCstPtr<QmCoEdge>& coEdge, double limit);

}  // namespace QmBrepDataTools
