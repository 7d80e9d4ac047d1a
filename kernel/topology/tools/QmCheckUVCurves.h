#pragma once
// The UV-curve check of a body on closed surfaces: loop by loop, the UV
// curves of the co-edges are moved by whole periods of the surface domain
// so that consecutive co-edges join, each chain of joined co-edges (cut at
// singular points) lies in the domain, and a seam chain sits on the side
// the loop direction calls for. Only UV curves change.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;

namespace QmBrepDataTools {

// 0 when no UV curve had to move; 7 when some moved; otherwise the first
// failure (200 a co-edge without UV curve where one is read, -1 an unknown
// UV orientation or no topology context, 20 UV points that are not
// finite, a geometry failure). Faces without surface or without all their
// UV curves are passed over. A failure gives every co-edge back the UV
// curve it had.
QM_KERNEL_API uint32_t CheckUVCurves(QmBrepData* body);

}  // namespace QmBrepDataTools
