#pragma once
// The split of one face of a face splitting run (QmKernelTools::
// SplitFaces): which of the seam split and the loop split the face is
// offered, its three attempts, and the collection of its pieces.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "topology/tools/QmSplitFacesOptions.h"

class QmFace;
class QmFaceSplitContext;

namespace QmKernelTools {

// The pieces that replace the face in its shell with their orientation
// bytes (both emptied first; empty when the face stays as it is). Before
// the second and the third attempt the precise tolerances of the face are
// computed anew; the third runs at a tenth of the face's shortest edge
// when that edge is shorter than five times the body tolerance, the
// context tolerance being restored afterwards. 0; 14 when the seam split
// failed three times or the pieces cannot be collected; 15 when the loop
// split failed three times; 300 when the loop split was stopped.
QM_KERNEL_API uint32_t SplitFace(QmFaceSplitContext& context, const SplitFacesOptions& options, QmFace& face,
                                 uint8_t orientation, QmCountedPtrArray<QmFace>& pieces,
                                 QmTArray<uint8_t>& orientations);

}  // namespace QmKernelTools
