#pragma once
// UV domains of faces on planes and on thin tori, computed from their
// boundary curves. The face's UV domain computation offers a face to these
// tools first and keeps their answer when they return 7 (kQmToolChanged);
// 0 means no answer (the general computation runs). Neither tool changes
// the face.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmFace;
class QmTopoContext;
class QmgDomain;

namespace QmTrimmingTools {

// The box, in the plane's parameters, of the face's UV curves and of its
// edge curves' 3D boxes (their corners taken to the plane's parameters).
// 7 with out set (the empty domain when the face has neither); 200 when
// the face's surface is not a plane.
QM_KERNEL_API uint32_t ComputePlaneFaceUVDomain(const QmFace& face, QmgDomain& out);

// For a face on a torus whose minor radius is at most a tenth of its major
// radius, spanning at most a quarter turn around the axis: the range of the
// angle around the axis that the face covers, with the whole range of the
// other parameter. 7 when that domain lies in the torus's own domain; 0
// when the face is not such a face (out then holds the candidate when one
// was computed); 200 for a face not on a torus or without boundary curves;
// -1 when the face's centre does not project on the centre circle; else
// the failing geometry status.
QM_KERNEL_API uint32_t ComputeTorusFaceUVDomain(QmTopoContext& context, const QmFace& face, QmgDomain& out);

}  // namespace QmTrimmingTools
