#pragma once
// Imprinting of vertices on edges: a vertex of one face lying inside an
// edge of another face within the tolerance (a T-junction) splits that
// edge there, so that a merge can then pair the pieces. The edges are
// examined first in, first out; a split edge is examined again through
// its two pieces. A vertex counts when it is farther than its own
// tolerance plus the tolerance from both ends of the edge, and so does its
// projection; from an end that a free edge joins it to (or that a split
// made for such a vertex), farther than their tolerances is enough: the
// merges keep the two apart, and the free edge pairs with the piece. A
// vertex with free edges splits an edge only where one of them (or a piece
// an earlier split made of one) runs along it over the stretch it may
// share with the piece it runs towards: a corner that only comes within
// the tolerance, its own edges leaving the edge, would leave one more free
// edge and pair nothing.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmBrepData;
class TLogger;
class TProgress;

namespace QmKernelTools::Sewing {

// The faces' edges of the bodies (only those with a co-edge without
// neighbour when freeEdgesOnly) and their end vertices are considered.
// imprints (when given) receives the number of splits. 0, or the status of
// the last projection or split attempted when it failed; 200 (traced, the
// count not written) for an edge without both vertices; 20 for a null
// array with a count, or a tolerance that is negative or not a number;
// the progress is not used. A candidate none of whose
// projections gave a split is written as "Imprinting ERROR" to the logger.
QM_KERNEL_API uint32_t ImprintVerticeOnEdges(QmCstPtr<QmBrepData>* bodies, uint32_t count, double tolerance,
                                             bool freeEdgesOnly, uint32_t* imprints, TLogger* logger,
                                             TProgress* progress);

}  // namespace QmKernelTools::Sewing
