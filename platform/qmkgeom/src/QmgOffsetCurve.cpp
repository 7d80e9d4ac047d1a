// Evaluates and stores a curve moved sideways from a basis curve by a fixed distance, in the
// direction of the tangent crossed with a fixed normal. Create copies the basis and takes over its
// interval, and the offset's own parameter is the basis's user parameter. EvaluateOwn asks the
// basis for one order more than requested, since the direction already uses the first derivative.
// The PRC methods write and read the basis in full inside the offset's record.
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
    // A failed basis copy also drops the map, leaving the copy with neither.
    if (!m_basis) m_map = QmgCountedPtr<QmgParam1d>();
  }
}
QmgOffsetCurve::~QmgOffsetCurve() = default;

bool QmgOffsetCurve::IsKindOf(uint32_t type) const { return type == kQmgTypeOffsetCurve || QmgCurve::IsKindOf(type); }
uint32_t QmgOffsetCurve::GetKindOfDepth(uint32_t type) const {
  if (type == kQmgTypeOffsetCurve) return 0;
  uint32_t d = QmgCurve::GetKindOfDepth(type);
  // One step further than the base class, while the no-kind marker passes through unchanged.
  return d == kQmgNoKindDepth ? d : d + 1;
}
QmgCurve* QmgOffsetCurve::Clone() const { return new QmgOffsetCurve(*this); }

uint32_t QmgOffsetCurve::Validate() const {
  // The limit is on the squared length, so a normal shorter than about 1e-12 is refused. It need
  // not be a unit vector, because EvaluateOwn normalises the cross product.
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
  // This also catches a failed basis copy, as a null basis does not validate.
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
  // Breaks move from the basis's own parameter to its user parameter, which is the own parameter
  // here.
  for (uint32_t i = 0; i < own.Count(); ++i) breaks->Append(m_basis->FromOwn(own[i]));
}

uint32_t QmgOffsetCurve::EvaluateOwn(double s, uint32_t order, QmgVector3d* out, bool fromAbove) const {
  if (!m_basis) return QMG_CURVE_FAIL(200);
  // Order k needs the basis to order k + 1 (one basis evaluation, so a
  // chain of offsets costs one evaluation per level); the orders the
  // basis cannot give are not available here either.
  if (order + 1 > kQmgCurveMaxDerivativeOrder) return QMG_CURVE_FAIL(kQmgCurveNotAvailable);
  QmgVector3d b[kQmgCurveMaxDerivativeOrder + 1];
  uint32_t status = m_basis->EvaluateDerivativesAt(s, order + 1, 0.0, true, b, fromAbove);
  if (status != 0) return status;
  // T = B' x N = L u with |u| = 1. With S = T.T = L^2, the derivatives
  // of L and u follow from the Leibniz rule:
  //   2 L L(k) = S(k) - sum_{j=1}^{k-1} C(k,j) L(j) L(k-j)
  //   L u(k)   = T(k) - sum_{j=1}^{k} C(k,j) L(j) u(k-j)
  QmgVector3d T[kQmgCurveMaxDerivativeOrder];
  QmgVector3d u[kQmgCurveMaxDerivativeOrder];
  double L[kQmgCurveMaxDerivativeOrder];
  double C[kQmgCurveMaxDerivativeOrder][kQmgCurveMaxDerivativeOrder];
  for (uint32_t k = 0; k <= order; ++k) {
    C[k][0] = C[k][k] = 1.0;
    // Pascal's rule, needing row k - 1 complete; row 3 becomes 1, 3, 3, 1.
    for (uint32_t j = 1; j < k; ++j) C[k][j] = C[k - 1][j - 1] + C[k - 1][j];
    T[k] = b[k + 1].Cross(m_normal);
  }
  L[0] = Length(T[0]);
  // The direction is undefined where the basis stops or runs along the normal; the negated test
  // also refuses NaN.
  if (!(L[0] > 1e-300)) return QMG_CURVE_FAIL(kQmgCurveNoSolution);
  u[0] = T[0] * (1.0 / L[0]);
  for (uint32_t k = 1; k <= order; ++k) {
    double Sk = 0.0;
    for (uint32_t j = 0; j <= k; ++j) Sk += C[k][j] * T[j].Dot(T[k - j]);
    double rest = 0.0;
    for (uint32_t j = 1; j < k; ++j) rest += C[k][j] * L[j] * L[k - j];
    // With T = (3, 4, 0) and T' = (1, 0, 0), L is 5 and S' is 6, so L' is 0.6.
    L[k] = (Sk - rest) / (2.0 * L[0]);
    QmgVector3d v = T[k];
    for (uint32_t j = 1; j <= k; ++j) v = v - u[k - j] * (C[k][j] * L[j]);
    u[k] = v * (1.0 / L[0]);
  }
  // A tangent (2, 0, 0) with normal (0, 0, 1) gives u = (0, -1, 0), so distance 3 shifts the point
  // by (0, -3, 0).
  for (uint32_t k = 0; k <= order; ++k) out[k] = b[k] + u[k] * m_dDistance;
  return 0;
}

bool QmgOffsetCurve::SerializePRC(QmgSerialization& writer) const {
  if (!m_basis || !WritePRCHeader(writer)) return false;
  // Marks the basis as written in full; DeserializePRC refuses a set bit.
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
