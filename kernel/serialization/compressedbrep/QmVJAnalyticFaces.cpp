// The analytic plane, cylinder, cone, sphere and torus face records: the
// few values they store and the rebuild of their surfaces from the face's
// vertices and edge curves.
#include <cmath>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSerialization.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTorus.h"
#include "serialization/compressedbrep/QmVJCoderPrimitives.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"
#include "serialization/compressedbrep/QmVJFace.h"
#include "serialization/compressedbrep/QmVJSerialization.h"
#include "serialization/compressedbrep/QmVJTopologyRecords.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmVertex.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Half the length of the v range given to cylinders and cones, whose surfaces have no end of their
// own along the axis.
constexpr double kUnbounded = 12345.0;

// A vector that cannot be normalized gives the default vector, so callers test the result with
// IsNull instead of a flag.
QmgVector3d Unit(const QmgVector3d& v) {
  QmgVector3d u = v;
  if (!u.Normalize()) return QmgVector3d();
  return u;
}

// The limit applies to the squared length: vectors up to 1e-12 long count as null.
bool IsNull(const QmgVector3d& v) { return v.SquaredLength() <= 1e-24; }

QmgVector3d PointOf(const QmVertex* vertex) {
  QmgVector3d p;
  // Without a vertex the default point is returned, not a failure; callers that must tell the
  // difference test the vertex first.
  if (vertex != nullptr) vertex->GetPoint(p);
  return p;
}

// A frame with origin, x direction and z direction (x made orthogonal to
// z; another x when they are parallel).
QmgAxis2Placement FrameXZ(const QmgVector3d& origin, const QmgVector3d& x, const QmgVector3d& z) {
  QmgAxis2Placement frame;
  const QmgVector3d zz = Unit(z);
  // Takes the part of x along z away: x (1,0,1) with z (0,0,1) becomes (1,0,0).
  QmgVector3d xx = Unit(x - zz * x.Dot(zz));
  if (IsNull(xx)) {
    // The replacement must not be parallel to z itself. For z (1,0,0) the test fails and (0,1,0)
    // is taken.
    const QmgVector3d other = std::fabs(zz.m_dX) < 0.9 ? QmgVector3d(1, 0, 0) : QmgVector3d(0, 1, 0);
    xx = Unit(other - zz * other.Dot(zz));
  }
  frame.m_origin = origin;
  frame.m_zAxis = zz;
  frame.m_xAxis = xx;
  // z cross x, in this order, keeps the frame right-handed.
  frame.m_yAxis = zz.Cross(xx);
  frame.Update();
  return frame;
}

// The co-edges of the face in loop order.
std::vector<QmCoEdge*> CoEdgesOf(const QmFace& face) {
  std::vector<QmCoEdge*> out;
  for (uint32_t i = 0; i < face.GetNumberOfLoops(); ++i) {
    const QmLoop* loop = face.GetLoop(i);
    for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k) out.push_back(loop->GetCoEdge(k));
  }
  return out;
}

// The middle point of the co-edge's edge curve.
bool EdgeMiddle(const QmCoEdge& coEdge, QmgVector3d* out) {
  const QmEdge* edge = coEdge.GetEdge();
  if (edge == nullptr || edge->GetCurve() == nullptr) return false;
  const QmgInterval range = edge->GetInterval();
  // An empty interval has no middle to evaluate.
  if (range.IsEmpty()) return false;
  return edge->GetCurve()->EvaluatePoint((range.m_dMin + range.m_dMax) / 2.0, out) == 0;
}

bool SetOnFace(QmFace& face, const QmgCountedPtr<QmgSurface>& surface) {
  // On failure the face keeps the surface it had.
  if (!surface) return false;
  face.SetSurface(surface.Get());
  return true;
}

bool PlaneThrough(QmFace& face, const QmgVector3d& origin) {
  QmgCountedPtr<QmgSurface> plane;
  if (QmgPlane::Create(FrameXZ(origin, QmgVector3d(1, 0, 0), QmgVector3d(0, 0, 1)), &plane) != 0) return false;
  return SetOnFace(face, plane);
}

// The point of the surface that the writer evaluates a normal at: the
// projection of the face's first vertex, else the domain's lower corner.
QmgVector2d FirstVertexParameters(const QmFace& face, const QmgSurface& surface) {
  const QmgDomain domain = surface.GetDomain();
  // The lower corner stays the answer wherever a later step finds no loop, vertex or projection.
  QmgVector2d uv(domain.m_min.m_dX, domain.m_min.m_dY);
  if (face.GetNumberOfLoops() == 0 || face.GetLoop(0)->GetCoEdgeCount() == 0) return uv;
  const QmVertex* vertex = GetVJCoEdgeStartVertex(*face.GetLoop(0)->GetCoEdge(0));
  if (vertex == nullptr) return uv;
  QmgArray<QmgSurfacePointResult> results;
  const double tolerance = 1e-6;
  if (surface.ProjectPoint(PointOf(vertex), true, nullptr, &tolerance, 0, &results) == 0 && results.m_uiCount > 0)
    uv = QmgVector2d(results[0].m_dU, results[0].m_dV);
  return uv;
}

}  // namespace

// ---- plane -------------------------------------------------------------------------------------

int32_t QmVJAnaPlane::Write(QmFace& face, uint8_t orientation, QmVJSerialization& state) {
  QmgSerialization& stream = state.Stream();
  WriteVJKindCode(stream, kQmVJAnaPlane);
  QmgVector3d n = m_normal;
  // A normal already stored wins; the surface is evaluated only when there is none.
  if (IsNull(n) && face.GetSurface() != nullptr) {
    const double tolerance = GetVJHundredthTolerance();
    face.GetSurface()->EvaluateNormal(FirstVertexParameters(face, *face.GetSurface()), &tolerance, &n);
  }
  if (!n.Normalize()) n = QmgVector3d();
  stream.WriteDouble(n.m_dX);
  stream.WriteDouble(n.m_dY);
  // Only x, y and the sign of z are stored, since the length is known to be 1. Unlike the other
  // records here, these values come before the base record, and Read follows the same order.
  stream.WriteBit(n.m_dZ > 0.0);
  return WriteBaseRecord(face, orientation, state);
}

int32_t QmVJAnaPlane::Read(QmVJDeserialization& state, QmFace& face, bool& orientation) {
  QmgDeserialization& stream = state.Stream();
  double x = 0.0;
  double y = 0.0;
  bool positive = false;
  if (!stream.ReadDouble(&x) || !stream.ReadDouble(&y) || !stream.ReadBit(&positive)) return 0;
  // NaN or infinity would spread into the normal and the plane's frame, so the state is marked and
  // the read ends.
  if (!std::isfinite(x) || !std::isfinite(y)) {
    state.SetStatus(1);
    return 0;
  }
  // With x = 0.6 and y = 0 this gives z = 0.8. Rounding can bring x * x + y * y slightly above 1;
  // fabs keeps the root from becoming NaN then.
  const double z = std::sqrt(std::fabs(1.0 - x * x - y * y));
  m_normal = QmgVector3d(x, y, positive ? z : -z);
  return ReadBaseRecord(state, face, orientation);
}

bool QmVJAnaPlane::RebuildSurface(QmFace& face) {
  if (face.GetNumberOfLoops() == 0 || face.GetLoop(0)->GetCoEdgeCount() == 0) return false;
  const QmVertex* vertex = GetVJCoEdgeStartVertex(*face.GetLoop(0)->GetCoEdge(0));
  // The plane needs a point as well as the normal, and the point is not in the record: it comes
  // from the first co-edge's start vertex, so the loops must exist before this runs.
  if (vertex == nullptr || IsNull(m_normal)) return false;
  QmgCountedPtr<QmgSurface> plane;
  if (QmgPlane::Create(FrameXZ(PointOf(vertex), QmgVector3d(1, 0, 0), m_normal), &plane) != 0) return false;
  return SetOnFace(face, plane);
}

// ---- cylinder ----------------------------------------------------------------------------------

int32_t QmVJAnaCylinder::Write(QmFace& face, uint8_t orientation, QmVJSerialization& state) {
  WriteVJKindCode(state.Stream(), kQmVJAnaCylinder);
  // The base record goes before the axis values, and Read relies on that order.
  if (WriteBaseRecord(face, orientation, state) != 1) return 0;
  return WriteVJPoint(state.Stream(), m_axisPoint) && WriteVJPoint(state.Stream(), m_axisDirection) ? 1 : 0;
}

int32_t QmVJAnaCylinder::Read(QmVJDeserialization& state, QmFace& face, bool& orientation) {
  if (!ReadBaseRecord(state, face, orientation)) return 0;
  return ReadVJPoint(state.Stream(), &m_axisPoint) && ReadVJPoint(state.Stream(), &m_axisDirection) ? 1 : 0;
}

bool QmVJAnaCylinder::RebuildSurface(QmFace& face) {
  const std::vector<QmCoEdge*> coEdges = CoEdgesOf(face);
  if (coEdges.empty()) return false;
  const QmgVector3d d = Unit(m_axisDirection);
  if (IsNull(d)) return false;
  double radius = 0.0;
  QmgVector3d x;
  bool anyCurve = false;
  // Subtracts the unit direction from the axis to p, so that x ends up opposite the face's points
  // and the seam, which starts at x, stays clear of them. Points at 0 and 90 degrees give an x at
  // 225 degrees. Points on the axis have no direction and are skipped.
  auto away = [&](const QmgVector3d& p) {
    QmgVector3d r = (p - m_axisPoint) - d * (p - m_axisPoint).Dot(d);
    if (!IsNull(r)) x = x - Unit(r);
  };
  for (const QmCoEdge* coEdge : coEdges) {
    const QmgVector3d p = PointOf(GetVJCoEdgeStartVertex(*coEdge));
    // Distance of the vertex from the axis: the component along d is removed before the length is
    // taken. The sum is averaged below, so distances of 2 and 4 give a radius of 3.
    radius += std::sqrt(((p - m_axisPoint) - d * (p - m_axisPoint).Dot(d)).SquaredLength());
    const QmEdge* edge = coEdge->GetEdge();
    if (edge == nullptr || edge->GetCurve() == nullptr) continue;
    anyCurve = true;
    away(PointOf(edge->GetStartVertex()));
    QmgVector3d middle;
    if (EdgeMiddle(*coEdge, &middle)) away(middle);
  }
  // A single co-edge without a curve is just a point and leaves no extent for a cylinder.
  if (!anyCurve && coEdges.size() == 1) return PlaneThrough(face, PointOf(GetVJCoEdgeStartVertex(*coEdges[0])));
  radius /= static_cast<double>(coEdges.size());
  // Directions that cancel each other, such as two opposite points, leave no preferred seam, so a
  // fixed one is used.
  if (!x.Normalize()) x = QmgVector3d(1, 0, 0);
  QmgCountedPtr<QmgSurface> cylinder;
  if (QmgCylinder::Create(FrameXZ(m_axisPoint, x, d), radius, &cylinder) != 0) return false;
  // A zero radius would make the u parameter range below empty, so it leaves before that.
  if (radius == 0.0) return SetOnFace(face, cylinder);
  // The domain counts u in degrees, the parameter range in arc length: with radius 2, 0 to 360
  // becomes 0 to about 12.57.
  if (cylinder->SetDomain(QmgDomain(0.0, -kUnbounded, 360.0, kUnbounded)) != 0 ||
      cylinder->SetParameterRange(QmgDomain(0.0, -kUnbounded, 2.0 * kPi * radius, kUnbounded)) != 0)
    return false;
  return SetOnFace(face, cylinder);
}

// ---- cone --------------------------------------------------------------------------------------

int32_t QmVJAnaCone::Write(QmFace& face, uint8_t orientation, QmVJSerialization& state) {
  WriteVJKindCode(state.Stream(), kQmVJAnaCone);
  if (WriteBaseRecord(face, orientation, state) != 1) return 0;
  return WriteVJPoint(state.Stream(), m_axisPointA) && WriteVJPoint(state.Stream(), m_axisPointB) ? 1 : 0;
}

int32_t QmVJAnaCone::Read(QmVJDeserialization& state, QmFace& face, bool& orientation) {
  if (!ReadBaseRecord(state, face, orientation)) return 0;
  return ReadVJPoint(state.Stream(), &m_axisPointA) && ReadVJPoint(state.Stream(), &m_axisPointB) ? 1 : 0;
}

bool QmVJAnaCone::RebuildSurface(QmFace& face) {
  const std::vector<QmCoEdge*> coEdges = CoEdgesOf(face);
  if (coEdges.empty()) return false;
  QmgVector3d d = m_axisPointA - m_axisPointB;
  // Coinciding axis points give no axis direction.
  if (IsNull(d)) return PlaneThrough(face, m_axisPointA);
  d = Unit(d);
  double tHi = 0.0, tLo = 0.0;
  QmgVector3d vHi, vLo;
  bool first = true;
  for (const QmCoEdge* coEdge : coEdges) {
    const QmgVector3d v = PointOf(GetVJCoEdgeStartVertex(*coEdge));
    // Signed position of the vertex along the axis, measured from B. The loop keeps the highest
    // and the lowest one with their vertices; with a single vertex both are the same.
    const double t = (v - m_axisPointB).Dot(d);
    if (first || t > tHi) {
      tHi = t;
      vHi = v;
    }
    if (first || t < tLo) {
      tLo = t;
      vLo = v;
    }
    first = false;
  }
  const QmgVector3d fHi = m_axisPointB + d * tHi;
  const QmgVector3d fLo = m_axisPointB + d * tLo;
  const double rHi = std::sqrt((fHi - vHi).SquaredLength());
  const double rLo = std::sqrt((fLo - vLo).SquaredLength());
  QmgVector3d origin;
  double radius = 0.0;
  double halfAngle = 0.0;
  // Holds when both extreme circles lie on one side of B and the radius does not shrink away from
  // B, so B can be the apex. With radius 1 at t = 2 and radius 2 at t = 4 the circle at 4 is
  // taken, and the half angle is atan(2 / 4), about 26.57 degrees.
  if (tHi * tLo >= 0.0 && ((tHi > 0.0 && rLo <= rHi) || (tHi <= 0.0 && rHi <= rLo))) {
    radius = std::fmax(rHi, rLo);
    origin = rHi > rLo ? fHi : fLo;
    const double h = std::sqrt((m_axisPointB - origin).SquaredLength());
    halfAngle = h > 0.0 ? std::atan(radius / h) : 0.0;
    // The axis runs from the apex B towards the circle.
    d = Unit(origin - m_axisPointB);
    // The circle's centre coincides with B, so the direction comes from the two axis points again;
    // the half angle is 0 in this case.
    if (IsNull(d)) d = Unit(m_axisPointA - m_axisPointB);
  } else {
    // B is not the apex, so the slope comes from the two circles alone. Radius 3 at t = 1 and
    // radius 1 at t = 4 give the origin at 1, radius 3 and atan2(2, 3), about 33.69 degrees.
    origin = rHi > rLo ? fHi : fLo;
    radius = rHi > rLo ? rHi : rLo;
    const QmgVector3d other = rHi > rLo ? fLo : fHi;
    // Turns the axis so that it runs from the smaller circle towards the larger one, as in the
    // apex case.
    if ((origin - other).Dot(d) < 0.0) d = d * -1.0;
    halfAngle = (rHi - rLo == 0.0 && tHi - tLo == 0.0) ? 0.0 : std::atan2(std::fabs(rHi - rLo), std::fabs(tHi - tLo));
  }
  // From here on A is the centre of the chosen circle, no longer the point that was read.
  m_axisPointA = origin;
  const double degrees = halfAngle * 57.29577951308232;
  QmgVector3d x;
  for (const QmCoEdge* coEdge : coEdges) {
    const QmgVector3d p = PointOf(GetVJCoEdgeStartVertex(*coEdge));
    const QmgVector3d r = (p - origin) - d * (p - origin).Dot(d);
    // Same seam choice as for the cylinder, but from the start vertices only.
    if (!IsNull(r)) x = x - Unit(r);
  }
  if (!x.Normalize()) x = QmgVector3d(1, 0, 0);
  QmgCountedPtr<QmgSurface> surface;
  const QmgAxis2Placement frame = FrameXZ(origin, x, d);
  // A cone without an opening angle is a cylinder, so tiny angles take the other branch.
  if (std::fabs(degrees) >= 1e-12) {
    if (QmgCone::Create(frame, radius, degrees, &surface) != 0) return false;
    double apex = static_cast<QmgCone*>(surface.Get())->GetApexParameter();
    QmgDomain domain(0.0, -kUnbounded, 360.0, kUnbounded);
    // Ends the v range at the apex so that the domain covers one half of the double cone. An apex
    // at -4 gives v from -4 to 12345; an apex outside the unbounded range changes nothing.
    if (apex > 0.0 && apex < kUnbounded) domain.m_max.m_dY = apex;
    if (apex > -kUnbounded && apex <= 0.0) domain.m_min.m_dY = apex;
    if (surface->SetDomain(domain) != 0) return false;
  } else {
    if (QmgCylinder::Create(frame, radius, &surface) != 0) return false;
  }
  return SetOnFace(face, surface);
}

// ---- sphere ------------------------------------------------------------------------------------

int32_t QmVJAnaSphere::Write(QmFace& face, uint8_t orientation, QmVJSerialization& state) {
  WriteVJKindCode(state.Stream(), kQmVJAnaSphere);
  if (WriteBaseRecord(face, orientation, state) != 1) return 0;
  return WriteVJPoint(state.Stream(), m_center) ? 1 : 0;
}

int32_t QmVJAnaSphere::Read(QmVJDeserialization& state, QmFace& face, bool& orientation) {
  if (!ReadBaseRecord(state, face, orientation)) return 0;
  return ReadVJPoint(state.Stream(), &m_center) ? 1 : 0;
}

bool QmVJAnaSphere::RebuildSurface(QmFace& face) {
  const std::vector<QmCoEdge*> coEdges = CoEdgesOf(face);
  if (coEdges.empty()) return false;
  QmgVector3d sum;
  for (const QmCoEdge* coEdge : coEdges) {
    const QmEdge* edge = coEdge->GetEdge();
    // Each edge needs its start vertex: the seam is formed from all of them and the radius from
    // the first.
    if (edge == nullptr || edge->GetStartVertex() == nullptr) return false;
    sum = sum + (PointOf(edge->GetStartVertex()) - m_center);
  }
  // Vertices spread evenly around the centre cancel out; a fixed direction then takes the place of
  // the sum.
  if (std::sqrt(sum.SquaredLength()) < 1e-12) sum = QmgVector3d(1, 1, 1);
  const QmgVector3d x = Unit(sum * -1.0);
  // The seam meridian faces away from the face's vertices.
  const QmgVector3d helper(1, 0, 0);
  // Any z perpendicular to x will do. With x = (-1,0,0) the first product is null, and the second
  // gives (0,0,-1).
  QmgVector3d z = x.Cross(helper);
  if (IsNull(z)) z = x.Cross(QmgVector3d(0, 1, 0));
  // The record stores no radius; it is the distance from the centre to the first vertex.
  const double radius = std::sqrt((PointOf(coEdges[0]->GetEdge()->GetStartVertex()) - m_center).SquaredLength());
  QmgCountedPtr<QmgSurface> sphere;
  if (QmgSphere::Create(FrameXZ(m_center, x, z), radius, &sphere) != 0) return false;
  // Degrees in the domain, arc length in the parameter range: pole to pole is 180 degrees, or kPi
  // * radius.
  if (sphere->SetDomain(QmgDomain(0.0, -90.0, 360.0, 90.0)) != 0 ||
      sphere->SetParameterRange(QmgDomain(0.0, -kPi * radius / 2.0, 2.0 * kPi * radius, kPi * radius / 2.0)) != 0)
    return false;
  // Normals point away from the centre.
  const QmgDomain domain = sphere->GetDomain();
  // The middle lies on the equator, away from the poles, so one normal there is enough to decide
  // the side.
  const QmgVector2d middle((domain.m_min.m_dX + domain.m_max.m_dX) / 2.0, (domain.m_min.m_dY + domain.m_max.m_dY) / 2.0);
  QmgVector3d point, normal;
  const double tolerance = 1e-8;
  if (sphere->Evaluate(middle, &point) == 0 && sphere->EvaluateNormal(middle, &tolerance, &normal) == 0 &&
      (point - m_center).Dot(normal) < 0.0)
    sphere->Reverse();
  return SetOnFace(face, sphere);
}

// ---- torus -------------------------------------------------------------------------------------

int32_t QmVJAnaTorus::Write(QmFace& face, uint8_t orientation, QmVJSerialization& state) {
  QmgSerialization& stream = state.Stream();
  WriteVJKindCode(stream, kQmVJAnaTorus);
  if (WriteBaseRecord(face, orientation, state) != 1) return 0;
  // Point loops carry no curve that shows where the face lies, so such a face gets a point from
  // the middle of its surface as well. A face without loops does not count.
  bool allPoints = face.GetNumberOfLoops() > 0;
  for (uint32_t i = 0; i < face.GetNumberOfLoops() && allPoints; ++i) allPoints = face.GetLoop(i)->IsVertexLoop();
  if (allPoints && face.GetSurface() != nullptr) {
    const QmgDomain domain = face.GetSurface()->GetDomain();
    QmgVector3d middle;
    face.GetSurface()->Evaluate(
        QmgVector2d((domain.m_min.m_dX + domain.m_max.m_dX) * 0.5, (domain.m_min.m_dY + domain.m_max.m_dY) * 0.5), &middle);
    if (!WriteVJPoint(stream, middle)) return 0;
  }
  if (!WriteVJPoint(stream, m_center) || !WriteVJPoint(stream, m_majorVector)) return 0;
  // The minor vector is written as plain doubles, not through WriteVJPoint; Read has to match this
  // by version.
  stream.WriteDouble(m_minorVector.m_dX);
  stream.WriteDouble(m_minorVector.m_dY);
  stream.WriteDouble(m_minorVector.m_dZ);
  return 1;
}

int32_t QmVJAnaTorus::Read(QmVJDeserialization& state, QmFace& face, bool& orientation) {
  QmgDeserialization& stream = state.Stream();
  // Kept because RebuildSurface runs without the stream state and chooses the seam by version.
  m_uiAuthoringVersion = state.GetAuthoringVersion();
  if (!ReadBaseRecord(state, face, orientation)) return 0;
  // The loops tested here come from the base record, so this cannot move before it.
  bool allPoints = face.GetNumberOfLoops() > 0;
  for (uint32_t i = 0; i < face.GetNumberOfLoops() && allPoints; ++i) allPoints = face.GetLoop(i)->IsVertexLoop();
  // Older streams do not hold the middle point; reading it there would shift every value after it.
  if (allPoints && state.GetAuthoringVersion() >= 6059) {
    if (ReadVJPoint(stream, &m_middlePoint)) m_bHasMiddlePoint = true;
  }
  if (!ReadVJPoint(stream, &m_center) || !ReadVJPoint(stream, &m_majorVector)) return 0;
  // From this version on the minor vector is three plain doubles; before, it was coded like the
  // other points.
  if (state.GetAuthoringVersion() >= 5298) {
    if (!stream.ReadDouble(&m_minorVector.m_dX) || !stream.ReadDouble(&m_minorVector.m_dY) ||
        !stream.ReadDouble(&m_minorVector.m_dZ))
      return 0;
    if (!std::isfinite(m_minorVector.m_dX) || !std::isfinite(m_minorVector.m_dY) ||
        !std::isfinite(m_minorVector.m_dZ)) {
      state.SetStatus(1);
      return 0;
    }
    return 1;
  }
  return ReadVJPoint(stream, &m_minorVector) ? 1 : 0;
}

bool QmVJAnaTorus::RebuildSurface(QmFace& face) {
  const double minor = std::sqrt(m_minorVector.SquaredLength());
  // Without a major radius the tube turns about its own centre, which is a sphere of the minor
  // radius.
  if (IsNull(m_majorVector)) {
    QmgCountedPtr<QmgSphere> unused;
    QmgCountedPtr<QmgSurface> sphere;
    if (QmgSphere::Create(FrameXZ(m_center, QmgVector3d(1, 0, 0), QmgVector3d(0, 0, 1)), minor, &sphere) != 0)
      return false;
    return SetOnFace(face, sphere);
  }
  if (IsNull(m_minorVector)) return false;
  const QmgVector3d a = Unit(m_majorVector);
  const QmgVector3d b = Unit(m_minorVector);
  // Both vectors lie in the plane of the major circle and their product is the axis: (3,0,0) and
  // (0,1,0) give the axis (0,0,1), major radius 3 and minor radius 1. Parallel vectors give no
  // axis and fail.
  const QmgVector3d n = Unit(a.Cross(b));
  if (IsNull(n)) return false;
  const double major = std::sqrt(m_majorVector.SquaredLength());
  const std::vector<QmCoEdge*> coEdges = CoEdgesOf(face);
  QmgVector3d seam = a;
  // Older streams need the seam worked out from the edges, by subtracting directions as for the
  // cylinder; newer ones use the major vector's direction as it is.
  if (m_uiAuthoringVersion < 5298) {
    if (coEdges.size() == 1) {
      const QmEdge* only = coEdges[0]->GetEdge();
      if (only == nullptr || only->GetCurve() == nullptr) return false;
    }
    // Unit vectors in the mid plane from the centre.
    auto inPlane = [&](const QmgVector3d& p) {
      const QmgVector3d d = p - m_center;
      return Unit(d - n * d.Dot(n));
    };
    for (const QmCoEdge* coEdge : coEdges) {
      const QmEdge* edge = coEdge->GetEdge();
      if (edge == nullptr || edge->GetCurve() == nullptr) continue;
      seam = seam - inPlane(PointOf(edge->GetStartVertex()));
      // An edge without a range of its own takes the whole range of its curve.
      const QmgInterval range = edge->GetInterval().IsEmpty() ? edge->GetCurve()->GetInterval() : edge->GetInterval();
      QmgVector3d middle;
      if (edge->GetCurve()->EvaluatePoint((range.m_dMin + range.m_dMax) / 2.0, &middle, edge->GetTolerance() / 100.0) != 0)
        return false;
      seam = seam - inPlane(middle);
    }
    // When the directions cancel, the major direction serves as the seam after all.
    seam = IsNull(seam) ? a : Unit(seam);
  }
  QmgCountedPtr<QmgSurface> torus;
  if (QmgTorus::Create(FrameXZ(m_center, seam, n), major, minor, &torus) != 0) return false;
  double distance = 0.0;
  for (const QmCoEdge* coEdge : coEdges) {
    const QmgVector3d p = PointOf(coEdge->GetEdge() != nullptr ? coEdge->GetEdge()->GetStartVertex() : nullptr);
    // Distance from the torus axis, averaged below to tell on which side of the tube's centre
    // circle the vertices lie.
    distance += std::sqrt(((p - m_center) - n * (p - m_center).Dot(n)).SquaredLength());
  }
  if (!coEdges.empty()) distance /= static_cast<double>(coEdges.size());
  // Moves the v seam by half a turn when the vertices lie outside the major radius on average.
  // With major 3 and minor 1, vertices at distance 4 give v from 180 to 540 degrees, or kPi to 3 *
  // kPi in length; at distance 2 only the parameter range is set, with v starting at 0.
  if (distance <= major) {
    if (torus->SetParameterRange(QmgDomain(0.0, 0.0, 2.0 * kPi * (major + minor), 2.0 * kPi * minor)) != 0)
      return false;
  } else if (torus->SetDomain(QmgDomain(0.0, 180.0, 360.0, 540.0)) != 0 ||
             torus->SetParameterRange(QmgDomain(0.0, kPi * minor, 2.0 * kPi * (major + minor), 3.0 * kPi * minor)) != 0) {
    return false;
  }
  return SetOnFace(face, torus);
}
