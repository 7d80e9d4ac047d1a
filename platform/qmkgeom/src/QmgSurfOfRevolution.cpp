/*
 * Implements the surface made by turning a curve, the generatrix, about an axis, with the angle s
 * in radians and the curve parameter t. The axis is not stored as a direction: m_axisX and m_axisY
 * span the plane across it, and their cross product gives it back. Evaluation splits each curve
 * point into parts along this frame, turns the two cross parts and leaves the height alone. Create
 * shares the caller's curve, and copies clone it.
 */
#include "qmkgeom/QmgSurfOfRevolution.h"

#include <cmath>

#include "qmkgeom/QmgBSplineSurface.h"

#define QMG_SOURCE_NAME "QmgSurfOfRevolution.cpp"
#include "QmgSurfaceUtil.h"
#include "QmgSweptSurfaceUtil.h"

using namespace qmg_surface;

namespace {

constexpr uint32_t kMaxCurveOrder = 9;

}  // namespace

QmgSurfOfRevolution::QmgSurfOfRevolution() = default;
QmgSurfOfRevolution::QmgSurfOfRevolution(const QmgSurfOfRevolution& other)
    : QmgSurface(other),
      m_axisOrigin(other.m_axisOrigin),
      m_axisX(other.m_axisX),
      m_axisY(other.m_axisY),
      m_dTolerance(other.m_dTolerance) {
  // The clone gives the copy a generatrix of its own. A failed clone leaves the pointer null, and
  // Clone then discards the copy.
  if (other.m_generatrix) m_generatrix = other.m_generatrix->Clone();
}
QmgSurfOfRevolution::~QmgSurfOfRevolution() = default;

uint32_t QmgSurfOfRevolution::Create(QmgCurve* generatrix, const QmgVector3d& axisPoint,
                                     const QmgVector3d& axisDirection, QmgCountedPtr<QmgSurface>* out) {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgSurface>();
  QmgVector3d z = axisDirection;
  // Normalize runs on z here, after the finite test, and its failure rejects an axis without a
  // usable direction.
  if (generatrix == nullptr || generatrix->GetDimension() != 3 || !IsFinite(axisPoint) || !IsFinite(z) ||
      !z.Normalize() || generatrix->GetInterval().IsEmpty())
    return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgCountedPtr<QmgSurfOfRevolution> s(new QmgSurfOfRevolution());
  if (!s) return QMG_FAIL(kQmgSurfaceBadArgument);
  // x: a direction perpendicular to the axis (the generatrix's start side
  // when it is off the axis).
  QmgVector3d start;
  generatrix->StartPoint(&start);
  QmgVector3d x = start - axisPoint;
  // Taking away the part along z leaves the offset from the axis. For an axis along z through the
  // origin, a start point (3, 0, 5) gives (3, 0, 0), hence x = (1, 0, 0).
  x = x - z * x.Dot(z);
  if (!x.Normalize()) {
    // The start lies on the axis, so x is made from a coordinate direction. The 0.9 test avoids
    // the X direction when the axis is nearly parallel to it, as little would remain after the
    // projection.
    x = std::fabs(z.m_dX) < 0.9 ? QmgVector3d(1, 0, 0) : QmgVector3d(0, 1, 0);
    x = x - z * x.Dot(z);
    x.Normalize();
  }
  s->m_generatrix = generatrix;
  s->m_axisOrigin = axisPoint;
  s->m_axisX = x;
  // The order z cross x makes the frame right-handed, so that x cross y returns z wherever the
  // axis is rebuilt.
  s->m_axisY = z.Cross(x);
  if (s->InitMaps(1.0, 1.0) != 0) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgSurface>(s.Get());
  return 0;
}

uint32_t QmKGeomCreateRevolutionSurface(QmgCurve* curve, const QmgVector3d& axisPoint, const QmgVector3d& axisDirection,
                                        double tolerance, QmgCountedPtr<QmgSurface>* out) {
  uint32_t status = QmgSurfOfRevolution::Create(curve, axisPoint, axisDirection, out);
  // A tolerance that is not finite and positive is ignored and the surface keeps its default. The
  // cast holds because Create has just built exactly this type.
  if (status == 0 && std::isfinite(tolerance) && tolerance > 0.0)
    static_cast<QmgSurfOfRevolution&>(**out).m_dTolerance = tolerance;
  return status;
}

uint32_t QmgSurfOfRevolution::GetDefinition(QmgCountedPtr<QmgCurve>* generatrix, QmgVector3d* axisPoint,
                                            QmgVector3d* axisDirection) const {
  if (generatrix != nullptr) *generatrix = m_generatrix;
  if (axisPoint != nullptr) *axisPoint = m_axisOrigin;
  if (axisDirection != nullptr) {
    QmgVector3d z = m_axisX.Cross(m_axisY);
    z.Normalize();
    *axisDirection = z;
  }
  return 0;
}

uint32_t QmgSurfOfRevolution::SetGeneratrix(QmgCurve* generatrix) {
  if (generatrix == nullptr || generatrix->GetDimension() != 3 || generatrix->GetInterval().IsEmpty())
    return QMG_FAIL(kQmgSurfaceBadArgument);
  // The checks come before any change, so a refused curve leaves the surface as it was. The axis
  // frame is kept too: evaluation measures a curve in it wherever the curve starts.
  QmgInterval old = GetOwnRange(1);
  m_generatrix = generatrix;
  QmgInterval now = GetOwnRange(1);
  // With equal intervals the map is left alone, along with any scale and offset it carries. A
  // change from 0 to 1 to 0 to 5 resets it, since the old mapping would not cover the new curve.
  if (!(old == now)) {
    // The generatrix direction's map is rebuilt over the new interval.
    QmgParam1d* m = m_map[m_bSwapped ? 0 : 1].Get();
    m->SetScale(1.0);
    m->SetOffset(0.0);
    m->SetInterval(now);
  }
  return 0;
}

uint32_t QmgSurfOfRevolution::GetType() const { return kQmgTypeRevolutionSurface; }
const char* QmgSurfOfRevolution::GetClassName() const { return "QmgSurfOfRevolution"; }
uint32_t QmgSurfOfRevolution::GetPRCType() const { return 89; }
QmgSurface* QmgSurfOfRevolution::Clone() const {
  QmgSurfOfRevolution* c = new QmgSurfOfRevolution(*this);
  // A null generatrix in the copy, when this surface has one, shows that cloning failed.
  if (c != nullptr && m_generatrix && !c->m_generatrix) {
    delete c;
    return nullptr;
  }
  return c;
}

QmgInterval QmgSurfOfRevolution::GetOwnRange(int d) const {
  if (d == 0) return QmgInterval(0.0, kTwoPi);
  return m_generatrix ? m_generatrix->GetInterval() : QmgInterval(0.0, 1.0);
}
// Only the angle repeats; the generatrix direction reports no period, even for a closed curve.
double QmgSurfOfRevolution::GetOwnPeriod(int d) const { return d == 0 ? kTwoPi : 0.0; }

uint32_t QmgSurfOfRevolution::EvaluateOwn(double s, double t, uint32_t order, QmgVector3d* out, bool,
                                          bool tSide) const {
  // Orders above nine would overrun the array c.
  if (!m_generatrix || order > kMaxCurveOrder) return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgVector3d c[kMaxCurveOrder + 1];
  uint32_t status = m_generatrix->EvaluateDerivativesAt(t, order, 0.0, false, c, tSide);
  if (status != 0) return status;
  QmgVector3d z = m_axisX.Cross(m_axisY);
  uint32_t m1 = order + 1;
  for (uint32_t j = 0; j <= order; ++j) {
    // Derivatives do not change when the curve is shifted, so the origin is subtracted only from
    // the point itself.
    QmgVector3d q = j == 0 ? c[0] - m_axisOrigin : c[j];
    double qx = q.Dot(m_axisX), qy = q.Dot(m_axisY), qz = q.Dot(z);
    for (uint32_t i = 0; i <= order; ++i) {
      // Each step in i differentiates the cosine and sine once more, while j picks the curve
      // derivative, which gives all mixed derivatives. At s = 0 the point is the generatrix point
      // itself; at s = pi/2, the parts (2, 0, 1) turn into (0, 2, 1).
      double cs = DCos(i, s), sn = DSin(i, s);
      QmgVector3d v = m_axisX * (qx * cs - qy * sn) + m_axisY * (qx * sn + qy * cs);
      // Height along the axis does not depend on the angle, so it counts only for i = 0, and the
      // origin returns only for the point.
      if (i == 0) v = v + z * qz + (j == 0 ? m_axisOrigin : QmgVector3d());
      out[i * m1 + j] = v;
    }
  }
  return 0;
}

uint32_t QmgSurfOfRevolution::ConvertToNurbs(const QmgDomain* domain, const QmgApproximation* settings,
                                             QmgCountedPtr<QmgBSplineSurface>* out) const {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgBSplineSurface>();
  // Turning produces circular arcs, which need weights, whatever the generatrix is.
  if (settings != nullptr && settings->m_bNoRational) return QMG_FAIL(kQmgSurfaceNotAvailable);
  QmgDomain d = (domain == nullptr || domain->IsEmpty()) ? GetDomain() : *domain;
  if (!IsFinite(d) || d.IsEmpty() || !m_generatrix) return QMG_FAIL(kQmgSurfaceBadArgument);
  double s0, s1, t0, t1;
  OwnRanges(*this, d, &s0, &s1, &t0, &t1);
  RationalCurve profile;
  uint32_t status = CurveToRational(*m_generatrix, t0, t1, &profile);
  if (status != 0) return status;
  // Profile in the axis frame, turned about its z axis, then put back.
  QmgVector3d z = m_axisX.Cross(m_axisY);
  for (uint32_t j = 0; j < profile.points.Count(); ++j) {
    QmgVector3d q = profile.points[j] - m_axisOrigin;
    profile.points[j] = QmgVector3d(q.Dot(m_axisX), q.Dot(m_axisY), q.Dot(z));
  }
  QmgCountedPtr<QmgBSplineSurface> own;
  status = Revolve(s0, s1, profile, &own);
  if (status != 0) return status;
  QmgBSplineSurface& b = *own;
  uint32_t stride = b.Stride();
  for (uint32_t k = 0; k < b.m_uiCount[0] * b.m_uiCount[1]; ++k) {
    double* c = &b.m_coefficients[k * stride];
    // The coefficients hold coordinates already multiplied by the weight. They must be divided
    // first, because the origin is added to true points. With w = 0.5, c[0] = 1 and an origin at x
    // = 10 on unshifted axes, the point is x = 12 and 6 is stored.
    double w = b.m_bRational ? c[3] : 1.0;
    QmgVector3d p = m_axisOrigin + m_axisX * (c[0] / w) + m_axisY * (c[1] / w) + z * (c[2] / w);
    c[0] = p.m_dX * w;
    c[1] = p.m_dY * w;
    c[2] = p.m_dZ * w;
  }
  return Finish(*this, d, true, own, out);
}

bool QmgSurfOfRevolution::SerializePRC(QmgSerialization& w) const {
  // A missing generatrix stops the call before the header is written.
  if (!m_generatrix || !WritePRCHeader(w, 89)) return false;
  w.WriteDouble(m_dTolerance);
  // ReadPRCFields expects this order: tolerance, origin, the two frame directions, then the curve.
  for (const QmgVector3d* v : {&m_axisOrigin, &m_axisX, &m_axisY}) {
    w.WriteDouble(v->m_dX);
    w.WriteDouble(v->m_dY);
    w.WriteDouble(v->m_dZ);
  }
  WritePtrCurve(w, m_generatrix.Get());
  return !w.HasError();
}

bool QmgSurfOfRevolution::ReadPRCFields(QmgDeserialization& r) {
  // The maps are read before the generatrix: InitMaps only needs the kinds
  // of the directions, the intervals come from the record.
  if (!ReadPRCHeader(r) || !r.ReadDouble(&m_dTolerance)) return false;
  for (QmgVector3d* v : {&m_axisOrigin, &m_axisX, &m_axisY})
    if (!r.ReadDouble(&v->m_dX) || !r.ReadDouble(&v->m_dY) || !r.ReadDouble(&v->m_dZ)) return false;
  if (!ReadPtrCurve(r, &m_generatrix)) return false;
  QmgVector3d z = m_axisX.Cross(m_axisY);
  // Frame directions that are zero or parallel have a vanishing cross product and so define no
  // axis.
  if (!IsFinite(m_axisOrigin) || !IsFinite(z) || z.SquaredLength() <= 1e-24 || !std::isfinite(m_dTolerance)) {
    r.SetErrorOnce(1);
    QMG_FAIL(kQmgSurfaceBadArgument);
    return false;
  }
  return true;
}
