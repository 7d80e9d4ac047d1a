#pragma once
// A tube of constant radius around a 3D curve, built directly as a
// tessellation and handed back as a poly B-rep model of legacy type 1000029
// (faceted solid): circles of the radius at the curve's samples (midpoints
// inserted where the curve turns sharply between two), lined up without
// twist, sampled into rings; the side as triangle strips between
// consecutive rings and a fan cap at each end, three faces in all.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmgCurve;
class QmPolyBrepModel;

namespace QmKernelTools {

// 0, the status of the first failing step (traced, the output untouched), 20
// for a null or non-finite argument or a radius that is not positive, or
// 0xFFFFFFFF when a circle cannot be lined up with the one before, a strip
// of the side gets no normals or the model cannot be made. Tolerances are
// the curve sampler's (chord height in the curve's units, angle in
// degrees).
QM_KERNEL_API uint32_t CreateTessellatedPipe(const QmgCurve& curve, const double* radius, const double* chord,
                                             const double* angle, uint16_t stateFlags,
                                             QmCstPtr<QmPolyBrepModel>& out);

}  // namespace QmKernelTools
