// Straightness test of curves: lines, and B-spline curves and polylines
// whose control points lie on the chord.
#include "qmkgeom/QmKGeomStraightCurve.h"

#include <cmath>

#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgBSplineCurve.h"

namespace {

// Removes from each point's offset its part along a to b and compares the remaining perpendicular
// length with the tolerance. Position along the line is not looked at, so points beyond a or b
// still pass.
bool AllOnLine(const QmgArray<QmgVector3d>& points, const QmgVector3d& a, const QmgVector3d& b, double tolerance) {
  const QmgVector3d d = b - a;
  const double dd = d.SquaredLength();
  // A zero or NaN length gives no direction to project on.
  if (!(dd > 0.0)) return false;
  for (uint32_t i = 0; i < points.Count(); ++i) {
    const QmgVector3d r = points[i] - a;
    const QmgVector3d off = r - d * (r.Dot(d) / dd);
    // Negated so that a NaN distance counts as off the line.
    if (!(std::sqrt(off.SquaredLength()) <= tolerance)) return false;
  }
  return true;
}

}  // namespace

bool QmKGeomIsStraightCurve(const QmgCurve& curve, double tolerance, QmgVector3d* start, QmgVector3d* end) {
  QmgVector3d a, b;
  if (curve.GetEndPoints(&a, &b) != 0) return false;
  QmgVector3d chord = b - a;
  // Closed curves and those no longer than the tolerance are refused first, lines included.
  if (!(std::sqrt(chord.SquaredLength()) > tolerance)) return false;
  bool straight = false;
  const uint32_t type = curve.GetType();
  if (type == kQmgTypeLine) {
    straight = true;
  } else if (type == kQmgTypeBSplineCurve) {
    QmgArray<QmgVector3d> points;
    // The cast rests on the type code just tested.
    straight = static_cast<const QmgBSplineCurve&>(curve).GetControlPoints(&points) == 0 &&
               AllOnLine(points, a, b, tolerance);
    points.Clear();
  } else if (type == kQmgTypePolyline) {
    QmgArray<QmgVector3d> points;
    QmgInterval interval = curve.GetInterval();
    straight = curve.GetPolylinePoints(&interval, &points) == 0 && AllOnLine(points, a, b, tolerance);
    points.Clear();
  }
  if (straight) {
    // The outputs are written on success alone; either may be null.
    if (start != nullptr) *start = a;
    if (end != nullptr) *end = b;
  }
  return straight;
}
