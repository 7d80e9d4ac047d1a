#pragma once
// Joining the two images of one edge into one 3D curve. The two curves
// (typically the curves on the surfaces of the two faces that meet at the
// edge, each the image of a co-edge's UV curve) describe the same edge
// from either side; the joined curve runs between them: a C1 piecewise
// cubic B-spline (kind 14033) through the midpoints of the two images,
// parameterised like the first curve.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgCountedPtr.h"

class QmgCurve;

// out := the joined curve of first and second. sameSense tells whether the
// second curve runs in the first one's direction. tolerance (> 0) bounds
// both the gap between the two images and the deviation of the joined
// curve from their midpoints. 200 for a null curve or output, a tolerance
// not above 0 or an empty interval; 20 when the two curves are not one
// edge (their ends, taken in the order sameSense gives, or some of their
// points are farther apart than the tolerance) or no joined curve within
// the tolerance is found; an evaluation's status otherwise.
QMKGEOM_API uint32_t QmKGeomJoinCurvesOnSurface(const QmgCurve* first, const QmgCurve* second, bool sameSense,
                                                double tolerance, QmgCountedPtr<QmgCurve>* out);
