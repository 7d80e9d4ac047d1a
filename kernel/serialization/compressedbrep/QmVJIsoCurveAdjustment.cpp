/*
 * Changes a copied curve through two primitives: overwriting a circle's stored radius, and passing
 * a rigid placement to the curve's Transform. For surfaces of revolution the circle's axis is
 * compared with the surface axis, and the circle is then either re-centred or rotated; the torus
 * variant only supplies the axis. Results are reported as bool. The radius is set before the move,
 * so after false the curve may already differ from the copy handed in.
 */
#include "serialization/compressedbrep/QmVJIsoCurveAdjustment.h"

#include <cmath>

#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCircle.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTorus.h"
#include "qmkgeom/QmgTypeIds.h"
#include "serialization/compressedbrep/QmVJCurveBuilder.h"

namespace {

double Length(const QmgVector3d& v) { return std::sqrt(v.SquaredLength()); }

// The axis must have unit length, because the projection is not divided by its squared length.
// With origin 0 and axis (0, 0, 1), the point (3, 4, 5) has the foot (0, 0, 5).
QmgVector3d Foot(const QmgVector3d& p, const QmgVector3d& origin, const QmgVector3d& axis) {
  return origin + axis * (p - origin).Dot(axis);
}

bool Translate(QmgCurve& curve, const QmgVector3d& by) {
  QmgAxis2Placement move;
  move.m_origin = by;
  return curve.Transform(move) == 0;
}

// The circle's placement and its radius in space.
bool CircleOf(const QmgCurve& curve, QmgAxis2Placement* placement, double* radius, double* factor) {
  if (curve.GetType() != kQmgTypeCircle) return false;
  QmgVector3d scale;
  if (static_cast<const QmgCircle&>(curve).GetDefinition(placement, radius, &scale) != 0) return false;
  *factor = scale.m_dX;
  // Written as a negated comparison so that NaN is refused too; SetRadius later divides by this
  // factor.
  if (!(*factor > 0.0)) return false;
  *radius *= *factor;
  // An axis longer than 1e-12 is guaranteed on success, so FitVJCircleToPoint normalizes it
  // without a check.
  return placement->m_zAxis.SquaredLength() > 1e-24;
}

// Takes the radius in space and stores it unscaled: radius 6 with factor 2 is stored as 3. The
// cast is unchecked, so the curve must have passed CircleOf first.
bool SetRadius(QmgCurve& curve, double radius, double factor) {
  if (!(radius > 0.0) || !std::isfinite(radius)) return false;
  static_cast<QmgCircle&>(curve).m_dRadius = radius / factor;
  return true;
}

}  // namespace

bool FitVJCircleToPoint(const QmgVector3d& p, QmgCurve& circle) {
  QmgAxis2Placement placement;
  double radius = 0.0, factor = 1.0;
  if (!CircleOf(circle, &placement, &radius, &factor)) return false;
  QmgVector3d z = placement.m_zAxis;
  z.Normalize();
  const QmgVector3d foot = Foot(p, placement.m_origin, z);
  // A point on the circle's axis gives radius 0, which SetRadius refuses before anything has
  // changed.
  return SetRadius(circle, Length(p - foot), factor) && Translate(circle, foot - placement.m_origin);
}

bool ReplaceVJCurveBySegment(const QmgVector3d& p1, const QmgVector3d& p2, QmgCountedPtr<QmgCurve>* curve) {
  QmgCountedPtr<QmgCurve> line;
  // Built in a local holder, so the caller's curve survives a failure.
  if (!MakeVJStraightLine(p1, p2, &line)) return false;
  *curve = line;
  return true;
}

bool MoveVJCircleToAxisPoints(const QmgVector3d& origin, const QmgVector3d& axis, const QmgVector3d& a,
                              const QmgVector3d& b, QmgCurve& circle) {
  QmgAxis2Placement placement;
  double radius = 0.0, factor = 1.0;
  if (!CircleOf(circle, &placement, &radius, &factor)) return false;
  QmgVector3d z = axis;
  if (!z.Normalize()) return false;
  // The circle's own axis is not turned, only its centre and radius change. With the z axis
  // through 0, a = (3, 0, 0) and b = (0, 3, 2) give the middle (0, 0, 1) and a radius of sqrt(10),
  // about 3.16.
  const QmgVector3d middle = (Foot(a, origin, z) + Foot(b, origin, z)) * 0.5;
  const double r = (Length(a - middle) + Length(b - middle)) / 2.0;
  return SetRadius(circle, r, factor) && Translate(circle, middle - placement.m_origin);
}

bool RotateVJCurveAboutAxis(const QmgVector3d& origin, const QmgVector3d& axis, const QmgVector3d& a,
                            const QmgVector3d& b, QmgCurve& curve) {
  QmgVector3d z = axis;
  if (!z.Normalize()) return false;
  QmgVector3d ra = (a - origin) - z * (a - origin).Dot(z);
  QmgVector3d rb = (b - origin) - z * (b - origin).Dot(z);
  if (ra.SquaredLength() < 1e-24 || rb.SquaredLength() < 1e-24) return true;
  ra.Normalize();
  rb.Normalize();
  // Rounding can push the dot product of two unit vectors just past 1, where acos would return
  // NaN.
  const double c = std::fmax(-1.0, std::fmin(1.0, ra.Dot(rb)));
  double angle = std::acos(c);
  // acos yields 0 to pi without a direction; the cross product supplies the sign. From +x to -y
  // about +z it points along -z, so the angle becomes -90 degrees.
  if (ra.Cross(rb).Dot(z) < 0.0) angle = -angle;
  // Rodrigues' rotation about z, applied as p -> (O - R O) + R p.
  const double cs = std::cos(angle), sn = std::sin(angle);
  auto rotate = [&](const QmgVector3d& v) { return v * cs + z.Cross(v) * sn + z * (z.Dot(v) * (1.0 - cs)); };
  QmgAxis2Placement move;
  // The images of the unit vectors are the columns of R, and the origin term keeps points on the
  // axis where they are.
  move.m_xAxis = rotate(QmgVector3d(1, 0, 0));
  move.m_yAxis = rotate(QmgVector3d(0, 1, 0));
  move.m_zAxis = rotate(QmgVector3d(0, 0, 1));
  move.m_origin = origin - rotate(origin);
  return curve.Transform(move) == 0;
}

bool AdjustVJConeIsoCurve(const QmgVector3d& p1, const QmgVector3d& p2, QmgCountedPtr<QmgCurve>* curve) {
  // An empty holder also takes the segment branch. A circle uses p2 alone.
  if (*curve && (*curve)->GetType() == kQmgTypeCircle) return FitVJCircleToPoint(p2, *curve->Get());
  return ReplaceVJCurveBySegment(p1, p2, curve);
}

bool AdjustVJRevolvedIsoCurve(const QmgVector3d& origin, const QmgVector3d& axis, const QmgVector3d& p3,
                              const QmgVector3d& p2, const QmgVector3d& p1, QmgCurve& curve) {
  QmgAxis2Placement placement;
  double radius = 0.0, factor = 1.0;
  if (!CircleOf(curve, &placement, &radius, &factor)) return false;
  QmgVector3d zc = placement.m_zAxis, zs = axis;
  if (!zc.Normalize() || !zs.Normalize()) return false;
  // 0.707 is about cos 45 degrees, and the absolute value lets opposite axes count as parallel.
  // Re-centring ignores p3, rotation ignores p2.
  if (std::fabs(zc.Dot(zs)) > 0.707) return MoveVJCircleToAxisPoints(origin, zs, p2, p1, curve);
  return RotateVJCurveAboutAxis(origin, zs, p3, p1, curve);
}

bool AdjustVJTorusIsoCurve(const QmgSurface& torus, const QmgVector3d& p3, const QmgVector3d& p2,
                           const QmgVector3d& p1, QmgCurve& curve) {
  if (torus.GetType() != kQmgTypeTorus) return false;
  QmgAxis2Placement placement;
  double major = 0.0, minor = 0.0;
  QmgVector3d scale;
  if (static_cast<const QmgTorus&>(torus).GetDefinition(&placement, &major, &minor, &scale) != 0) return false;
  return AdjustVJRevolvedIsoCurve(placement.m_origin, placement.m_zAxis, p3, p2, p1, curve);
}
