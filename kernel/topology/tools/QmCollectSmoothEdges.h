#pragma once
// The edges of a body along which two faces meet tangentially: the angle
// between the two faces' outward normals stays below a threshold at the
// edge's start and at each tenth of its interval. Seams (both co-edges in
// one loop) are smooth without comparing normals.
#include <cstdint>
#include <unordered_set>

#include "base/QmKernelExport.h"

class QmBrepData;
class QmEdge;

namespace QmKernelTools {

// out is emptied, then receives the smooth edges. 0, or the first failing
// status (traced): a projection or evaluation failure, 0xFFFFFFFF for a
// degenerate normal (at a pole or an apex), 200 for a missing body.
QM_KERNEL_API uint32_t CollectSmoothEdges(QmBrepData* body, double angle, std::unordered_set<const QmEdge*>& out);

}  // namespace QmKernelTools
