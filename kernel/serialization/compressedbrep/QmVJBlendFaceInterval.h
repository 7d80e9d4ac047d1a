#pragma once
// The parameter interval a rolling-ball blend face covers along its spine
// (the u direction of the blend surface), from the parameter-space curves
// of its loops, unwrapped across the u seam of a blend closed in u. The
// blend's approximation is built over that interval only.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgInterval.h"

class QmFace;

// Only for a face on a rolling-ball blend (kind 15039). tolerance: the
// coder's base tolerance. *closed: the blend is closed in u within the
// tolerance. A co-edge without parameter-space curve gets one: its edge's
// curve as a B-spline curve, projected on the blend
// (CompressionPreparationServices().computeUVCurves); exactly one result
// is set on the co-edge with the co-edge's orientation. Each loop is walked
// co-edge by co-edge; on a blend closed in u a curve that starts more than
// half the domain width away in u from where the previous one ended is
// shifted by the difference; a loop that does not come back to its start
// (or leaves the domain widened by a hundredth) is walked once more from
// its second co-edge. The interval is the u range of the union of the
// (shifted) curve boxes. 0 with the interval; non-zero (interval unset)
// for another surface kind, a projection that fails or gives other than
// one curve, a loop that does not close twice, a curve box that is not
// flat (third coordinate varying by more than 1e-6) or no curve at all.
QM_KERNEL_API uint32_t ComputeBlendFaceInterval(double tolerance, QmFace& face, bool* closed,
                                                QmgInterval* interval);
