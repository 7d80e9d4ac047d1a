// Represents an arc of one hyperbola branch as (a cosh s, b sinh s) in its own frame, with a and b
// the semi-axis and semi-image axis. Create bounds the parameter interval so that these functions
// stay finite. Writing goes through ConvertToBSpline and so does not produce the record that
// DeserializePRC parses here.
#define QMG_SOURCE_NAME "QmgHyperbola"
#include "qmkgeom/QmgHyperbola.h"

#include <cmath>
#include <limits>

#include "QmgConicArc.h"
#include "QmgCurveUtil.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

using namespace qmg_curve;

QmgHyperbola::~QmgHyperbola() = default;

uint32_t QmgHyperbola::Create(const QmgAxis2Placement& placement, double semiAxis, double semiImageAxis,
                              const QmgInterval& interval, uint32_t dimension, QmgCountedPtr<QmgCurve>* out) {
  if (out == nullptr) return QMG_CURVE_FAIL(200);
  *out = QmgCountedPtr<QmgCurve>();
  // The bound of 700 keeps cosh and sinh within the range of a double: cosh(700) is about 5e303,
  // while overflow begins a little above 710. NaN axes fail the !(x > 0.0) tests.
  if ((dimension != 2 && dimension != 3) || !(semiAxis > 0.0) || !std::isfinite(semiAxis) ||
      !(semiImageAxis > 0.0) || !std::isfinite(semiImageAxis) || !IsFinite(interval) || interval.IsEmpty() ||
      std::fabs(interval.m_dMin) > 700.0 || std::fabs(interval.m_dMax) > 700.0)
    return QMG_CURVE_FAIL(200);
  QmgHyperbola* c = new QmgHyperbola(dimension);
  if (c == nullptr) return QMG_CURVE_FAIL(200);
  QmgCountedPtr<QmgCurve> holder(c);
  c->m_dSemiAxis = semiAxis;
  c->m_dSemiImageAxis = semiImageAxis;
  // The period argument is 0.0 because a hyperbola does not repeat.
  if (c->InitMap(interval, 0.0) != 0) return QMG_CURVE_FAIL(200);
  uint32_t status = c->SetPlacement(placement);
  if (status != 0) return status;
  *out = holder;
  return 0;
}

bool QmgHyperbola::IsKindOf(uint32_t type) const { return type == kQmgTypeHyperbola || QmgCurve::IsKindOf(type); }
uint32_t QmgHyperbola::GetKindOfDepth(uint32_t type) const {
  if (type == kQmgTypeHyperbola) return 0;
  uint32_t d = QmgCurve::GetKindOfDepth(type);
  return d == kQmgNoKindDepth ? d : d + 1;
}
QmgCurve* QmgHyperbola::Clone() const { return new QmgHyperbola(*this); }

uint32_t QmgHyperbola::GetDefinition(QmgAxis2Placement* placement, double* a, double* b) const {
  if (placement != nullptr) *placement = m_placement;
  if (a != nullptr) *a = m_dSemiAxis;
  if (b != nullptr) *b = m_dSemiImageAxis;
  return 0;
}

uint32_t QmgHyperbola::Validate() const {
  return m_dSemiAxis > 0.0 && std::isfinite(m_dSemiAxis) && m_dSemiImageAxis > 0.0 && std::isfinite(m_dSemiImageAxis)
             ? 0
             : 200;
}

uint32_t QmgHyperbola::EvaluateOwn(double s, uint32_t order, QmgVector3d* out, bool) const {
  const double c = std::cosh(s);
  const double sh = std::sinh(s);
  for (uint32_t k = 0; k <= order; ++k) {
    // Cosh and sinh are each other's derivative without a change of sign, so odd orders simply
    // swap them. With axes 3 and 2 at s = 0 the point is (3, 0, 0), the first derivative (0, 2, 0)
    // and the second (3, 0, 0) again.
    bool even = k % 2 == 0;
    out[k] = QmgVector3d(m_dSemiAxis * (even ? c : sh), m_dSemiImageAxis * (even ? sh : c), 0.0);
  }
  // Checked last, so the output has already been written when an overflowing parameter is
  // reported; callers must look at the status before using it.
  return std::isfinite(c) ? 0 : QMG_CURVE_FAIL(200);
}

QmgInterval QmgHyperbola::GetOwnRange() const {
  // The own range is unbounded; the limit of 700 applies to the interval given to Create.
  return QmgInterval(-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());
}

uint32_t QmgHyperbola::ConvertToBSpline(const QmgInterval* interval, const QmgApproximation* settings,
                                        QmgCountedPtr<QmgBSplineCurve>* out) const {
  if (out == nullptr) return QMG_CURVE_FAIL(200);
  *out = QmgCountedPtr<QmgBSplineCurve>();
  if (settings != nullptr && settings->m_bNoRational) return QMG_CURVE_FAIL(kQmgCurveNotAvailable);
  QmgInterval iv = interval != nullptr && !interval->IsEmpty() ? *interval : GetInterval();
  // The spline needs an interval of positive length, so a single parameter value is refused, and
  // SerializePRC then fails as well.
  if (iv.IsEmpty() || !IsFinite(iv) || !(iv.m_dMin < iv.m_dMax)) return QMG_CURVE_FAIL(200);
  uint32_t status = BuildConicBSpline(*this, m_dSemiAxis, m_dSemiImageAxis, true, iv.m_dMin, iv.m_dMax, out);
  return status != 0 ? QMG_CURVE_FAIL(status) : 0;
}

// Readers disagree on the width of the record's closing type, so the
// hyperbola is written as its exact rational B-spline over its interval
// (same end points at the same parameters). Reading takes both records.
bool QmgHyperbola::SerializePRC(QmgSerialization& writer) const {
  QmgCountedPtr<QmgBSplineCurve> form;
  // The two nulls select the curve's whole interval and no settings, so the rational form is not
  // ruled out.
  if (ConvertToBSpline(nullptr, nullptr, &form) != 0) return false;
  return WriteAsBSpline(writer, *this, form);
}

bool QmgHyperbola::DeserializePRC(QmgDeserialization& reader, QmgCountedPtr<QmgCurve>* out) {
  QmgHyperbola* c = new QmgHyperbola(3);
  if (c == nullptr || !c->m_map) {
    delete c;
    return false;
  }
  QmgCountedPtr<QmgCurve> holder(c);
  // The record holds the semi-image axis before the semi-axis, the reverse of the argument order
  // in Create and GetDefinition. Swapping the two reads would still pass Validate but give a
  // different curve.
  if (!c->ReadPRCContent(reader) || !c->ReadPRCTransformationAndParameterization(reader) ||
      !reader.ReadDouble(&c->m_dSemiImageAxis) || !reader.ReadDouble(&c->m_dSemiAxis) ||
      !reader.ReadUnsignedInteger(&c->m_uiHyperbolaType))
    return false;
  if (c->Validate() != 0) {
    reader.SetErrorOnce(1);
    QMG_CURVE_FAIL(200);
    return false;
  }
  *out = holder;
  return true;
}
