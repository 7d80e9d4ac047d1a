// The iso cone, sphere and torus face records: no surface is written; the
// reader rebuilds the surface from the circles and rulings of the face's
// first two sides (and, for a torus, the bit that tells which of them is
// the parallel). Every rebuilt surface faces away from its axis (or
// centre, or tube centre); the writer's reversed flag says when the
// kernel face's surface does not.
#include <cmath>

#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCircle.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgSerialization.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTorus.h"
#include "qmkgeom/QmgTypeIds.h"
#include "serialization/compressedbrep/QmVJCoderPrimitives.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"
#include "serialization/compressedbrep/QmVJFace.h"
#include "serialization/compressedbrep/QmVJIsoCurveAdjustment.h"
#include "serialization/compressedbrep/QmVJSerialization.h"
#include "serialization/compressedbrep/QmVJTopologyRecords.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmVertex.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kUnbounded = 12345.0;

QmgVector3d PointOf(const QmVertex* vertex) {
  QmgVector3d p;
  if (vertex != nullptr) vertex->GetPoint(p);
  return p;
}

double Length(const QmgVector3d& v) { return std::sqrt(v.SquaredLength()); }

// The edge curves of the face's first two sides (null where a side has
// none); false without two sides.
bool FirstSides(const QmFace& face, const QmCoEdge* sides[2], const QmgCurve* curves[2]) {
  if (face.GetNumberOfLoops() == 0 || face.GetLoop(0)->GetCoEdgeCount() < 2) return false;
  for (int k = 0; k < 2; ++k) {
    sides[k] = face.GetLoop(0)->GetCoEdge(k);
    const QmEdge* edge = sides[k]->GetEdge();
    if (edge == nullptr) return false;
    curves[k] = edge->GetCurve();
  }
  return true;
}

bool IsCircle(const QmgCurve* curve) { return curve != nullptr && curve->GetType() == kQmgTypeCircle; }

struct CircleData {
  QmgAxis2Placement placement;
  double radius = 0.0;
};

bool CircleOf(const QmgCurve* curve, CircleData* out) {
  QmgVector3d scale;
  if (!IsCircle(curve) ||
      static_cast<const QmgCircle*>(curve)->GetDefinition(&out->placement, &out->radius, &scale) != 0)
    return false;
  out->radius *= scale.m_dX;
  return out->placement.m_zAxis.Normalize() && out->radius > 0.0;
}

QmgAxis2Placement Frame(const QmgVector3d& origin, const QmgVector3d& x, const QmgVector3d& z) {
  QmgAxis2Placement frame;
  QmgVector3d zz = z;
  zz.Normalize();
  QmgVector3d xx = x - zz * x.Dot(zz);
  if (!xx.Normalize()) {
    const QmgVector3d other = std::fabs(zz.m_dX) < 0.9 ? QmgVector3d(1, 0, 0) : QmgVector3d(0, 1, 0);
    xx = other - zz * other.Dot(zz);
    xx.Normalize();
  }
  frame.m_origin = origin;
  frame.m_zAxis = zz;
  frame.m_xAxis = xx;
  frame.m_yAxis = zz.Cross(xx);
  frame.Update();
  return frame;
}

// Turns the surface over when its normal at the middle of its domain
// points towards the inner point of that surface point.
template <class Inner>
void FaceOutwards(QmgSurface& surface, Inner inner) {
  const QmgDomain domain = surface.GetDomain();
  const QmgVector2d middle((domain.m_min.m_dX + domain.m_max.m_dX) / 2.0,
                           (domain.m_min.m_dY + domain.m_max.m_dY) / 2.0);
  QmgVector3d point, normal;
  const double tolerance = 1e-8;
  if (surface.Evaluate(middle, &point) == 0 && surface.EvaluateNormal(middle, &tolerance, &normal) == 0 &&
      (point - inner(point)).Dot(normal) < 0.0)
    surface.Reverse();
}

QmgVector3d AxisFoot(const QmgVector3d& p, const QmgVector3d& origin, const QmgVector3d& axis) {
  return origin + axis * (p - origin).Dot(axis);
}

bool PlaneInstead(QmFace& face) {
  QmVJIsoPlane plane;
  return plane.RebuildSurface(face);
}

}  // namespace

// ---- the iso cone -----------------------------------------------------------------------------

int32_t QmVJIsoCone::Write(QmFace& face, uint8_t orientation, QmVJSerialization& state) {
  WriteVJKindCode(state.Stream(), kQmVJIsoCone);
  return WriteBaseRecord(face, orientation, state);
}

int32_t QmVJIsoCone::Read(QmVJDeserialization& state, QmFace& face, bool& orientation) {
  return ReadBaseRecord(state, face, orientation);
}

bool QmVJIsoCone::RebuildSurface(QmFace& face) {
  // The circle among the first two sides is the base circle, the other
  // side the ruling; a ruling parallel to the axis gives a cylinder.
  const QmCoEdge* sides[2];
  const QmgCurve* curves[2];
  if (!FirstSides(face, sides, curves)) return false;
  const int base = IsCircle(curves[0]) ? 0 : IsCircle(curves[1]) ? 1 : -1;
  if (base < 0) return PlaneInstead(face);
  CircleData circle;
  if (!CircleOf(curves[base], &circle)) return false;
  const QmgCurve* ruling = curves[1 - base];
  QmgVector3d a, b;
  if (ruling != nullptr) {
    const QmgInterval range = ruling->GetInterval();
    if (range.IsEmpty() || ruling->EvaluatePoint(range.m_dMin, &a) != 0 || ruling->EvaluatePoint(range.m_dMax, &b) != 0)
      return false;
  } else {
    const QmEdge* edge = sides[1 - base]->GetEdge();
    a = PointOf(edge->GetStartVertex());
    b = PointOf(edge->GetEndVertex());
  }
  const QmgVector3d c = circle.placement.m_origin;
  QmgVector3d z = circle.placement.m_zAxis;
  const double ha = (a - c).Dot(z), hb = (b - c).Dot(z);
  const double ra = Length((a - c) - z * ha), rb = Length((b - c) - z * hb);
  if (!(std::fabs(hb - ha) > 1e-12)) return PlaneInstead(face);
  double angle = std::atan((rb - ra) / (hb - ha));
  if (angle < 0.0) {
    // The radius grows along the frame's axis.
    z = z * -1.0;
    angle = -angle;
  }
  const QmgAxis2Placement frame = Frame(c, circle.placement.m_xAxis, z);
  QmgCountedPtr<QmgSurface> surface;
  if (angle < 1e-12) {
    if (QmgCylinder::Create(frame, circle.radius, &surface) != 0 ||
        surface->SetDomain(QmgDomain(0.0, -kUnbounded, 360.0, kUnbounded)) != 0 ||
        surface->SetParameterRange(QmgDomain(0.0, -kUnbounded, 2.0 * kPi * circle.radius, kUnbounded)) != 0)
      return false;
  } else {
    if (QmgCone::Create(frame, circle.radius, angle * 180.0 / kPi, &surface) != 0) return false;
    const double apex = static_cast<QmgCone*>(surface.Get())->GetApexParameter();
    QmgDomain domain(0.0, -kUnbounded, 360.0, kUnbounded);
    if (apex > 0.0 && apex < kUnbounded) domain.m_max.m_dY = apex;
    if (apex > -kUnbounded && apex <= 0.0) domain.m_min.m_dY = apex;
    if (surface->SetDomain(domain) != 0) return false;
  }
  FaceOutwards(*surface, [&](const QmgVector3d& p) { return AxisFoot(p, c, z); });
  face.SetSurface(surface.Get());
  return true;
}

// ---- the iso sphere ---------------------------------------------------------------------------

int32_t QmVJIsoSphere::Write(QmFace& face, uint8_t orientation, QmVJSerialization& state) {
  WriteVJKindCode(state.Stream(), kQmVJIsoSphere);
  return WriteBaseRecord(face, orientation, state);
}

int32_t QmVJIsoSphere::Read(QmVJDeserialization& state, QmFace& face, bool& orientation) {
  return ReadBaseRecord(state, face, orientation);
}

bool QmVJIsoSphere::RebuildSurface(QmFace& face) {
  // Both first sides are circles: the larger one is a meridian, whose
  // centre and radius are the sphere's.
  const QmCoEdge* sides[2];
  const QmgCurve* curves[2];
  if (!FirstSides(face, sides, curves)) return false;
  CircleData circles[2];
  if (!CircleOf(curves[0], &circles[0]) || !CircleOf(curves[1], &circles[1])) return PlaneInstead(face);
  const CircleData& great = circles[1].radius > circles[0].radius ? circles[1] : circles[0];
  const double radius = great.radius;
  m_center = great.placement.m_origin;
  QmgCountedPtr<QmgSurface> sphere;
  if (QmgSphere::Create(Frame(m_center, great.placement.m_xAxis, great.placement.m_zAxis), radius, &sphere) != 0 ||
      sphere->SetDomain(QmgDomain(0.0, -90.0, 360.0, 90.0)) != 0 ||
      sphere->SetParameterRange(QmgDomain(0.0, -kPi * radius / 2.0, 2.0 * kPi * radius, kPi * radius / 2.0)) != 0)
    return false;
  const QmgVector3d centre = m_center;
  FaceOutwards(*sphere, [&](const QmgVector3d&) { return centre; });
  face.SetSurface(sphere.Get());
  return true;
}

bool QmVJIsoSphere::FitFarSide(const QmFace& face, const QmgVector3d& from, const QmgVector3d& to,
                               const QmgVector3d& s, const QmgVector3d& e, QmgCountedPtr<QmgCurve>* curve) {
  // A far side of a sphere patch is not a translate of its opposite side:
  // a parallel is moved along the polar axis onto the far corners, a
  // meridian turned about it. The polar axis is the parallel's: the
  // smaller of the first two circles, or, between two great circles, the
  // one whose far counterpart keeps its height along its own axis.
  const QmCoEdge* sides[2];
  const QmgCurve* curves[2];
  CircleData circles[2];
  if (!FirstSides(face, sides, curves) || !CircleOf(curves[0], &circles[0]) || !CircleOf(curves[1], &circles[1]))
    return QmVJFace::FitFarSide(face, from, to, s, e, curve);
  CircleData copy;
  if (!CircleOf(curve->Get(), &copy)) return false;
  const double r0 = circles[0].radius, r1 = circles[1].radius;
  // Radii and corners read back agree within the coder's tolerance only.
  const double slack = *GetVJBaseTolerance();
  int parallel = r0 < r1 ? 0 : 1;
  if (std::fabs(r0 - r1) <= slack) {
    // The copy is of the side whose axis it shares.
    const int copied = std::fabs(copy.placement.m_zAxis.Dot(circles[0].placement.m_zAxis)) >
                               std::fabs(copy.placement.m_zAxis.Dot(circles[1].placement.m_zAxis))
                           ? 0
                           : 1;
    const QmgVector3d z = circles[copied].placement.m_zAxis;
    const bool level = std::fabs((s - e).Dot(z)) <= slack;
    parallel = level ? copied : 1 - copied;
  }
  return AdjustVJRevolvedIsoCurve(m_center, circles[parallel].placement.m_zAxis, from, e, to, *curve->Get());
}

// ---- the iso torus ----------------------------------------------------------------------------

int32_t QmVJIsoTorus::Write(QmFace& face, uint8_t orientation, QmVJSerialization& state) {
  WriteVJKindCode(state.Stream(), kQmVJIsoTorus);
  state.Stream().WriteBit(m_ucTorusFlag != 0);
  return WriteBaseRecord(face, orientation, state);
}

int32_t QmVJIsoTorus::Read(QmVJDeserialization& state, QmFace& face, bool& orientation) {
  bool flag = false;
  if (!state.Stream().ReadBit(&flag)) return 0;
  m_ucTorusFlag = flag ? 1 : 0;
  return ReadBaseRecord(state, face, orientation);
}

bool QmVJIsoTorus::RebuildSurface(QmFace& face) {
  const QmCoEdge* sides[2];
  const QmgCurve* curves[2];
  if (!FirstSides(face, sides, curves)) return false;
  const bool circle0 = IsCircle(curves[0]), circle1 = IsCircle(curves[1]);
  if (circle0 != circle1) {
    // A torus whose tube meets its axis in a straight side: a cone, or a
    // plane for a side of no length.
    const QmgCurve* line = circle0 ? curves[1] : curves[0];
    if (line != nullptr && line->GetType() == kQmgTypeLine) {
      const QmgInterval range = line->GetInterval();
      QmgVector3d a, b;
      if (!range.IsEmpty() && line->EvaluatePoint(range.m_dMin, &a) == 0 &&
          line->EvaluatePoint(range.m_dMax, &b) == 0 && Length(b - a) > 1e-12) {
        QmVJIsoCone cone;
        return cone.RebuildSurface(face);
      }
    }
    return PlaneInstead(face);
  }
  if (!circle0) return PlaneInstead(face);
  CircleData parallel, meridian;
  if (!CircleOf(curves[m_ucTorusFlag != 0 ? 0 : 1], &parallel) ||
      !CircleOf(curves[m_ucTorusFlag != 0 ? 1 : 0], &meridian))
    return false;
  const QmgVector3d z = parallel.placement.m_zAxis;
  const QmgVector3d centre = AxisFoot(meridian.placement.m_origin, parallel.placement.m_origin, z);
  const double major = Length(meridian.placement.m_origin - centre);
  const double minor = meridian.radius;
  QmgCountedPtr<QmgSurface> torus;
  if (QmgTorus::Create(Frame(centre, parallel.placement.m_xAxis, z), major, minor, &torus) != 0) return false;
  // The mean distance of three corners from the axis tells the outer half
  // of the tube from the inner one.
  const QmVertex* corners[3] = {sides[0]->GetEdge()->GetStartVertex(), sides[0]->GetEdge()->GetEndVertex(),
                                sides[1]->GetEdge()->GetEndVertex()};
  double mean = 0.0;
  for (const QmVertex* corner : corners) {
    const QmgVector3d p = PointOf(corner);
    mean += Length(p - AxisFoot(p, centre, z)) / 3.0;
  }
  if (mean > major) {
    if (torus->SetDomain(QmgDomain(0.0, 180.0, 360.0, 540.0)) != 0 ||
        torus->SetParameterRange(QmgDomain(0.0, kPi * minor, 2.0 * kPi * (major + minor), 3.0 * kPi * minor)) != 0)
      return false;
  } else if (torus->SetParameterRange(QmgDomain(0.0, 0.0, 2.0 * kPi * (major + minor), 2.0 * kPi * minor)) != 0) {
    return false;
  }
  FaceOutwards(*torus, [&](const QmgVector3d& p) {
    QmgVector3d radial = p - AxisFoot(p, centre, z);
    if (!radial.Normalize()) return centre;
    return centre + radial * major;
  });
  face.SetSurface(torus.Get());
  return true;
}
