#pragma once
// A tight uv domain for a small face on an offset of a large or dense
// B-spline surface: the box of the face's uv curves (those missing made
// from the edge curves on the surface), widened by a hundredth each way
// and cut to the face's stored domain.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmFace;
class QmTopoContext;
class QmgDomain;

namespace QmTrimmingTools {

// out starts as the surface's domain. 7 with out set to the tight domain;
// 0 when the face is not small beside its surface (out keeps the
// surface's domain) or the tight domain is the stored one; -1 for an
// offset whose basis is not a B-spline surface, or uv curves reaching
// outside the stored domain; 200 (traced) for a face not on an offset
// surface; a failing geometry step's status (traced).
QM_KERNEL_API uint32_t ComputeDomainOnOffsetSurface(QmTopoContext& context, const QmFace& face, QmgDomain& out);

}  // namespace QmTrimmingTools
