// Implements a circular arc whose own parameter is the angle in radians, with a period of one full
// turn. Points are computed in the circle's own plane around the origin, and the placement is kept
// apart from them. Boxes and B-spline forms come from shared conic helpers, called with the radius
// as both semi-axes. Arcs from Create need a positive radius, while those read from PRC may also
// have radius 0.
#define QMG_SOURCE_NAME "QmgCircle"
#include "qmkgeom/QmgCircle.h"

#include <cmath>

#include "QmgConicArc.h"
#include "QmgCurveUtil.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

using namespace qmg_curve;

QmgCircle::~QmgCircle() = default;

uint32_t QmgCircle::Create(const QmgAxis2Placement& placement, double radius, double startRadians, double endRadians,
                           uint32_t dimension, QmgCountedPtr<QmgCurve>* out) {
  if (out == nullptr) return QMG_CURVE_FAIL(200);
  *out = QmgCountedPtr<QmgCurve>();
  // The end angle must lie above the start by at most one turn. The 1e-12 slack lets through a
  // full circle whose ends were rounded.
  if ((dimension != 2 && dimension != 3) || !(radius > 0.0) || !std::isfinite(radius) ||
      !std::isfinite(startRadians) || !std::isfinite(endRadians) || !(startRadians < endRadians) ||
      endRadians - startRadians > kTwoPi * (1.0 + 1e-12))
    return QMG_CURVE_FAIL(200);
  QmgCircle* c = new QmgCircle(dimension);
  if (c == nullptr) return QMG_CURVE_FAIL(200);
  // From here the holder owns the circle, so each early return below frees it.
  QmgCountedPtr<QmgCurve> holder(c);
  c->m_dRadius = radius;
  if (c->InitMap(QmgInterval(startRadians, endRadians), kTwoPi) != 0) return QMG_CURVE_FAIL(200);
  uint32_t status = c->SetPlacement(placement);
  if (status != 0) return status;
  *out = holder;
  return 0;
}

bool QmgCircle::IsKindOf(uint32_t type) const { return type == kQmgTypeCircle || QmgCurve::IsKindOf(type); }
uint32_t QmgCircle::GetKindOfDepth(uint32_t type) const {
  if (type == kQmgTypeCircle) return 0;
  uint32_t d = QmgCurve::GetKindOfDepth(type);
  // Each class level adds one step, but the no-kind value passes through unchanged, since adding
  // to it would make it look like a depth.
  return d == kQmgNoKindDepth ? d : d + 1;
}
QmgCurve* QmgCircle::Clone() const { return new QmgCircle(*this); }

uint32_t QmgCircle::GetDefinition(QmgAxis2Placement* placement, double* radius, QmgVector3d* scale) const {
  if (placement != nullptr) *placement = m_placement;
  if (radius != nullptr) *radius = m_dRadius;
  if (scale != nullptr) *scale = m_placement.m_scale;
  return 0;
}

// A stored circle may have radius 0: real writers close a disk with a
// ruled surface to its centre written as such a circle. Creation still
// asks for a positive radius.
uint32_t QmgCircle::Validate() const { return m_dRadius >= 0.0 && std::isfinite(m_dRadius) ? 0 : 200; }

uint32_t QmgCircle::EvaluateOwn(double s, uint32_t order, QmgVector3d* out, bool) const {
  const qmg_geometry::TrigAt trig(s);
  // The k-th derivative of (r cos s, r sin s), so out needs room for order + 1 vectors. For r = 2
  // and s = 0 they are (2, 0, 0), (0, 2, 0), (-2, 0, 0).
  for (uint32_t k = 0; k <= order; ++k) out[k] = QmgVector3d(m_dRadius * trig.DCos(k), m_dRadius * trig.DSin(k), 0.0);
  return 0;
}

QmgInterval QmgCircle::GetOwnRange() const { return QmgInterval(0.0, kTwoPi); }
double QmgCircle::GetOwnPeriod() const { return kTwoPi; }

uint32_t QmgCircle::ComputeBox(const QmgInterval* interval, QmgBox* box) const {
  if (box == nullptr) return QMG_CURVE_FAIL(200);
  // A null or empty interval stands for the whole arc.
  const QmgInterval iv = interval != nullptr && !interval->IsEmpty() ? *interval : GetInterval();
  if (iv.IsEmpty() || !IsFinite(iv)) return QMG_CURVE_FAIL(200);
  const uint32_t status = ComputeEllipticArcBox(*this, m_dRadius, m_dRadius, iv.m_dMin, iv.m_dMax, box);
  return status != 0 ? QMG_CURVE_FAIL(status) : 0;
}

uint32_t QmgCircle::ConvertToBSpline(const QmgInterval* interval, const QmgApproximation* settings,
                                     QmgCountedPtr<QmgBSplineCurve>* out) const {
  if (out == nullptr) return QMG_CURVE_FAIL(200);
  *out = QmgCountedPtr<QmgBSplineCurve>();
  // No polynomial spline is exactly a circle, so a request without weights can't be met here.
  if (settings != nullptr && settings->m_bNoRational) return QMG_CURVE_FAIL(kQmgCurveNotAvailable);
  QmgInterval iv = interval != nullptr && !interval->IsEmpty() ? *interval : GetInterval();
  // A zero-length interval is refused, as it leaves no span to build knots on.
  if (iv.IsEmpty() || !IsFinite(iv) || !(iv.m_dMin < iv.m_dMax)) return QMG_CURVE_FAIL(200);
  uint32_t status = BuildConicBSpline(*this, m_dRadius, m_dRadius, false, iv.m_dMin, iv.m_dMax, out);
  return status != 0 ? QMG_CURVE_FAIL(status) : 0;
}

bool QmgCircle::SerializePRC(QmgSerialization& writer) const {
  if (!WritePRCHeader(writer)) return false;
  writer.WriteDouble(m_dRadius);
  return !writer.HasError();
}

bool QmgCircle::DeserializePRC(QmgDeserialization& reader, QmgCountedPtr<QmgCurve>* out) {
  QmgCircle* c = new QmgCircle(3);
  if (c == nullptr) return false;
  QmgCountedPtr<QmgCurve> holder(c);
  if (c->InitMap(QmgInterval(0.0, kTwoPi), kTwoPi) != 0) return false;
  // The radius follows the common content, as SerializePRC writes it.
  if (!c->ReadPRCContent(reader) || !c->ReadPRCTransformationAndParameterization(reader) ||
      !reader.ReadDouble(&c->m_dRadius))
    return false;
  if (c->Validate() != 0) {
    // The bad radius is also marked on the reader, so the stream as a whole counts as failed.
    reader.SetErrorOnce(1);
    QMG_CURVE_FAIL(200);
    return false;
  }
  *out = holder;
  return true;
}
