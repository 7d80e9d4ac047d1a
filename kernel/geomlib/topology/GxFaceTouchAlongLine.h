#pragma once
// Where a curve or a face, moved along a direction, first touches a face
// inside the faces: the stationary points of the signed gap s along the
// direction from the moving operand's point to the face's, C + s D on
// the face. The gap is sampled (the lines of the samples met with the
// face's surface, the hits kept that lie in the face), and each sample
// where it is smallest among its neighbours is refined by the surface's
// directional touch solve; a touch is kept when it lies on its line and
// in the faces. Where the gap is smallest at a boundary or where the line
// grazes the face (its silhouette along D) there is no touch: the edges
// and the silhouettes answer those.
#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxVector3d.h"
#include "geomlib/curves/GxSolutionArray.h"

class GxCurve;
class GxFace;

// The touches of the curve over the interval moved along D with the face:
// records of kind point, value s, t1 the curve parameter, t2 and extra[0]
// the face's (u, v). The tolerance bounds how far a touch may lie off its
// line. A failed evaluation, line meeting or classification is returned.
QM_GEOMLIB_API GxStatus GxCurveFaceTouchesAlongLine(GxFace& face, const GxCurve& curve, const GxExtent1d& interval,
                                                    const GxVector3d& direction, double tolerance,
                                                    GxSolutionArray& found);

// The touches of face A moved along D with face B: value s, (u, v) of A in
// t1, t2 and (u, v) of B in extra[0], extra[1].
QM_GEOMLIB_API GxStatus GxFaceFaceTouchesAlongLine(GxFace& moving, GxFace& face, const GxVector3d& direction,
                                                   double tolerance, GxSolutionArray& found);
