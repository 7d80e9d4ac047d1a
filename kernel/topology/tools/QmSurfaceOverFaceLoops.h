#pragma once
// Faces whose loops run a little past the knot range of their B-spline
// surface (an exchange file's face whose boundary curves were fitted
// loosely along the surface's border): the surface continued over the
// loops as the polynomials of its end spans, which is what the face's
// edges were measured against. Loops farther out are not followed.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgCountedPtr.h"

class QmBrepData;
class QmFace;
class QmTopoContext;
class QmgSurface;

namespace QmBrepDataTools {

// How far the loops may run past the range along a direction, as a share
// of the range's length there; farther, up to the second share, while in
// space they run past the surface's border by no more than their edges'
// tolerance.
inline constexpr double kLoopsPastSurfaceRange = 1e-2;
inline constexpr double kLoopsFarPastSurfaceRange = 1e-1;

// The face's B-spline surface continued over its loops' parameter box
// (QmgBSplineSurface::ExtendEndSpans), its domain joined with the box: 0
// with out set. 0 with out null when there is nothing to continue: the box
// keeps within the surface's knot range (to a millionth of its length)
// along each direction that is not periodic (a periodic one is never
// continued), the surface is no B-spline, or its face lacks a UV curve or
// a box. -1 (traced) when the box leaves the range by more than
// kLoopsPastSurfaceRange of it and the loops' points (sampled along their
// parameter curves) lie farther from the border of the surface than the
// largest tolerance of their edges (the context's at least), or by more
// than kLoopsFarPastSurfaceRange; the surface's failure. The face is not
// changed.
QM_KERNEL_API uint32_t SurfaceOverFaceLoops(QmFace& face, QmTopoContext& context, QmgCountedPtr<QmgSurface>& out);

// Gives every face of the body whose surface SurfaceOverFaceLoops
// continues its own continued copy (the surfaces the body shares are left
// as they are), also where the loops leave the knot range by less than a
// millionth but more than 1e-10 of it (the surface's evaluation takes no
// parameter farther than 1e-9 of the range past it); a face it refuses
// keeps its surface. 0; 200 for a body without context.
QM_KERNEL_API uint32_t ExtendSurfacesOverFaceLoops(QmBrepData& body);

}  // namespace QmBrepDataTools
