/*
 * Implements the surface swept by moving a curve along a fixed vector: the point at (s, t) is the
 * curve point at s plus t times the sweep. Create shares the caller's curve, while copying a
 * surface clones it. Evaluation, NURBS conversion and the PRC methods all work from that curve and
 * the sweep, and they refuse to run without a curve.
 */
#include "qmkgeom/QmgSurfOfExtrusion.h"

#include <cmath>

#include "qmkgeom/QmgBSplineSurface.h"

#define QMG_SOURCE_NAME "QmgSurfOfExtrusion.cpp"
#include "QmgSurfaceUtil.h"
#include "QmgSweptSurfaceUtil.h"

using namespace qmg_surface;

namespace {
constexpr uint32_t kMaxCurveOrder = 9;
}

QmgSurfOfExtrusion::QmgSurfOfExtrusion() = default;
QmgSurfOfExtrusion::QmgSurfOfExtrusion(const QmgSurfOfExtrusion& other) : QmgSurface(other), m_sweep(other.m_sweep) {
  // The clone keeps later changes to one surface's curve from reaching the other. If it fails,
  // m_curve stays null, which Clone checks for.
  if (other.m_curve) m_curve = other.m_curve->Clone();
}
QmgSurfOfExtrusion::~QmgSurfOfExtrusion() = default;

uint32_t QmgSurfOfExtrusion::Create(QmgCurve* curve, const QmgVector3d& sweep, QmgCountedPtr<QmgSurface>* out) {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgSurface>();
  // The limit on the squared length means a sweep of 1e-12 or shorter is refused, as it would
  // collapse the surface onto the curve.
  if (curve == nullptr || curve->GetDimension() != 3 || curve->GetInterval().IsEmpty() || !IsFinite(sweep) ||
      sweep.SquaredLength() <= 1e-24)
    return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgCountedPtr<QmgSurfOfExtrusion> s(new QmgSurfOfExtrusion());
  if (!s) return QMG_FAIL(kQmgSurfaceBadArgument);
  s->m_curve = curve;
  s->m_sweep = sweep;
  if (s->InitMaps(1.0, 1.0) != 0) return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgInterval iv = curve->GetInterval();
  // The own range of t is practically unbounded, so the domain is set to 0 to 1, exactly one sweep
  // length.
  if (s->Extend(QmgDomain(iv.m_dMin, 0.0, iv.m_dMax, 1.0)) != 0) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgSurface>(s.Get());
  return 0;
}

uint32_t QmgSurfOfExtrusion::GetDefinition(QmgCountedPtr<QmgCurve>* curve, QmgVector3d* sweep) const {
  if (curve != nullptr) *curve = m_curve;
  if (sweep != nullptr) *sweep = m_sweep;
  return 0;
}

uint32_t QmgSurfOfExtrusion::GetType() const { return kQmgTypeExtrusionSurface; }
const char* QmgSurfOfExtrusion::GetClassName() const { return "QmgSurfOfExtrusion"; }
uint32_t QmgSurfOfExtrusion::GetPRCType() const { return 90; }
QmgSurface* QmgSurfOfExtrusion::Clone() const {
  QmgSurfOfExtrusion* c = new QmgSurfOfExtrusion(*this);
  // A missing curve in the copy, when the source has one, means the copy failed, so the half-made
  // surface is deleted and null returned.
  if (c != nullptr && m_curve && !c->m_curve) {
    delete c;
    return nullptr;
  }
  return c;
}

QmgInterval QmgSurfOfExtrusion::GetOwnRange(int d) const {
  if (d == 1) return QmgInterval(-kQmgUnboundedParameter, kQmgUnboundedParameter);
  // The interval 0 to 1 gives an object without a curve a valid range.
  return m_curve ? m_curve->GetInterval() : QmgInterval(0.0, 1.0);
}
bool QmgSurfOfExtrusion::IsOwnDirectionExtensible(int d) const { return d == 1; }

uint32_t QmgSurfOfExtrusion::EvaluateOwn(double s, double t, uint32_t order, QmgVector3d* out, bool sSide,
                                         bool) const {
  // The order limit protects the fixed array c, which has room for the point and nine derivatives.
  if (!m_curve || order > kMaxCurveOrder) return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgVector3d c[kMaxCurveOrder + 1];
  uint32_t status = m_curve->EvaluateDerivativesAt(s, order, 0.0, false, c, sSide);
  if (status != 0) return status;
  uint32_t m1 = order + 1;
  for (uint32_t i = 0; i <= order; ++i)
    for (uint32_t j = 0; j <= order; ++j) {
      // The surface is linear in t, so only three kinds of entry differ from zero: the point, the
      // pure s derivatives, which are those of the curve, and the first t derivative, which is the
      // sweep. Mixed derivatives vanish. With a sweep of (0, 0, 4) and t = 0.5 the point lies 2
      // above the curve.
      QmgVector3d v;
      if (j == 0) v = i == 0 ? c[0] + m_sweep * t : c[i];
      else if (j == 1 && i == 0) v = m_sweep;
      out[i * m1 + j] = v;
    }
  return 0;
}

uint32_t QmgSurfOfExtrusion::ConvertToNurbs(const QmgDomain* domain, const QmgApproximation* settings,
                                            QmgCountedPtr<QmgBSplineSurface>* out) const {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgBSplineSurface>();
  QmgDomain d = (domain == nullptr || domain->IsEmpty()) ? GetDomain() : *domain;
  // An unbounded t range is refused because a control net needs finite ends.
  if (!IsFinite(d) || d.IsEmpty() || IsUnboundedDomain(d) || !m_curve) return QMG_FAIL(kQmgSurfaceBadArgument);
  double s0, s1, t0, t1;
  OwnRanges(*this, d, &s0, &s1, &t0, &t1);
  RationalCurve c;
  uint32_t status = CurveToRational(*m_curve, s0, s1, &c);
  if (status != 0) return status;
  // Whether weights are needed is known only after the curve is converted. The sweep adds none, so
  // a curve whose weights are all 1 passes even when rational output is barred.
  if (settings != nullptr && settings->m_bNoRational)
    for (uint32_t i = 0; i < c.weights.Count(); ++i)
      if (c.weights[i] != 1.0) return QMG_FAIL(kQmgSurfaceNotAvailable);
  QmgCountedPtr<QmgBSplineSurface> own;
  status = Extrude(c, m_sweep, t0, t1, &own);
  if (status != 0) return status;
  return Finish(*this, d, true, own, out);
}

bool QmgSurfOfExtrusion::SerializePRC(QmgSerialization& w) const {
  // The curve is tested first, so that no header is written for a surface that cannot be
  // completed.
  if (!m_curve || !WritePRCHeader(w, 90)) return false;
  w.WriteDouble(m_sweep.m_dX);
  w.WriteDouble(m_sweep.m_dY);
  w.WriteDouble(m_sweep.m_dZ);
  WritePtrCurve(w, m_curve.Get());
  return !w.HasError();
}

bool QmgSurfOfExtrusion::ReadPRCFields(QmgDeserialization& r) {
  if (!ReadPRCHeader(r) || !r.ReadDouble(&m_sweep.m_dX) || !r.ReadDouble(&m_sweep.m_dY) ||
      !r.ReadDouble(&m_sweep.m_dZ) || !ReadPtrCurve(r, &m_curve))
    return false;
  // The sweep must meet the same length limit as in Create.
  if (!IsFinite(m_sweep) || m_sweep.SquaredLength() <= 1e-24) {
    r.SetErrorOnce(1);
    QMG_FAIL(kQmgSurfaceBadArgument);
    return false;
  }
  return true;
}
