#pragma once
// A uv domain for a face on a rolling-ball blend (a circle of the blend
// radius swept along a spine; the second parameter runs across the band,
// nominally over [0, 1]) whose co-edges lack uv curves. A blend whose spine
// is a circle or an ellipse huge beside the face gets the angles the face
// covers on the spine, whole across the band; any other gets the surface's
// domain, its first range narrowed to the spine parameters the boundary
// can reach, widened across the band to the projections of the boundary
// points (and the surface's own range across the band widened with it,
// when the face reaches beyond [0, 1]).
#include <cstdint>

#include "base/QmKernelExport.h"

class QmFace;
class QmTopoContext;
class QmgDomain;
class QmgSurface;
class QmgVector3d;

namespace QmTrimmingTools {

// 7 with out set; 200 (traced) for a face not on a blend, out then the
// empty domain; -1 (traced) for a periodic first parameterisation over an
// empty or zero range. A projection or evaluation that fails (a blend the
// sibling library cannot evaluate) leaves its point out. The surface's
// parameterisation domain across the band is widened when the face
// reaches beyond it: that change stays on the surface.
QM_KERNEL_API uint32_t ComputeDomainOnBlendSurface(QmTopoContext& context, const QmFace& face, QmgDomain& out);

// Widens the domain's second range to the point's projection on the
// surface when it lies beyond it, unless the domain's iso segment across
// at the projection is degenerate (ends within ten times the tolerance of
// each other) or its nearer end already lies within the tolerance plus
// the projection's distance of the point.
QM_KERNEL_API void ExtendDomainByProjectedPoint(const QmgSurface& surface, const QmgVector3d& point, double tolerance,
                                                QmgDomain& domain);

}  // namespace QmTrimmingTools
