#pragma once
// Straightness of a curve: whether its points over its interval lie on the
// segment between its end points.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgVector3d.h"

// True when the curve is a line, or a B-spline curve or a polyline whose
// control points (vertices) lie within the tolerance of the line through
// its end points; start and end (null: not wanted) receive those end
// points. Curves of other kinds answer false. The ends must differ by
// more than the tolerance.
QMKGEOM_API bool QmKGeomIsStraightCurve(const QmgCurve& curve, double tolerance, QmgVector3d* start,
                                        QmgVector3d* end);
