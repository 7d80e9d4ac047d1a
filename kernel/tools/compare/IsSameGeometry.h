#pragma once
// Exact geometry equality of the face comparison: two curves, two surfaces
// or two compared edges are the same only when they are of the same kind
// and every defining value is equal (== on doubles, no tolerance; a NaN is
// never equal), carried curves and surfaces compared the same way. A kind
// whose definition is not examined counts as different. Nothing is
// reported: an unreadable definition is an answer of false.
#include "base/QmKernelExport.h"

class QmgCurve;
class QmgSurface;

namespace QmKernelTools::Compare {

struct QmCompareEdgeData;

// B-spline curves, ellipses, circles, lines, intersection curves, curves
// derived from them and curves on surfaces.
QM_KERNEL_API bool IsSameCurve(const QmgCurve* a, const QmgCurve* b);
// B-spline, revolution, cone, cylinder, torus, sphere, offset, extrusion
// and blend surfaces; planes and the other kinds up to 15031 are never the
// same.
QM_KERNEL_API bool IsSameSurface(const QmgSurface* a, const QmgSurface* b);
QM_KERNEL_API bool IsSameBSplineCurve(const QmgCurve* a, const QmgCurve* b);
QM_KERNEL_API bool IsSameBSplineSurface(const QmgSurface* a, const QmgSurface* b);
// The owning models' placements the same (the same coordinate system, or
// none on both), the edges' end points equal when both co-edges have end
// vertices, and their 3D curves the same. An edge record without co-edge
// ends in ThrowStrongAssertFailed.
QM_KERNEL_API bool IsSameCompareEdge(const QmCompareEdgeData& a, const QmCompareEdgeData& b);

}  // namespace QmKernelTools::Compare
