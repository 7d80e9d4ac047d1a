#define QMG_SOURCE_NAME "QmgParabola"
#include "qmkgeom/QmgParabola.h"

#include <cmath>
#include <limits>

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

// The closing type is written as an UnsignedInteger (form 1: 1).
bool QmgParabola::SerializePRC(QmgSerialization& writer) const {
  if (!WritePRCHeader(writer)) return false;
  writer.WriteDouble(m_dFocalLength);
  writer.WriteUnsignedInteger(m_uiForm);
  return !writer.HasError();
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
