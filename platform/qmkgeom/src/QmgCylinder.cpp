#include "qmkgeom/QmgCylinder.h"

#include <cmath>

#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

#define QMG_SOURCE_NAME "QmgCylinder.cpp"
#include "QmgSurfaceForms.h"
#include "QmgSurfaceLowOrder.h"
#include "QmgSurfaceUtil.h"

using namespace qmg_surface;

QmgCylinder::QmgCylinder() = default;
QmgCylinder::~QmgCylinder() = default;

uint32_t QmgCylinder::Create(const QmgAxis2Placement& placement, double radius, QmgCountedPtr<QmgSurface>* out) {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgSurface>();
  if (!IsUsablePlacement(placement) || !std::isfinite(radius) || radius < 0.0) return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgCountedPtr<QmgCylinder> c(new QmgCylinder());
  if (!c) return QMG_FAIL(kQmgSurfaceBadArgument);
  c->m_dRadius = radius;
  c->m_placement = placement;
  if (c->InitMaps(kDegree, 1.0) != 0) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgSurface>(c.Get());
  return 0;
}

uint32_t QmgCylinder::GetDefinition(QmgAxis2Placement* placement, double* radius, QmgVector3d* scale) const {
  if (placement != nullptr) *placement = m_placement;
  if (radius != nullptr) *radius = m_dRadius;
  if (scale != nullptr) *scale = m_placement.m_scale;
  return 0;
}

uint32_t QmgCylinder::GetType() const { return kQmgTypeCylinder; }
const char* QmgCylinder::GetClassName() const { return "QmgCylinder"; }
uint32_t QmgCylinder::GetPRCType() const { return 82; }
QmgSurface* QmgCylinder::Clone() const { return new QmgCylinder(*this); }

uint32_t QmgCylinder::EvaluateOwn(double s, double t, uint32_t order, QmgVector3d* out, bool, bool) const {
  if (order <= 1) {
    LocalTable l;
    CylinderLowOrder(m_dRadius, s, t, order, l);
    CopyTable(l, order, out);
    return 0;
  }
  uint32_t m1 = order + 1;
  const TrigAt ts(s);
  for (uint32_t i = 0; i <= order; ++i)
    for (uint32_t j = 0; j <= order; ++j) {
      QmgVector3d v;
      if (j == 0) v = QmgVector3d(m_dRadius * ts.DCos(i), m_dRadius * ts.DSin(i), i == 0 ? t : 0.0);
      else if (i == 0 && j == 1) v = QmgVector3d(0, 0, 1);
      out[i * m1 + j] = v;
    }
  return 0;
}

QmgInterval QmgCylinder::GetOwnRange(int d) const {
  return d == 0 ? QmgInterval(0.0, kTwoPi) : QmgInterval(-kQmgUnboundedParameter, kQmgUnboundedParameter);
}
double QmgCylinder::GetOwnPeriod(int d) const { return d == 0 ? kTwoPi : 0.0; }
bool QmgCylinder::IsOwnDirectionExtensible(int d) const { return d == 1; }

bool QmgCylinder::GetAnalyticProjections(const QmgVector3d& q, QmgArray<QmgVector2d>* own) const {
  double rho = std::hypot(q.m_dX, q.m_dY);
  // On the axis every angle is as near: the start of the domain.
  double s = rho > 0.0 ? std::atan2(q.m_dY, q.m_dX) : [this] {
    double a, b;
    QmgDomain d = GetDomain();
    ToOwn(d.m_min.m_dX, d.m_min.m_dY, &a, &b);
    return m_bSwapped ? b : a;
  }();
  own->Append(QmgVector2d(s, q.m_dZ));
  return true;
}

uint32_t QmgCylinder::ComputeBox(const QmgDomain* domain, QmgBox* box) const {
  return ComputeBoxOfExactForm(domain, box);
}

uint32_t QmgCylinder::ConvertToNurbs(const QmgDomain* domain, const QmgApproximation* settings,
                                     QmgCountedPtr<QmgBSplineSurface>* out) const {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgBSplineSurface>();
  if (settings != nullptr && settings->m_bNoRational) return QMG_FAIL(kQmgSurfaceNotAvailable);
  QmgDomain d = (domain == nullptr || domain->IsEmpty()) ? GetDomain() : *domain;
  if (!IsFinite(d) || d.IsEmpty()) return QMG_FAIL(kQmgSurfaceBadArgument);
  double s0, s1, t0, t1;
  OwnRanges(*this, d, &s0, &s1, &t0, &t1);
  if (IsUnboundedDomain(d)) return QMG_FAIL(kQmgSurfaceBadArgument);
  RationalCurve profile;
  if (!Segment(QmgVector3d(m_dRadius, 0, t0), QmgVector3d(m_dRadius, 0, t1), t0, t1, &profile))
    return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgCountedPtr<QmgBSplineSurface> own;
  uint32_t status = Revolve(s0, s1, profile, &own);
  if (status != 0) return status;
  return Finish(*this, d, true, own, out);
}

bool QmgCylinder::SerializePRC(QmgSerialization& w) const {
  if (!WritePRCHeader(w, 82)) return false;
  w.WriteDouble(m_dRadius);
  return !w.HasError();
}

bool QmgCylinder::ReadPRCFields(QmgDeserialization& r) {
  if (!ReadPRCHeader(r) || !r.ReadDouble(&m_dRadius)) return false;
  if (!std::isfinite(m_dRadius) || m_dRadius < 0.0) {
    r.SetErrorOnce(1);
    QMG_FAIL(kQmgSurfaceBadArgument);
    return false;
  }
  return true;
}
