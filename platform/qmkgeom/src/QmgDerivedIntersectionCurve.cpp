// Represents a piece of an intersection curve, limited to a parameter range of that basis curve.
// Create validates the range and initializes the object, and later queries convert their parameter
// to the basis curve's own before forwarding it.
#define QMG_SOURCE_NAME "QmgDerivedIntersectionCurve"
#include "qmkgeom/QmgDerivedIntersectionCurve.h"

#include <cmath>

#include "QmgCurveUtil.h"

QmgDerivedIntersectionCurve::~QmgDerivedIntersectionCurve() = default;

bool QmgDerivedIntersectionCurve::IsKindOf(uint32_t type) const {
  return type == kQmgTypeDerivedIntersectionCurve || QmgCurve::IsKindOf(type);
}
// Counts the steps from this class up to the requested type. kQmgNoKindDepth is passed on
// unchanged, as adding 1 would turn "not related" into some other value.
uint32_t QmgDerivedIntersectionCurve::GetKindOfDepth(uint32_t type) const {
  if (type == kQmgTypeDerivedIntersectionCurve) return 0;
  uint32_t d = QmgCurve::GetKindOfDepth(type);
  return d == kQmgNoKindDepth ? d : d + 1;
}
QmgCurve* QmgDerivedIntersectionCurve::Clone() const { return new QmgDerivedIntersectionCurve(*this); }

uint32_t QmgDerivedIntersectionCurve::Create(const QmgIntersectionCurve* curve, double first, double second,
                                             QmgCountedPtr<QmgCurve>* out) {
  if (out == nullptr) return QMG_CURVE_FAIL(200);
  *out = QmgCountedPtr<QmgCurve>();
  // The negated comparison refuses equal bounds as well as reversed ones.
  if (curve == nullptr || !std::isfinite(first) || !std::isfinite(second) || !(first < second))
    return QMG_CURVE_FAIL(200);
  QmgDerivedIntersectionCurve* c = new QmgDerivedIntersectionCurve();
  if (c == nullptr || !c->m_map) {
    delete c;
    return QMG_CURVE_FAIL(200);
  }
  // From here the holder owns the curve, so a failed Init releases it on return and *out stays
  // empty.
  QmgCountedPtr<QmgCurve> holder(c);
  uint32_t status = c->Init(curve, QmgInterval(first, second));
  if (status != 0) return status;
  *out = holder;
  return 0;
}

void QmgDerivedIntersectionCurve::GetParameters(double* first, double* second) const {
  if (first != nullptr) *first = m_basisRange.m_dMin;
  if (second != nullptr) *second = m_basisRange.m_dMax;
}

uint32_t QmgDerivedIntersectionCurve::GetSurfaceParameters(double t, QmgVector2d* uv1, QmgVector2d* uv2) const {
  if (!m_basis || !std::isfinite(t)) return QMG_CURVE_FAIL(200);
  return GetIntersectionCurve()->GetSurfaceParameters(ToOwn(t), uv1, uv2);
}
