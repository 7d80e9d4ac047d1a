/*
 * Describes a torus by a placement, a major radius R and a minor radius r, with own parameters s
 * about the axis and t around the tube, both from 0 to 2 pi. Evaluation, projection and conversion
 * share the local form ((R + r cos t) cos s, (R + r cos t) sin s, r sin t). Create admits R >= 0
 * and r > 0, but ReadPRCFields also lets negative radii in, so code that uses the radii has to
 * cope with both signs.
 */
#include "qmkgeom/QmgTorus.h"

#include <cmath>

#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

#define QMG_SOURCE_NAME "QmgTorus.cpp"
#include "QmgSurfaceForms.h"
#include "QmgSurfaceLowOrder.h"
#include "QmgSurfaceUtil.h"

using namespace qmg_surface;

QmgTorus::QmgTorus() = default;
QmgTorus::~QmgTorus() = default;

uint32_t QmgTorus::Create(const QmgAxis2Placement& placement, double majorRadius, double minorRadius,
                          QmgCountedPtr<QmgSurface>* out) {
  // The output is cleared before the other arguments are tested, so a failure leaves a null
  // pointer there and not an old surface.
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgSurface>();
  if (!IsUsablePlacement(placement) || !std::isfinite(majorRadius) || !std::isfinite(minorRadius) ||
      majorRadius < 0.0 || !(minorRadius > 0.0))
    return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgCountedPtr<QmgTorus> c(new QmgTorus());
  if (!c) return QMG_FAIL(kQmgSurfaceBadArgument);
  c->m_dMajorRadius = majorRadius;
  c->m_dMinorRadius = minorRadius;
  c->m_placement = placement;
  if (c->InitMaps(kDegree, kDegree) != 0) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgSurface>(c.Get());
  return 0;
}

uint32_t QmgTorus::GetDefinition(QmgAxis2Placement* placement, double* majorRadius, double* minorRadius,
                                 QmgVector3d* scale) const {
  if (placement != nullptr) *placement = m_placement;
  if (majorRadius != nullptr) *majorRadius = m_dMajorRadius;
  if (minorRadius != nullptr) *minorRadius = m_dMinorRadius;
  if (scale != nullptr) *scale = m_placement.m_scale;
  return 0;
}

uint32_t QmgTorus::GetData(QmgVector3d* origin, double* majorRadius, double* minorRadius, QmgVector3d* scale) const {
  if (origin != nullptr) *origin = m_placement.m_origin;
  return GetDefinition(nullptr, majorRadius, minorRadius, scale);
}

// Equal radii do not count: the tube then touches the axis without crossing it.
bool QmgTorus::IsSelfIntersecting() const { return std::fabs(m_dMinorRadius) > std::fabs(m_dMajorRadius); }

bool QmgTorus::GetPointSide(const QmgVector2d& uv) const {
  double s, t;
  ToOwn(uv.m_dX, uv.m_dY, &s, &t);
  // Distance from the axis of the point, signed along the centre circle's
  // radius direction, against the centre circle's.
  double rho = m_dMajorRadius + m_dMinorRadius * std::cos(t);
  // A tube that crosses the axis is split at the axis, by the sign of rho against that of R;
  // otherwise the split is at the centre circle. R = 5, r = 2 gives rho 7 (true) at t = 0 and 3
  // (false) at t = pi; R = 1, r = 2 gives 3 (true) and -1 (false).
  if (IsSelfIntersecting()) return rho * (m_dMajorRadius >= 0.0 ? 1.0 : -1.0) >= 0.0;
  return std::fabs(rho) >= std::fabs(m_dMajorRadius);
}

uint32_t QmgTorus::GetType() const { return kQmgTypeTorus; }
const char* QmgTorus::GetClassName() const { return "QmgTorus"; }
uint32_t QmgTorus::GetPRCType() const { return 92; }
QmgSurface* QmgTorus::Clone() const { return new QmgTorus(*this); }

uint32_t QmgTorus::EvaluateOwn(double s, double t, uint32_t order, QmgVector3d* out, bool, bool) const {
  if (order <= 1) {
    LocalTable l;
    TorusLowOrder(m_dMajorRadius, m_dMinorRadius, s, t, order, l);
    CopyTable(l, order, out);
    return 0;
  }
  uint32_t m1 = order + 1;
  const double R = m_dMajorRadius, r = m_dMinorRadius;
  const TrigAt ts(s), tt(t);
  for (uint32_t i = 0; i <= order; ++i)
    for (uint32_t j = 0; j <= order; ++j) {
      // R is constant in t, so it counts only for j = 0; z does not depend on s, so it vanishes
      // for i > 0. Rows follow the s order: with order 2, entry 5 is the derivative once in s and
      // twice in t.
      double rho = r * tt.DCos(j) + (j == 0 ? R : 0.0);
      out[i * m1 + j] = QmgVector3d(rho * ts.DCos(i), rho * ts.DSin(i), i == 0 ? r * tt.DSin(j) : 0.0);
    }
  return 0;
}

QmgInterval QmgTorus::GetOwnRange(int) const { return QmgInterval(0.0, kTwoPi); }
double QmgTorus::GetOwnPeriod(int) const { return kTwoPi; }

bool QmgTorus::GetAnalyticProjections(const QmgVector3d& q, QmgArray<QmgVector2d>* own) const {
  const double R = m_dMajorRadius;
  double rho = std::hypot(q.m_dX, q.m_dY), z = q.m_dZ;
  double a, b;
  QmgDomain d = GetDomain();
  ToOwn(d.m_min.m_dX, d.m_min.m_dY, &a, &b);
  double s0 = m_bSwapped ? b : a, t0 = m_bSwapped ? a : b;
  // In the half plane at theta the tube's centre is at distance R; in the
  // opposite half plane at -R.
  double theta = rho > 0.0 ? std::atan2(q.m_dY, q.m_dX) : s0;
  // The plane through the axis and q cuts the tube in two circles, and each gives one candidate,
  // in the direction from its centre to q. For R = 5, r > 0 and q = (8, 0, 3) these are (0, pi/4)
  // and (pi, atan2(3, -13)). The angles are not brought into the domain here.
  for (int side = 0; side < 2; ++side) {
    double x = side == 0 ? rho : -rho;
    double dx = x - R, dz = z;
    double t = (dx != 0.0 || dz != 0.0) ? std::atan2(dz, dx) : t0;
    // The radius sign: a negative minor radius turns the tube parameter by pi.
    if (m_dMinorRadius < 0.0) t += kPi;
    own->Append(QmgVector2d(theta + (side == 0 ? 0.0 : kPi), t));
  }
  return true;
}

uint32_t QmgTorus::ComputeBox(const QmgDomain* domain, QmgBox* box) const {
  return ComputeBoxOfExactForm(domain, box);
}

uint32_t QmgTorus::ConvertToNurbs(const QmgDomain* domain, const QmgApproximation* settings,
                                  QmgCountedPtr<QmgBSplineSurface>* out) const {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgBSplineSurface>();
  // A circle has no exact polynomial form, so a request without weights is refused.
  if (settings != nullptr && settings->m_bNoRational) return QMG_FAIL(kQmgSurfaceNotAvailable);
  QmgDomain d = (domain == nullptr || domain->IsEmpty()) ? GetDomain() : *domain;
  if (!IsFinite(d) || d.IsEmpty()) return QMG_FAIL(kQmgSurfaceBadArgument);
  double s0, s1, t0, t1;
  OwnRanges(*this, d, &s0, &s1, &t0, &t1);
  // The tube circle in the xz plane: (R + r cos t, 0, r sin t).
  RationalCurve arc;
  if (!UnitArc(t0, t1, &arc)) return QMG_FAIL(kQmgSurfaceBadArgument);
  for (uint32_t j = 0; j < arc.points.Count(); ++j) {
    QmgVector3d c = arc.points[j];
    // An affine map of the control points maps the arc exactly and leaves its weights alone: R =
    // 5, r = 2 takes (1, 1) to (7, 0, 2).
    arc.points[j] = QmgVector3d(m_dMajorRadius + m_dMinorRadius * c.m_dX, 0.0, m_dMinorRadius * c.m_dY);
  }
  QmgCountedPtr<QmgBSplineSurface> own;
  uint32_t status = Revolve(s0, s1, arc, &own);
  if (status != 0) return status;
  return Finish(*this, d, true, own, out);
}

bool QmgTorus::SerializePRC(QmgSerialization& w) const {
  if (!WritePRCHeader(w, 92)) return false;
  w.WriteDouble(m_dMajorRadius);
  w.WriteDouble(m_dMinorRadius);
  return !w.HasError();
}

bool QmgTorus::ReadPRCFields(QmgDeserialization& r) {
  if (!ReadPRCHeader(r) || !r.ReadDouble(&m_dMajorRadius) || !r.ReadDouble(&m_dMinorRadius)) return false;
  // A zero minor radius would shrink the tube to a circle; negative values pass, unlike in Create.
  if (!std::isfinite(m_dMajorRadius) || !std::isfinite(m_dMinorRadius) || m_dMinorRadius == 0.0) {
    r.SetErrorOnce(1);
    QMG_FAIL(kQmgSurfaceBadArgument);
    return false;
  }
  return true;
}
