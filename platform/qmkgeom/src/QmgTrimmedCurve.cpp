// Represents a stretch of another curve. The object holds its own copy of the basis and the range
// in use, and the inherited map takes this curve's parameter t to the basis's parameter s = a t +
// b. Evaluation passes s on to the basis, while conversion and writing first go through
// ToBasisKind, which gives an equal curve of the basis's own kind.
#define QMG_SOURCE_NAME "QmgTrimmedCurve"
#include "qmkgeom/QmgTrimmedCurve.h"

#include <algorithm>
#include <cmath>

#include "QmgCurveUtil.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgSerialization.h"

using namespace qmg_curve;

QmgTrimmedCurve::QmgTrimmedCurve(const QmgTrimmedCurve& other) : QmgCurve(other), m_basisRange(other.m_basisRange) {
  if (other.m_basis) {
    m_basis = QmKGeomCreateCurveCopy(other.m_basis.Get());
    // A basis that could not be copied leaves the new curve without a map, the same sign of
    // failure that Create tests.
    if (!m_basis) m_map = QmgCountedPtr<QmgParam1d>();
  }
}
QmgTrimmedCurve::~QmgTrimmedCurve() = default;

bool QmgTrimmedCurve::IsKindOf(uint32_t type) const { return type == kQmgTypeTrimmedCurve || QmgCurve::IsKindOf(type); }
uint32_t QmgTrimmedCurve::GetKindOfDepth(uint32_t type) const {
  if (type == kQmgTypeTrimmedCurve) return 0;
  uint32_t d = QmgCurve::GetKindOfDepth(type);
  // The "not found" value is passed on as it is; adding 1 would turn it into another number.
  return d == kQmgNoKindDepth ? d : d + 1;
}
QmgCurve* QmgTrimmedCurve::Clone() const { return new QmgTrimmedCurve(*this); }

uint32_t QmgTrimmedCurve::Create(const QmgCurve* basis, const QmgInterval& interval, QmgCountedPtr<QmgCurve>* out) {
  if (out == nullptr) return QMG_CURVE_FAIL(200);
  *out = QmgCountedPtr<QmgCurve>();
  QmgTrimmedCurve* c = new QmgTrimmedCurve();
  if (c == nullptr || !c->m_map) {
    delete c;
    return QMG_CURVE_FAIL(200);
  }
  // Taken before Init, so that a failed Init releases the curve on return.
  QmgCountedPtr<QmgCurve> holder(c);
  uint32_t status = c->Init(basis, interval);
  if (status != 0) return status;
  *out = holder;
  return 0;
}

uint32_t QmgTrimmedCurve::Init(const QmgCurve* basis, const QmgInterval& interval) {
  if (basis == nullptr || !IsFinite(interval) || interval.IsEmpty()) return QMG_CURVE_FAIL(200);
  QmgInterval natural = basis->GetInterval();
  // Rounding allowance at the ends: for a natural range [0, 1] it is 2e-9, so a maximum of 1 +
  // 1e-9 is accepted and then clamped to 1 below.
  double slack = 1e-9 * (natural.Length() + 1.0);
  bool continues = basis->IsOwnExtensible() || basis->GetPeriod() > 0.0;
  if (!continues && (interval.m_dMin < natural.m_dMin - slack || interval.m_dMax > natural.m_dMax + slack))
    return QMG_CURVE_FAIL(200);
  // A periodic basis may be cut across its start, but not for more than one turn: with period 360,
  // [350, 370] passes and [0, 400] is refused.
  if (basis->GetPeriod() > 0.0 && interval.Length() > basis->GetPeriod() * (1.0 + 1e-12)) return QMG_CURVE_FAIL(200);
  m_uiDimension = basis->GetDimension();
  m_basis = QmKGeomCreateCurveCopy(basis);
  if (!m_basis) return QMG_CURVE_FAIL(200);
  m_basisRange = interval;
  if (!continues) {
    m_basisRange.m_dMin = std::max(interval.m_dMin, natural.m_dMin);
    m_basisRange.m_dMax = std::min(interval.m_dMax, natural.m_dMax);
  }
  m_map->SetInterval(m_basisRange);
  return 0;
}

QmgInterval QmgTrimmedCurve::GetOwnRange() const { return m_basisRange; }

void QmgTrimmedCurve::GetOwnBreaks(QmgArray<double>* breaks) const {
  breaks->m_uiCount = 0;
  if (!m_basis) return;
  QmgArray<double> own;
  m_basis->GetOwnBreaks(&own);
  // The basis's parameter is this curve's own one, hence FromOwn. Breaks outside the range in use
  // are passed on too.
  for (uint32_t i = 0; i < own.Count(); ++i) breaks->Append(m_basis->FromOwn(own[i]));
}

uint32_t QmgTrimmedCurve::EvaluateOwn(double s, uint32_t order, QmgVector3d* out, bool fromAbove) const {
  if (!m_basis) return QMG_CURVE_FAIL(200);
  return m_basis->EvaluateDerivativesAt(s, order, 0.0, true, out, fromAbove);
}

uint32_t QmgTrimmedCurve::ToBasisKind(QmgCountedPtr<QmgCurve>* out) const {
  if (out == nullptr || !m_basis) return QMG_CURVE_FAIL(200);
  *out = QmgCountedPtr<QmgCurve>();
  QmgCountedPtr<QmgCurve> copy;
  uint32_t status = m_basis->Clone(&copy);
  if (status != 0) return status;
  const QmgInterval iv = GetInterval();
  const double a = m_map->GetScale();
  const double b = m_map->GetOffset();
  if (copy->GetType() == kQmgTypeBSplineCurve || copy->GetType() == kQmgTypeCompositeCurve || m_bHasPlacement) {
    // Cut the basis to the range in use, then give it this curve's
    // parameter.
    double s0 = a * iv.m_dMin + b, s1 = a * iv.m_dMax + b;
    // A negative scale swaps the ends: a = -1, b = 5 on [0, 2] gives s from 5 down to 3, so the
    // copy is cut to [3, 5], reversed, then given the range [0, 2].
    status = copy->Extend(QmgInterval(std::min(s0, s1), std::max(s0, s1)));
    if (status == 0 && a < 0.0) status = copy->Reverse();
    if (status == 0) status = copy->SetParameterRange(iv);
    if (status == 0 && m_bHasPlacement) status = copy->Transform(m_placement, nullptr);
    if (status != 0) return status;
  } else {
    // Compose the maps: basis own = a2 (a t + b) + b2.
    QmgParam1d* map = copy->GetParameterization();
    // Read before the setters overwrite them. With a = 2, b = 1, a2 = 3, b2 = 4, t = 1 gives s = 3
    // and then 13; the composed scale 6 and offset 7 give 13 as well.
    const double a2 = map->GetScale(), b2 = map->GetOffset();
    map->SetInterval(iv);
    map->SetScale(a2 * a);
    map->SetOffset(a2 * b + b2);
  }
  *out = copy;
  return 0;
}

uint32_t QmgTrimmedCurve::ConvertToBSpline(const QmgInterval* interval, const QmgApproximation* settings,
                                           QmgCountedPtr<QmgBSplineCurve>* out) const {
  QmgCountedPtr<QmgCurve> equivalent;
  uint32_t status = ToBasisKind(&equivalent);
  if (status != 0) {
    if (out != nullptr) *out = QmgCountedPtr<QmgBSplineCurve>();
    return status;
  }
  // The interval can be passed unchanged because the equivalent curve has this curve's parameter.
  return equivalent->ConvertToBSpline(interval, settings, out);
}

bool QmgTrimmedCurve::SerializePRC(QmgSerialization& writer) const {
  QmgCountedPtr<QmgCurve> equivalent;
  if (ToBasisKind(&equivalent) != 0) return false;
  return equivalent->SerializePRC(writer);
}
