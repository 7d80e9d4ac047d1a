#define QMG_SOURCE_NAME "QmgOffsetCurve"
#include "qmkgeom/QmgOffsetCurve.h"

#include <cmath>

#include "QmgCurveUtil.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

using namespace qmg_curve;

QmgOffsetCurve::QmgOffsetCurve(const QmgOffsetCurve& other)
    : QmgCurve(other), m_normal(other.m_normal), m_dDistance(other.m_dDistance) {
  if (other.m_basis) {
    m_basis = QmKGeomCreateCurveCopy(other.m_basis.Get());
    if (!m_basis) m_map = QmgCountedPtr<QmgParam1d>();
  }
}
QmgOffsetCurve::~QmgOffsetCurve() = default;

bool QmgOffsetCurve::IsKindOf(uint32_t type) const { return type == kQmgTypeOffsetCurve || QmgCurve::IsKindOf(type); }
uint32_t QmgOffsetCurve::GetKindOfDepth(uint32_t type) const {
  if (type == kQmgTypeOffsetCurve) return 0;
  uint32_t d = QmgCurve::GetKindOfDepth(type);
  return d == kQmgNoKindDepth ? d : d + 1;
}
QmgCurve* QmgOffsetCurve::Clone() const { return new QmgOffsetCurve(*this); }

uint32_t QmgOffsetCurve::Validate() const {
  if (!m_basis || m_basis->GetDimension() != 3 || !IsFinite(m_normal) || m_normal.SquaredLength() <= 1e-24 ||
      !std::isfinite(m_dDistance))
    return 200;
  return 0;
}

uint32_t QmgOffsetCurve::Create(const QmgCurve* basis, const QmgVector3d& normal, double distance,
                                QmgCountedPtr<QmgCurve>* out) {
  if (out == nullptr) return QMG_CURVE_FAIL(200);
  *out = QmgCountedPtr<QmgCurve>();
  if (basis == nullptr) return QMG_CURVE_FAIL(200);
  QmgOffsetCurve* c = new QmgOffsetCurve();
  if (c == nullptr || !c->m_map) {
    delete c;
    return QMG_CURVE_FAIL(200);
  }
  QmgCountedPtr<QmgCurve> holder(c);
  c->m_basis = QmKGeomCreateCurveCopy(basis);
  c->m_normal = normal;
  c->m_dDistance = distance;
  if (c->Validate() != 0) return QMG_CURVE_FAIL(200);
  c->m_map->SetInterval(basis->GetInterval());
  *out = holder;
  return 0;
}

QmgInterval QmgOffsetCurve::GetOwnRange() const { return m_basis ? m_basis->GetInterval() : QmgInterval(0.0, 0.0); }

void QmgOffsetCurve::GetOwnBreaks(QmgArray<double>* breaks) const {
  breaks->m_uiCount = 0;
  if (!m_basis) return;
  QmgArray<double> own;
  m_basis->GetOwnBreaks(&own);
  for (uint32_t i = 0; i < own.Count(); ++i) breaks->Append(m_basis->FromOwn(own[i]));
}

uint32_t QmgOffsetCurve::EvaluateUpTo2(double s, uint32_t order, QmgVector3d* out, bool fromAbove) const {
  QmgVector3d b[4];
  uint32_t status = m_basis->EvaluateDerivativesAt(s, order + 1, 0.0, true, b, fromAbove);
  if (status != 0) return status;
  const QmgVector3d T = b[1].Cross(m_normal);
  const double L = Length(T);
  if (!(L > 1e-300)) return QMG_CURVE_FAIL(kQmgCurveNoSolution);
  const QmgVector3d u = T * (1.0 / L);
  out[0] = b[0] + u * m_dDistance;
  if (order >= 1) {
    const QmgVector3d T1 = b[2].Cross(m_normal);
    const double L1 = u.Dot(T1);
    const QmgVector3d u1 = (T1 - u * L1) * (1.0 / L);
    out[1] = b[1] + u1 * m_dDistance;
    if (order >= 2) {
      const QmgVector3d T2 = b[3].Cross(m_normal);
      const double L2 = u1.Dot(T1) + u.Dot(T2);
      const QmgVector3d u2 = (T2 - u1 * (2.0 * L1) - u * L2) * (1.0 / L);
      out[2] = b[2] + u2 * m_dDistance;
    }
  }
  return 0;
}

uint32_t QmgOffsetCurve::EvaluateOwn(double s, uint32_t order, QmgVector3d* out, bool fromAbove) const {
  if (!m_basis) return QMG_CURVE_FAIL(200);
  uint32_t status = EvaluateUpTo2(s, order < 2 ? order : 2, out, fromAbove);
  if (status != 0 || order <= 2) return status;
  // Orders above 2: central differences of the second derivative.
  const double h = 1e-4 * (1.0 + std::fabs(s));
  for (uint32_t k = 3; k <= order; ++k) {
    QmgVector3d sum;
    double binom = 1.0;
    const uint32_t n = k - 2;
    for (uint32_t i = 0; i <= n; ++i) {
      QmgVector3d d[3];
      status = EvaluateUpTo2(s + (0.5 * n - i) * h, 2, d, fromAbove);
      if (status != 0) return status;
      sum = sum + d[2] * (((i % 2) == 0 ? 1.0 : -1.0) * binom);
      binom = binom * (n - i) / (i + 1);
    }
    out[k] = sum * (1.0 / std::pow(h, static_cast<double>(n)));
  }
  return 0;
}

bool QmgOffsetCurve::SerializePRC(QmgSerialization& writer) const {
  if (!m_basis || !WritePRCHeader(writer)) return false;
  writer.WriteBit(false);
  if (!m_basis->SerializePRC(writer)) return false;
  m_normal.Serialize(writer);
  writer.WriteDouble(m_dDistance);
  return !writer.HasError();
}

bool QmgOffsetCurve::DeserializePRC(QmgDeserialization& reader, QmgCountedPtr<QmgCurve>* out) {
  QmgOffsetCurve* c = new QmgOffsetCurve();
  if (c == nullptr || !c->m_map) {
    delete c;
    return false;
  }
  QmgCountedPtr<QmgCurve> holder(c);
  bool stored = false;
  if (!c->ReadPRCContent(reader) || !c->ReadPRCTransformationAndParameterization(reader) ||
      !reader.ReadBit(&stored) || stored || !QmKGeomDeserializePRCCurve(reader, &c->m_basis) ||
      !c->m_normal.Deserialize(reader) || !reader.ReadDouble(&c->m_dDistance))
    return false;
  if (c->Validate() != 0) {
    reader.SetErrorOnce(1);
    QMG_CURVE_FAIL(200);
    return false;
  }
  *out = holder;
  return true;
}
