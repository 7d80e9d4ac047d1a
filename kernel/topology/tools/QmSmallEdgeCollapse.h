#pragma once
// Removal of edges shorter than the modelling tolerance: an edge whose 3D
// curve and every UV curve of its co-edges (each measured as the polyline
// through its middle) are within the threshold is collapsed onto one
// vertex: the curves that met at its start are bent or trimmed to reach its
// end, both its vertices become one merged vertex, and its co-edges leave
// their loops. An edge whose collapse would leave a loop with fewer than
// two co-edges stays: a face smaller than the threshold keeps its last two
// sides and its place between its neighbours. Collapses in a chain move
// the curves of one start on and on: an edge whose collapse would take a
// curve end farther than the threshold from where it was in the body
// given stays (a debug event counts it).
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;

namespace QmKernelTools {

// Threshold: 2.1 times the tolerance (0 or below: the context's); with
// useVertexTolerances at least the sum of the edge's vertex tolerances
// (each at least the context's). unusedFlag and unusedLength change
// nothing. 0; 200 without topology context (traced); -1 when the context
// holds more than one body (nothing changed). A collapse that cannot
// evaluate its UV targets leaves that edge as it was.
QM_KERNEL_API uint32_t RemoveSmallEdges(QmBrepData* body, uint8_t useVertexTolerances, double tolerance,
                                        uint8_t unusedFlag, double unusedLength);

}  // namespace QmKernelTools
