#pragma once
// Face geometry brought to the definitions other formats' writers expect.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;

namespace QmBrepDataTools {

// For every face of the body: a surface of revolution whose generatrix
// crosses its axis (so that it folds onto itself) is rebuilt on the piece
// between two crossings that the face lies on (told by its parameter
// curves, or by its edge curves when it has none), each point keeping its
// parameters; the face then takes the largest of its edges' and the body's
// tolerances. A face that runs across the axis keeps its surface. Then the
// B-spline definitions of the face's surface, of the geometry that surface
// is built on and of its parameter curves are reworked
// (QmKGeomReworkBSpline.h): within the rework tolerance, the parameter
// curves within their edge's tolerance. Changed faces and co-edges receive
// new objects; shared geometry is not edited.
// 0; 20 for a negative or non-finite tolerance; 200 without a topology
// context; a failing geometry call's status (traced). A failure leaves the
// body as it was.
QM_KERNEL_API uint32_t NormalizeSurfaceDefinitions(QmBrepData& body, double reworkTolerance);

}  // namespace QmBrepDataTools
