/*
 * Implements a sphere given by a placement and a radius, with longitude s and latitude t as its
 * own parameters. Evaluation and projection work in the sphere's own frame and in radians, while
 * the maps set up by Create give callers degrees. Conversion to NURBS turns a meridian arc about
 * the z axis, and the PRC methods write and read the same fields in the same order.
 */
#include "qmkgeom/QmgSphere.h"

#include <cmath>

#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

#define QMG_SOURCE_NAME "QmgSphere.cpp"
#include "QmgSurfaceForms.h"
#include "QmgSurfaceLowOrder.h"
#include "QmgSurfaceUtil.h"

using namespace qmg_surface;

QmgSphere::QmgSphere() = default;
QmgSphere::~QmgSphere() = default;

uint32_t QmgSphere::Create(const QmgAxis2Placement& placement, double radius, QmgCountedPtr<QmgSurface>* out) {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgSurface>();
  // Written as !(radius > 0.0), the test turns away zero and negative radii alike; infinity and
  // NaN are caught by isfinite.
  if (!IsUsablePlacement(placement) || !std::isfinite(radius) || !(radius > 0.0))
    return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgCountedPtr<QmgSphere> c(new QmgSphere());
  if (!c) return QMG_FAIL(kQmgSurfaceBadArgument);
  c->m_dRadius = radius;
  c->m_placement = placement;
  // Both directions are angles: degrees for the latitude too.
  if (c->InitMaps(kDegree, 1.0) != 0) return QMG_FAIL(kQmgSurfaceBadArgument);
  // InitMaps was given a scale of 1.0 for the second direction, so its map is changed here to run
  // from -90 to 90 over the own range of -pi/2 to pi/2.
  c->m_map[1]->SetScale(kDegree);
  c->m_map[1]->SetInterval(QmgInterval(-90.0, 90.0));
  *out = QmgCountedPtr<QmgSurface>(c.Get());
  return 0;
}

uint32_t QmgSphere::GetDefinition(QmgAxis2Placement* placement, double* radius, QmgVector3d* scale) const {
  if (placement != nullptr) *placement = m_placement;
  if (radius != nullptr) *radius = m_dRadius;
  if (scale != nullptr) *scale = m_placement.m_scale;
  return 0;
}

uint32_t QmgSphere::GetType() const { return kQmgTypeSphere; }
const char* QmgSphere::GetClassName() const { return "QmgSphere"; }
uint32_t QmgSphere::GetPRCType() const { return 88; }
QmgSurface* QmgSphere::Clone() const { return new QmgSphere(*this); }

// Fills a table of (order + 1) squared vectors, where out[i * m1 + j] is the derivative taken i
// times in s and j times in t. For order 2 the mixed first derivative is out[4]. Height depends on
// t alone, so z is zero as soon as i is above 0.
uint32_t QmgSphere::EvaluateOwn(double s, double t, uint32_t order, QmgVector3d* out, bool, bool) const {
  if (order <= 1) {
    LocalTable l;
    SphereLowOrder(m_dRadius, s, t, order, l);
    CopyTable(l, order, out);
    return 0;
  }
  uint32_t m1 = order + 1;
  double r = m_dRadius;
  const TrigAt ts(s), tt(t);
  for (uint32_t i = 0; i <= order; ++i)
    for (uint32_t j = 0; j <= order; ++j) {
      double ct = tt.DCos(j);
      out[i * m1 + j] = QmgVector3d(r * ct * ts.DCos(i), r * ct * ts.DSin(i), i == 0 ? r * tt.DSin(j) : 0.0);
    }
  return 0;
}

QmgInterval QmgSphere::GetOwnRange(int d) const {
  return d == 0 ? QmgInterval(0.0, kTwoPi) : QmgInterval(-kPi / 2.0, kPi / 2.0);
}
// Only the longitude closes on itself; 0.0 marks the latitude as not periodic.
double QmgSphere::GetOwnPeriod(int d) const { return d == 0 ? kTwoPi : 0.0; }

bool QmgSphere::GetAnalyticProjections(const QmgVector3d& q, QmgArray<QmgVector2d>* own) const {
  double rho = std::hypot(q.m_dX, q.m_dY), len = Length(q);
  double a, b;
  QmgDomain d = GetDomain();
  ToOwn(d.m_min.m_dX, d.m_min.m_dY, &a, &b);
  double s0 = m_bSwapped ? b : a, t0 = m_bSwapped ? a : b;
  if (len == 0.0) {
    // The centre: every point is as near; the lower corner.
    own->Append(QmgVector2d(s0, t0));
    return true;
  }
  double s = rho > 0.0 ? std::atan2(q.m_dY, q.m_dX) : s0;  // on the axis: a pole
  // Since rho is never negative, the latitude stays within -pi/2 to pi/2. The radius plays no
  // part: q = (0, 3, 3) gives s = pi/2 and t = pi/4 on a sphere of any size.
  own->Append(QmgVector2d(s, std::atan2(q.m_dZ, rho)));
  return true;
}

uint32_t QmgSphere::ComputeBox(const QmgDomain* domain, QmgBox* box) const {
  return ComputeBoxOfExactForm(domain, box);
}

uint32_t QmgSphere::ConvertToNurbs(const QmgDomain* domain, const QmgApproximation* settings,
                                   QmgCountedPtr<QmgBSplineSurface>* out) const {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgBSplineSurface>();
  // Circular arcs have no exact polynomial form, so a request without rational weights is refused.
  if (settings != nullptr && settings->m_bNoRational) return QMG_FAIL(kQmgSurfaceNotAvailable);
  QmgDomain d = (domain == nullptr || domain->IsEmpty()) ? GetDomain() : *domain;
  if (!IsFinite(d) || d.IsEmpty()) return QMG_FAIL(kQmgSurfaceBadArgument);
  double s0, s1, t0, t1;
  OwnRanges(*this, d, &s0, &s1, &t0, &t1);
  // The meridian arc in the xz plane: (r cos t, 0, r sin t).
  RationalCurve arc;
  if (!UnitArc(t0, t1, &arc)) return QMG_FAIL(kQmgSurfaceBadArgument);
  // The arc's y becomes height: for t from 0 to pi/2 it runs from (r, 0, 0) to (0, 0, r). The
  // weights need no change under this scaling.
  for (uint32_t j = 0; j < arc.points.Count(); ++j) {
    QmgVector3d c = arc.points[j];
    arc.points[j] = QmgVector3d(m_dRadius * c.m_dX, 0.0, m_dRadius * c.m_dY);
  }
  QmgCountedPtr<QmgBSplineSurface> own;
  uint32_t status = Revolve(s0, s1, arc, &own);
  if (status != 0) return status;
  return Finish(*this, d, true, own, out);
}

bool QmgSphere::SerializePRC(QmgSerialization& w) const {
  if (!WritePRCHeader(w, 88)) return false;
  w.WriteDouble(m_dRadius);
  return !w.HasError();
}

bool QmgSphere::ReadPRCFields(QmgDeserialization& r) {
  if (!ReadPRCHeader(r) || !r.ReadDouble(&m_dRadius)) return false;
  // A radius from a stream has to pass the same test as in Create.
  if (!std::isfinite(m_dRadius) || !(m_dRadius > 0.0)) {
    r.SetErrorOnce(1);
    QMG_FAIL(kQmgSurfaceBadArgument);
    return false;
  }
  return true;
}
