#pragma once
// Facing of a mesh triangle against its surface: a triangle that is
// positive in the parameter plane can still face against its surface in 3D
// where the parametrisation bends hard for the triangle's size. The facing
// is judged by the surface normal at the triangle's parameter centroid.
#include <functional>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector3d.h"
#include "tessellation/delaunay2/DelaunayMesh.h"

class QmgSurface;

namespace qmdelaunay {

// The corners, in the order given and at the given scaled parameters of
// the mesh's plane, face against the surface's normal at their parameter
// centroid. A triangle without area (a pole's row, a sliver at float
// precision) or where the normal is not defined says nothing: false.
QM_KERNEL_API bool TriangleFacesAgainstSurface(const QmgSurface& surface, const DelaunayMesh& mesh,
                                               const DelaunayVertex* const c[3], const double uv[3][2]);
// The same with the surface's order-1 partials at scaled parameters, as
// EvaluateDerivativesAt gives them, from partialsAt (false: none there),
// for a caller that holds them already: the same answer.
using ScaledPartialsAt = std::function<bool(const double scaledUV[2], QmgVector3d partials[4])>;
QM_KERNEL_API bool TriangleFacesAgainstSurface(const QmgSurface& surface, const DelaunayMesh& mesh,
                                               const DelaunayVertex* const c[3], const double uv[3][2],
                                               const ScaledPartialsAt& partialsAt);

}  // namespace qmdelaunay
