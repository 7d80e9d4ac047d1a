#pragma once
// Face geometry brought to the definitions other formats' writers expect.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;

namespace QmBrepDataTools {

// For every face of the body: a surface of revolution whose generatrix
// crosses its axis (the surface folds onto itself there) is rebuilt on the
// piece of the generatrix between two crossings that the face lies on,
// every point of the face keeping its parameters (the face then takes the
// largest tolerance of its edges and the body as its own); then the B-spline
// definitions of the face's surface, of the curves and surfaces that
// surface is built on, and of its parameter curves are reworked
// (QmKGeomReworkBSpline.h) within the rework tolerance, the parameter
// curves within their edge's tolerance on the surface. The piece is told
// by the face's parameter curves, or, on a face without any, by its edge
// curves projected on the surface; a face that runs across the axis, or
// whose piece cannot be told, keeps its surface. Shared geometry is not edited: changed faces and
// co-edges receive new objects.
// 0; 20 for a negative or non-finite tolerance; 200 without a topology
// context; a failing geometry call's status (traced). On a failure the body
// is left as it was.
QM_KERNEL_API uint32_t NormalizeSurfaceDefinitions(QmBrepData& body, double reworkTolerance);

}  // namespace QmBrepDataTools
