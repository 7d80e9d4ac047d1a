#pragma once
// Points common to two curves (2D or 3D) within a tolerance.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgVector3d.h"

// One common point: the parameter on the first curve, on the second, and
// the point of the first curve.
struct QmgCurveIntersection {
  double m_dParameter = 0.0;
  double m_dOtherParameter = 0.0;
  QmgVector3d m_point;
};

// The points where the two curves, over their intervals (null or empty:
// the curve's own), come within the tolerance (0 or less: 1e-9 of the
// curves' size) of each other, in increasing order of the first curve's
// parameter; the solutions of one contact (a tangency, an overlap: the
// curves stay within the tolerance between them) count once, by the
// solution nearest to the second curve.
// Found by polygons of both curves (tangent turning at most 0.05 radian
// per piece) and Gauss-Newton refinement of the closest pairs of pieces.
// 0 (with no record when they do not meet); 200 for a null output or an
// unbounded interval. results is emptied first.
QMKGEOM_API uint32_t QmKGeomIntersectCurves(const QmgCurve& first, const QmgInterval* firstInterval,
                                            const QmgCurve& second, const QmgInterval* secondInterval,
                                            double tolerance, QmgArray<QmgCurveIntersection>* results);
