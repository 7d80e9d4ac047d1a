#pragma once
// Surfaces of a topology context trimmed to what their faces use. A
// surface may be shared by several faces and bodies of the context, so it
// is first replaced by a private copy in every face that uses it, and the
// copy is trimmed to the union of those faces' UV domains.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;
class QmTopoContext;

namespace QmTopoContextTools {

// Trims every surface of the body's faces (of the whole context without
// body; with a body in a context of several bodies, every face of the
// context on one of the body's surfaces) to the faces' domains, after
// QmFace::UpdateUVDomain with updateFlag; a face's domain is widened to
// its loops first, also in a periodic direction its loops run on past the
// end of the surface's period (at most one period). extend: a closed
// direction whose faces cover more than 90 % of it keeps its whole domain,
// or, where they run past its end, the whole period from where they start.
// 0; 20 for a body that is not in the context, or a context without
// bodies; -1 when some surface refused its domain after ten retries (the
// others are trimmed); the status of the unsharing.
QM_KERNEL_API uint32_t ShrinkGeometry(QmTopoContext& context, QmBrepData* body, bool updateFlag, bool extend);

// Trims the B-spline surfaces (also the bases of offset surfaces) whose 3D
// box is more than 1000 times the size (diagonal) of a face on them, to
// the union of the UV domains of those faces. 0, or the first failing
// status (copies made before stay in place).
QM_KERNEL_API uint32_t TrimHugeNurbs(QmTopoContext& context);

// Recomputes the UV domain of every face of the context
// (QmFace::UpdateUVDomain with the flag); a failing face is only recorded.
// 0.
QM_KERNEL_API uint32_t UpdateFaceDomains(QmTopoContext& context, bool updateFlag);

}  // namespace QmTopoContextTools
