// Represents an ellipse or an arc of one by two radii and an axis placement. Create and
// DeserializePRC build the object, set up its parameter map and hand it out only after its radii
// have been checked. EvaluateOwn works in the ellipse's own frame, in radians, with the centre at
// the origin. ComputeBox and ConvertToBSpline settle which interval is meant and leave the
// geometry to shared conic helpers.
#define QMG_SOURCE_NAME "QmgEllipse"
#include "qmkgeom/QmgEllipse.h"

#include <cmath>

#include "QmgConicArc.h"
#include "QmgCurveUtil.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

using namespace qmg_curve;

QmgEllipse::~QmgEllipse() = default;

uint32_t QmgEllipse::Create(const QmgAxis2Placement& placement, double radiusX, double radiusY, double startRadians,
                            double endRadians, uint32_t dimension, QmgCountedPtr<QmgCurve>* out) {
  if (out == nullptr) return QMG_CURVE_FAIL(200);
  *out = QmgCountedPtr<QmgCurve>();
  // The radius tests are written as !(r > 0.0) so that NaN is refused as well as zero and negative
  // values. An arc may start anywhere but cover one turn at most: pi to 3 pi passes, 0 to 7 fails.
  // The factor 1 + 1e-12 lets a full turn through when rounding makes it slightly too long.
  if ((dimension != 2 && dimension != 3) || !(radiusX > 0.0) || !std::isfinite(radiusX) ||
      !(radiusY > 0.0) || !std::isfinite(radiusY) ||
      !std::isfinite(startRadians) || !std::isfinite(endRadians) || !(startRadians < endRadians) ||
      endRadians - startRadians > kTwoPi * (1.0 + 1e-12))
    return QMG_CURVE_FAIL(200);
  QmgEllipse* c = new QmgEllipse(dimension);
  if (c == nullptr) return QMG_CURVE_FAIL(200);
  // The holder owns the new curve from here on, so the early returns below release it.
  QmgCountedPtr<QmgCurve> holder(c);
  c->m_dRadiusX = radiusX;
  c->m_dRadiusY = radiusY;
  if (c->InitMap(QmgInterval(startRadians, endRadians), kTwoPi) != 0) return QMG_CURVE_FAIL(200);
  uint32_t status = c->SetPlacement(placement);
  if (status != 0) return status;
  *out = holder;
  return 0;
}

bool QmgEllipse::IsKindOf(uint32_t type) const { return type == kQmgTypeEllipse || QmgCurve::IsKindOf(type); }
uint32_t QmgEllipse::GetKindOfDepth(uint32_t type) const {
  if (type == kQmgTypeEllipse) return 0;
  uint32_t d = QmgCurve::GetKindOfDepth(type);
  // The "not a kind of" marker is passed on unchanged; adding 1 would turn it into something
  // callers no longer recognize.
  return d == kQmgNoKindDepth ? d : d + 1;
}
QmgCurve* QmgEllipse::Clone() const { return new QmgEllipse(*this); }

uint32_t QmgEllipse::GetDefinition(QmgAxis2Placement* placement, double* radiusX, double* radiusY) const {
  if (placement != nullptr) *placement = m_placement;
  if (radiusX != nullptr) *radiusX = m_dRadiusX;
  if (radiusY != nullptr) *radiusY = m_dRadiusY;
  return 0;
}

uint32_t QmgEllipse::Validate() const {
  return m_dRadiusX > 0.0 && std::isfinite(m_dRadiusX) && m_dRadiusY > 0.0 && std::isfinite(m_dRadiusY) ? 0 : 200;
}

uint32_t QmgEllipse::EvaluateOwn(double s, uint32_t order, QmgVector3d* out, bool) const {
  const qmg_geometry::TrigAt trig(s);
  // Each derivative moves one step along the cycle of cos and sin. With radii 3 and 2 at s = 0 the
  // point is (3, 0, 0), the first derivative (0, 2, 0) and the second (-3, 0, 0). The array needs
  // room for order + 1 vectors.
  for (uint32_t k = 0; k <= order; ++k) out[k] = QmgVector3d(m_dRadiusX * trig.DCos(k), m_dRadiusY * trig.DSin(k), 0.0);
  return 0;
}

QmgInterval QmgEllipse::GetOwnRange() const { return QmgInterval(0.0, kTwoPi); }
double QmgEllipse::GetOwnPeriod() const { return kTwoPi; }

uint32_t QmgEllipse::ComputeBox(const QmgInterval* interval, QmgBox* box) const {
  if (box == nullptr) return QMG_CURVE_FAIL(200);
  // A null or empty interval stands for the curve's whole interval.
  const QmgInterval iv = interval != nullptr && !interval->IsEmpty() ? *interval : GetInterval();
  if (iv.IsEmpty() || !IsFinite(iv)) return QMG_CURVE_FAIL(200);
  const uint32_t status = ComputeEllipticArcBox(*this, m_dRadiusX, m_dRadiusY, iv.m_dMin, iv.m_dMax, box);
  return status != 0 ? QMG_CURVE_FAIL(status) : 0;
}

uint32_t QmgEllipse::ConvertToBSpline(const QmgInterval* interval, const QmgApproximation* settings,
                                     QmgCountedPtr<QmgBSplineCurve>* out) const {
  if (out == nullptr) return QMG_CURVE_FAIL(200);
  *out = QmgCountedPtr<QmgBSplineCurve>();
  // The conic is built as a rational spline, so a caller that forbids rational results gets "not
  // available" instead.
  if (settings != nullptr && settings->m_bNoRational) return QMG_CURVE_FAIL(kQmgCurveNotAvailable);
  QmgInterval iv = interval != nullptr && !interval->IsEmpty() ? *interval : GetInterval();
  if (iv.IsEmpty() || !IsFinite(iv) || !(iv.m_dMin < iv.m_dMax)) return QMG_CURVE_FAIL(200);
  uint32_t status = BuildConicBSpline(*this, m_dRadiusX, m_dRadiusY, false, iv.m_dMin, iv.m_dMax, out);
  return status != 0 ? QMG_CURVE_FAIL(status) : 0;
}

bool QmgEllipse::SerializePRC(QmgSerialization& writer) const {
  if (!WritePRCHeader(writer)) return false;
  writer.WriteDouble(m_dRadiusX);
  writer.WriteDouble(m_dRadiusY);
  return !writer.HasError();
}

bool QmgEllipse::DeserializePRC(QmgDeserialization& reader, QmgCountedPtr<QmgCurve>* out) {
  QmgEllipse* c = new QmgEllipse(3);
  if (c == nullptr) return false;
  QmgCountedPtr<QmgCurve> holder(c);
  if (c->InitMap(QmgInterval(0.0, kTwoPi), kTwoPi) != 0) return false;
  if (!c->ReadPRCContent(reader) || !c->ReadPRCTransformationAndParameterization(reader) ||
      !reader.ReadDouble(&c->m_dRadiusX) || !reader.ReadDouble(&c->m_dRadiusY))
    return false;
  // The radii come straight from the data, so they are checked before the curve reaches the
  // caller; on failure *out keeps its old value.
  if (c->Validate() != 0) {
    reader.SetErrorOnce(1);
    QMG_CURVE_FAIL(200);
    return false;
  }
  *out = holder;
  return true;
}
