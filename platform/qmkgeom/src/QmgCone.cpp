/*
 * Implements a cone with its axis along local z, where the own parameters are the angle s in
 * radians and the height t, and the radius at height t is m_dRadius + t times the tangent of the
 * semi-angle. SetSemiAngle is the one place that stores the angle, together with its tangent and
 * the apex height, and it relies on the radius being set already. Callers give and get the angle
 * in degrees, while the object and PRC use radians. NURBS forms come from revolving a straight
 * profile line, and boxes from the exact form.
 */
#include "qmkgeom/QmgCone.h"

#include <cmath>

#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

#define QMG_SOURCE_NAME "QmgCone.cpp"
#include "QmgSurfaceForms.h"
#include "QmgSurfaceLowOrder.h"
#include "QmgSurfaceUtil.h"

using namespace qmg_surface;

namespace {

// An angle of 0 would be a cylinder with no apex, and a right angle has no finite tangent.
// Negative angles are allowed and make the cone narrow as t grows.
bool IsValidSemiAngle(double a) { return std::isfinite(a) && a != 0.0 && std::fabs(a) < kPi / 2.0; }

}  // namespace

QmgCone::QmgCone() = default;
QmgCone::~QmgCone() = default;

uint32_t QmgCone::Create(const QmgAxis2Placement& placement, double radius, double halfAngleDegrees,
                         QmgCountedPtr<QmgSurface>* out) {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgSurface>();
  // Degrees at the interface, radians in the object.
  double a = halfAngleDegrees * kDegree;
  if (!IsUsablePlacement(placement) || !std::isfinite(radius) || radius < 0.0 || !IsValidSemiAngle(a))
    return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgCountedPtr<QmgCone> c(new QmgCone());
  if (!c) return QMG_FAIL(kQmgSurfaceBadArgument);
  c->m_dRadius = radius;
  c->m_placement = placement;
  // Must follow the radius, which the apex height is computed from.
  c->SetSemiAngle(a);
  if (c->InitMaps(kDegree, 1.0) != 0) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgSurface>(c.Get());
  return 0;
}

// Builds the cone from two axis points and the radii there. The placement only helps to fix where
// the angle starts, through its x or y axis. The result is not cut off at p1 and p2, as t is
// unbounded.
uint32_t QmgCone::Create(const QmgAxis2Placement& placement, const QmgVector3d& p1, const QmgVector3d& p2, double r1,
                         double r2, bool flag, QmgCountedPtr<QmgSurface>* out) {
  (void)flag;
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgSurface>();
  QmgVector3d axis = p2 - p1;
  double h = Length(axis);
  // Equal radii would give a semi-angle of 0, which is no cone.
  if (!IsFinite(p1) || !IsFinite(p2) || !(h > 0.0) || !std::isfinite(r1) || !std::isfinite(r2) || r1 < 0.0 ||
      r2 < 0.0 || r1 == r2 || !IsUsablePlacement(placement))
    return QMG_FAIL(kQmgSurfaceBadArgument);
  // Frame at p1 with z along the axis and x from the placement's x axis.
  QmgAxis2Placement p;
  p.m_zAxis = axis * (1.0 / h);
  QmgVector3d x = placement.m_xAxis - p.m_zAxis * placement.m_xAxis.Dot(p.m_zAxis);
  // When the placement's x axis is nearly parallel to the cone's axis almost nothing is left after
  // the projection, so the y axis takes its place.
  if (x.SquaredLength() <= 1e-24) x = placement.m_yAxis - p.m_zAxis * placement.m_yAxis.Dot(p.m_zAxis);
  if (!x.Normalize()) return QMG_FAIL(kQmgSurfaceBadArgument);
  p.m_xAxis = x;
  p.m_yAxis = p.m_zAxis.Cross(x);
  p.m_origin = p1;
  // For h = 2, r1 = 1 and r2 = 3 this is 45 degrees: the radius is 1 at p1, where t = 0, and 1 + 2
  // * 1 = 3 at p2.
  double degrees = std::atan((r2 - r1) / h) / kDegree;
  return Create(p, r1, degrees, out);
}

uint32_t QmgCone::SetSemiAngle(double radians) {
  if (!IsValidSemiAngle(radians)) return QMG_FAIL(kQmgSurfaceBadArgument);
  m_dSemiAngle = radians;
  // The height where m_dRadius + t tan(angle) is 0. Radius 2 at 45 degrees gives -2, and at -45
  // degrees gives 2. The angle check above keeps the sine away from 0.
  m_dApexParameter = -m_dRadius * std::cos(radians) / std::sin(radians);
  // Remembers which angle m_dTan was computed for.
  m_dTanAngle = radians;
  m_dTan = std::tan(radians);
  return 0;
}

uint32_t QmgCone::GetDefinition(QmgAxis2Placement* placement, double* radius, double* halfAngleDegrees,
                                QmgVector3d* scale) const {
  if (placement != nullptr) *placement = m_placement;
  if (radius != nullptr) *radius = m_dRadius;
  if (halfAngleDegrees != nullptr) *halfAngleDegrees = m_dSemiAngle / kDegree;
  if (scale != nullptr) *scale = m_placement.m_scale;
  return 0;
}

uint32_t QmgCone::GetApexParameter(double* parameter, int* direction) const {
  if (parameter == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  // The apex's own t, mapped back through the map of the direction that
  // carries t.
  int d = m_bSwapped ? 0 : 1;
  *parameter = m_map[d] ? m_map[d]->FromOwn(m_dApexParameter) : m_dApexParameter;
  if (direction != nullptr) *direction = d;
  return 0;
}

uint32_t QmgCone::GetType() const { return kQmgTypeCone; }
const char* QmgCone::GetClassName() const { return "QmgCone"; }
uint32_t QmgCone::GetPRCType() const { return 81; }
QmgSurface* QmgCone::Clone() const { return new QmgCone(*this); }

// Fills a square table with the s derivative as row i and the t derivative as column j. Orders 0
// and 1 take a shorter path that gives the same layout.
uint32_t QmgCone::EvaluateOwn(double s, double t, uint32_t order, QmgVector3d* out, bool, bool) const {
  double k = TanOfSemiAngle();
  if (order <= 1) {
    LocalTable l;
    ConeLowOrder(m_dRadius, k, s, t, order, l);
    CopyTable(l, order, out);
    return 0;
  }
  uint32_t m1 = order + 1;
  double rho = m_dRadius + t * k;
  const TrigAt ts(s);
  for (uint32_t i = 0; i <= order; ++i)
    for (uint32_t j = 0; j <= order; ++j) {
      QmgVector3d v;
      // The radius is linear in t, so its second and higher t derivatives vanish. For radius 2, k
      // = 1, t = 3 and s = 0 the point is (5, 0, 3), the s derivative (0, 5, 0) and the t
      // derivative (1, 0, 1).
      double radial = j == 0 ? rho : (j == 1 ? k : 0.0);
      if (j <= 1) v = QmgVector3d(radial * ts.DCos(i), radial * ts.DSin(i), 0.0);
      if (i == 0) v.m_dZ = j == 0 ? t : (j == 1 ? 1.0 : 0.0);
      out[i * m1 + j] = v;
    }
  return 0;
}

QmgInterval QmgCone::GetOwnRange(int d) const {
  return d == 0 ? QmgInterval(0.0, kTwoPi) : QmgInterval(-kQmgUnboundedParameter, kQmgUnboundedParameter);
}
double QmgCone::GetOwnPeriod(int d) const { return d == 0 ? kTwoPi : 0.0; }
bool QmgCone::IsOwnDirectionExtensible(int d) const { return d == 1; }

// Lists candidate parameters for the nearest point without choosing among them.
bool QmgCone::GetAnalyticProjections(const QmgVector3d& q, QmgArray<QmgVector2d>* own) const {
  double rho = std::hypot(q.m_dX, q.m_dY), z = q.m_dZ;
  double theta = rho > 0.0 ? std::atan2(q.m_dY, q.m_dX) : 0.0;
  // c2 is the squared cosine of the semi-angle, which scales the projection onto a generator line.
  // For radius 1, k = 1 and q = (3, 0, 0), t1 is 1, with foot (2, 0, 1), and t2 is -2, with foot
  // (1, 0, -2).
  double k = std::tan(m_dSemiAngle), c2 = 1.0 / (1.0 + k * k);
  // Feet on the two generator lines of the plane through the axis and the
  // point: x = r + t k at angle theta, and at theta + pi.
  double t1 = c2 * (z + k * (rho - m_dRadius));
  double t2 = c2 * (z - k * (rho + m_dRadius));
  own->Append(QmgVector2d(theta, t1));
  own->Append(QmgVector2d(theta + kPi, t2));
  // The apex (a singular point, nearest for points in its polar cone).
  own->Append(QmgVector2d(theta, m_dApexParameter));
  if (rho == 0.0) {
    // On the axis every angle is as near: the start of the domain.
    double a, b;
    QmgDomain d = GetDomain();
    ToOwn(d.m_min.m_dX, d.m_min.m_dY, &a, &b);
    // With swapped directions the angle is the second value.
    double s0 = m_bSwapped ? b : a;
    for (uint32_t i = 0; i < own->Count(); ++i) (*own)[i].m_dX = s0;
  }
  return true;
}

uint32_t QmgCone::ComputeBox(const QmgDomain* domain, QmgBox* box) const {
  return ComputeBoxOfExactForm(domain, box);
}

uint32_t QmgCone::ConvertToNurbs(const QmgDomain* domain, const QmgApproximation* settings,
                                 QmgCountedPtr<QmgBSplineSurface>* out) const {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgBSplineSurface>();
  // The circular direction needs weights to be exact.
  if (settings != nullptr && settings->m_bNoRational) return QMG_FAIL(kQmgSurfaceNotAvailable);
  QmgDomain d = (domain == nullptr || domain->IsEmpty()) ? GetDomain() : *domain;
  if (!IsFinite(d) || d.IsEmpty()) return QMG_FAIL(kQmgSurfaceBadArgument);
  double s0, s1, t0, t1;
  OwnRanges(*this, d, &s0, &s1, &t0, &t1);
  // The height is unbounded by default, so a usable domain must limit it.
  if (IsUnboundedDomain(d)) return QMG_FAIL(kQmgSurfaceBadArgument);
  double k = std::tan(m_dSemiAngle);
  RationalCurve profile;
  // The profile is the generator line in the xz plane. Radius 1, k = 1 and t from 0 to 2 give the
  // segment (1, 0, 0) to (3, 0, 2), which is then turned from s0 to s1.
  if (!Segment(QmgVector3d(m_dRadius + t0 * k, 0, t0), QmgVector3d(m_dRadius + t1 * k, 0, t1), t0, t1, &profile))
    return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgCountedPtr<QmgBSplineSurface> own;
  uint32_t status = Revolve(s0, s1, profile, &own);
  if (status != 0) return status;
  return Finish(*this, d, true, own, out);
}

bool QmgCone::SerializePRC(QmgSerialization& w) const {
  if (!WritePRCHeader(w, 81)) return false;
  w.WriteDouble(m_dRadius);
  // Written in radians. The apex height is left out because reading computes it again.
  w.WriteDouble(m_dSemiAngle);
  return !w.HasError();
}

bool QmgCone::ReadPRCFields(QmgDeserialization& r) {
  double radius, angle;
  if (!ReadPRCHeader(r) || !r.ReadDouble(&radius) || !r.ReadDouble(&angle)) return false;
  // Both values are tested as locals, so bad ones never reach the members.
  if (!std::isfinite(radius) || radius < 0.0 || !IsValidSemiAngle(angle)) {
    r.SetErrorOnce(1);
    QMG_FAIL(kQmgSurfaceBadArgument);
    return false;
  }
  // Set before SetSemiAngle, which needs it for the apex.
  m_dRadius = radius;
  SetSemiAngle(angle);
  return true;
}
