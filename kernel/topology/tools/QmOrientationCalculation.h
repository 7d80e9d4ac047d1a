#pragma once
// Bringing a body into a state that passes the B-rep consistency check, as
// far as the faults found can be cured by building the missing vertices at
// the shell junctions, computing the face orientations in their shells or
// rebuilding all vertices as unique ones.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;

namespace QmBrepDataTools {

// Runs the check and the repair its first fault calls for, then checks
// again: a missing edge vertex builds the vertices (and checks once more);
// an unknown face orientation computes the face orientations; a vertex
// mismatch or an unknown loop orientation runs the repairing check (only
// when the body's context puts the outer loop first). A vertex mismatch
// that survives leads to one rebuild of all vertices and one more attempt.
// 0 when the body ends up consistent or with warnings only; else the last
// code of the check or the failing repair's status (a failure is recorded
// as the debug-statistics event "QMKERNEL_CALCULATEORIENTATION" with the
// suffix "Failure"). Codes the repairs do not address (21 a shell that is
// not connected, 200 ...) come back unchanged and unrecorded. 20 for a null
// body, 200 for a body without topology context.
QM_KERNEL_API uint32_t CalculateOrientation(QmBrepData* body);

}  // namespace QmBrepDataTools
