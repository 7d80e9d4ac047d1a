#pragma once
// Plane parameters brought in line with what the faces' boundaries use: a
// face's domain (and, when needed, its plane's) set to the box of its
// boundary, and a plane whose values are too large (beyond 12345, or a
// box wider than that) re-parametrized to a width of at most 12344 centred
// on 0, the UV curves following so that every boundary point stays where
// it was in space.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmFace;
class QmTopoContext;

namespace QmTrimmingTools {

// One face: only its boundary counts and only its UV curves are mapped; a
// plane that other holders share is first replaced by a copy of the face's
// own. 0; 200 for a face without surface; the first failing status.
QM_KERNEL_API uint32_t NormalizePlaneParameters(QmFace& face);
// Every face of the context: the boxes of all faces on a plane are united,
// each plane is fitted (re-parametrized at most once), then the UV curves of
// every face on a re-parametrized plane are mapped.
QM_KERNEL_API uint32_t NormalizePlaneParameters(QmTopoContext& context);

}  // namespace QmTrimmingTools
