#define QMG_SOURCE_NAME "QmgParabola"
#include "qmkgeom/QmgParabola.h"

#include <cmath>
#include <limits>

#include "QmgConicArc.h"
#include "QmgCurveUtil.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

using namespace qmg_curve;

QmgParabola::~QmgParabola() = default;

uint32_t QmgParabola::Create(const QmgAxis2Placement& placement, double focalLength, const QmgInterval& interval,
                             uint32_t dimension, QmgCountedPtr<QmgCurve>* out) {
  if (out == nullptr) return QMG_CURVE_FAIL(200);
  *out = QmgCountedPtr<QmgCurve>();
  if ((dimension != 2 && dimension != 3) || !(focalLength > 0.0) || !std::isfinite(focalLength) ||
      !IsFinite(interval) || interval.IsEmpty())
    return QMG_CURVE_FAIL(200);
  QmgParabola* c = new QmgParabola(dimension);
  if (c == nullptr) return QMG_CURVE_FAIL(200);
  QmgCountedPtr<QmgCurve> holder(c);
  c->m_dFocalLength = focalLength;
  if (c->InitMap(interval, 0.0) != 0) return QMG_CURVE_FAIL(200);
  uint32_t status = c->SetPlacement(placement);
  if (status != 0) return status;
  *out = holder;
  return 0;
}

bool QmgParabola::IsKindOf(uint32_t type) const { return type == kQmgTypeParabola || QmgCurve::IsKindOf(type); }
uint32_t QmgParabola::GetKindOfDepth(uint32_t type) const {
  if (type == kQmgTypeParabola) return 0;
  uint32_t d = QmgCurve::GetKindOfDepth(type);
  return d == kQmgNoKindDepth ? d : d + 1;
}
QmgCurve* QmgParabola::Clone() const { return new QmgParabola(*this); }

uint32_t QmgParabola::GetDefinition(QmgAxis2Placement* placement, double* focalLength) const {
  if (placement != nullptr) *placement = m_placement;
  if (focalLength != nullptr) *focalLength = m_dFocalLength;
  return 0;
}

uint32_t QmgParabola::Validate() const { return m_dFocalLength > 0.0 && std::isfinite(m_dFocalLength) ? 0 : 200; }

uint32_t QmgParabola::EvaluateOwn(double s, uint32_t order, QmgVector3d* out, bool) const {
  const double f = m_dFocalLength;
  if (m_uiForm == 1) {
    out[0] = QmgVector3d(f * s * s, 2.0 * f * s, 0.0);
    if (order >= 1) out[1] = QmgVector3d(2.0 * f * s, 2.0 * f, 0.0);
    if (order >= 2) out[2] = QmgVector3d(2.0 * f, 0.0, 0.0);
    for (uint32_t k = 3; k <= order; ++k) out[k] = QmgVector3d();
    return 0;
  }
  // Form 0: x = s^2 / sqrt(s^2 + 16 f^2), y = sign(s) 2 sqrt(x f), that is
  // x = s^2 q^(-1/2), y = 2 sqrt(f) s q^(-1/4) with q = s^2 + 16 f^2.
  // The powers F = q^p satisfy q F' = 2 p s F; differentiated n times:
  //   q F(n+1) = 2 (p - n) s F(n) + n (2 p - n + 1) F(n-1).
  const double q = s * s + 16.0 * f * f;
  auto powers = [&](double p, double* F) {
    F[0] = std::pow(q, p);
    for (uint32_t n = 0; n < order; ++n) {
      const double before = n > 0 ? F[n - 1] : 0.0;
      F[n + 1] = (2.0 * (p - n) * s * F[n] + n * (2.0 * p - n + 1.0) * before) / q;
    }
  };
  double g[kQmgCurveMaxDerivativeOrder + 1], h[kQmgCurveMaxDerivativeOrder + 1];
  powers(-0.5, g);
  powers(-0.25, h);
  const double rf = 2.0 * std::sqrt(f);
  for (uint32_t k = 0; k <= order; ++k) {
    // x(k) = s^2 g(k) + 2 k s g(k-1) + k (k-1) g(k-2); y(k) = 2 sqrt(f) (s h(k) + k h(k-1)).
    double x = s * s * g[k];
    if (k >= 1) x += 2.0 * k * s * g[k - 1];
    if (k >= 2) x += static_cast<double>(k) * (k - 1) * g[k - 2];
    double y = s * h[k];
    if (k >= 1) y += k * h[k - 1];
    out[k] = QmgVector3d(x, rf * y, 0.0);
  }
  return 0;
}

QmgInterval QmgParabola::GetOwnRange() const {
  return QmgInterval(-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());
}

uint32_t QmgParabola::ConvertToBSpline(const QmgInterval* interval, const QmgApproximation*,
                                       QmgCountedPtr<QmgBSplineCurve>* out) const {
  if (out == nullptr) return QMG_CURVE_FAIL(200);
  *out = QmgCountedPtr<QmgBSplineCurve>();
  if (m_uiForm != 1) return QMG_CURVE_FAIL(kQmgCurveNotAvailable);
  QmgInterval iv = interval != nullptr && !interval->IsEmpty() ? *interval : GetInterval();
  if (iv.IsEmpty() || !IsFinite(iv) || !(iv.m_dMin < iv.m_dMax)) return QMG_CURVE_FAIL(200);
  // A quadratic in t: Bezier points P(t0), P(t0) + (t1 - t0) / 2 P'(t0), P(t1).
  QmgVector3d a[2], b;
  uint32_t status = EvaluateDerivativesAt(iv.m_dMin, 1, 0.0, true, a);
  if (status == 0) status = EvaluateDerivativesAt(iv.m_dMax, 0, 0.0, true, &b);
  if (status != 0) return status;
  QmgVector3d p[3] = {a[0], a[0] + a[1] * (0.5 * (iv.m_dMax - iv.m_dMin)), b};
  const double knots[6] = {iv.m_dMin, iv.m_dMin, iv.m_dMin, iv.m_dMax, iv.m_dMax, iv.m_dMax};
  return QmgBSplineCurve::CreateWithFullKnots(p, 3, nullptr, knots, 6, 2, m_uiDimension, out);
}

// Readers disagree on the width of the record's closing type, so the
// parabola is written as a quadratic B-spline over its interval with the
// same end points at the same parameters: the exact form for form 1; for
// form 0 the same arc of the parabola, its parameter running linearly in
// y between the ends. Reading takes both records.
bool QmgParabola::SerializePRC(QmgSerialization& writer) const {
  QmgCountedPtr<QmgBSplineCurve> form;
  if (m_uiForm == 1) {
    if (ConvertToBSpline(nullptr, nullptr, &form) != 0) return false;
    return WriteAsBSpline(writer, *this, form);
  }
  const QmgInterval iv = GetInterval();
  if (iv.IsEmpty() || !IsFinite(iv) || !(iv.m_dMin < iv.m_dMax)) return false;
  // The arc between the ends in the form-1 parameter r = y / (2 f).
  QmgVector3d ends[2];
  const double t[2] = {iv.m_dMin, iv.m_dMax};
  for (int i = 0; i < 2; ++i)
    if (EvaluateOwn(ToOwn(t[i]), 0, &ends[i], true) != 0) return false;
  const double f = m_dFocalLength;
  const double r0 = ends[0].m_dY / (2.0 * f), r1 = ends[1].m_dY / (2.0 * f);
  const QmgVector3d local[3] = {QmgVector3d(f * r0 * r0, 2.0 * f * r0, 0.0),
                                QmgVector3d(f * r0 * r1, f * (r0 + r1), 0.0),
                                QmgVector3d(f * r1 * r1, 2.0 * f * r1, 0.0)};
  QmgVector3d p[3];
  for (int i = 0; i < 3; ++i) p[i] = PlacePoint(local[i]);
  const double knots[6] = {iv.m_dMin, iv.m_dMin, iv.m_dMin, iv.m_dMax, iv.m_dMax, iv.m_dMax};
  if (QmgBSplineCurve::CreateWithFullKnots(p, 3, nullptr, knots, 6, 2, m_uiDimension, &form) != 0) return false;
  return WriteAsBSpline(writer, *this, form);
}

bool QmgParabola::DeserializePRC(QmgDeserialization& reader, QmgCountedPtr<QmgCurve>* out) {
  QmgParabola* c = new QmgParabola(3);
  if (c == nullptr || !c->m_map) {
    delete c;
    return false;
  }
  QmgCountedPtr<QmgCurve> holder(c);
  if (!c->ReadPRCContent(reader) || !c->ReadPRCTransformationAndParameterization(reader) ||
      !reader.ReadDouble(&c->m_dFocalLength) || !reader.ReadUnsignedInteger(&c->m_uiForm))
    return false;
  if (c->Validate() != 0) {
    reader.SetErrorOnce(1);
    QMG_CURVE_FAIL(200);
    return false;
  }
  *out = holder;
  return true;
}
