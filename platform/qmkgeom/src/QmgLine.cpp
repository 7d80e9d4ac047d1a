// Models a straight line as the x axis of a placement, with a map that scales the curve parameter
// t by the direction's length. The own parameter s thus measures distance: direction (3, 4, 0) has
// length 5, and t = 2 gives s = 10, the point plus (6, 8, 0). Boxes, projection and conversion
// evaluate through EvaluateDerivativesAt and work in t.
#define QMG_SOURCE_NAME "QmgLine"
#include "qmkgeom/QmgLine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "QmgCurveUtil.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgSerialization.h"

using namespace qmg_curve;

QmgLine::QmgLine(uint32_t dimension) : QmgCurve(dimension) {}

// A constructor has no status to return, so bad input clears m_bValid, which Create checks.
QmgLine::QmgLine(const QmgVector3d& point, const QmgVector3d& direction, const QmgInterval* interval,
                 uint32_t dimension)
    : QmgCurve(dimension) {
  QmgVector3d p = point;
  QmgVector3d d = direction;
  // Flattened before the length is taken, so in the plane a direction of (0, 0, 5) counts as zero
  // and is refused.
  if (m_uiDimension == 2) {
    p.m_dZ = 0.0;
    d.m_dZ = 0.0;
  }
  double length = Length(d);
  // The negated test also catches a NaN length, and isfinite one that overflowed.
  if (!IsFinite(p) || !IsFinite(d) || !(length > 1e-300) || !std::isfinite(length) ||
      (interval != nullptr && (!IsFinite(*interval) || interval->IsEmpty()))) {
    m_bValid = false;
    return;
  }
  // The x axis along the direction; y and z complete a frame (in the
  // plane: y a quarter turn from x, z its normal). A unit direction (the
  // usual one) is its own axis: dividing by a length of exactly 1 would
  // change nothing.
  QmgVector3d x = length == 1.0 ? d : d * (1.0 / length);
  QmgVector3d y, z;
  if (m_uiDimension == 2) {
    y = QmgVector3d(-x.m_dY, x.m_dX, 0.0);
    z = QmgVector3d(0, 0, 1);
  } else {
    // The helper must not be nearly parallel to x, or the cross product would almost vanish. For x
    // = (0, 0, 1) it is (1, 0, 0), giving y = (0, -1, 0) and z = (1, 0, 0).
    QmgVector3d helper = std::fabs(x.m_dZ) < 0.9 ? QmgVector3d(0, 0, 1) : QmgVector3d(1, 0, 0);
    y = helper.Cross(x);
    y.Normalize();
    z = x.Cross(y);
  }
  m_placement.m_xAxis = x;
  m_placement.m_yAxis = y;
  m_placement.m_zAxis = z;
  m_placement.m_origin = p;
  // Direction (2, 0, 0) from the origin needs no placement; the 2 lives in the map's scale.
  m_bHasPlacement = !IsIdentity(m_placement);
  QmgInterval iv = interval != nullptr ? *interval
                                       : QmgInterval(-kQmgCurveUnboundedParameter, kQmgCurveUnboundedParameter);
  // s = |d| t: the parameter counts lengths of the direction.
  if (m_map) {
    m_map->SetInterval(iv);
    m_map->SetScale(length);
    m_map->SetOffset(0.0);
  } else {
    m_bValid = false;
  }
}

QmgLine::~QmgLine() = default;

// out is cleared before the other checks, so it stays empty when they fail. Without an interval
// the line runs between the unbounded markers.
uint32_t QmgLine::Create(const QmgVector3d& point, const QmgVector3d& direction, QmgCountedPtr<QmgCurve>* out,
                         const QmgInterval* interval, uint32_t dimension) {
  if (out == nullptr) return QMG_CURVE_FAIL(200);
  *out = QmgCountedPtr<QmgCurve>();
  if (dimension != 2 && dimension != 3) return QMG_CURVE_FAIL(200);
  QmgLine* line = new QmgLine(point, direction, interval, dimension);
  if (line == nullptr) return QMG_CURVE_FAIL(200);
  if (!line->m_bValid || !line->m_map) {
    delete line;
    return QMG_CURVE_FAIL(200);
  }
  *out = QmgCountedPtr<QmgCurve>::Adopt(line);
  return 0;
}

bool QmgLine::IsKindOf(uint32_t type) const { return type == kQmgTypeLine || QmgCurve::IsKindOf(type); }
uint32_t QmgLine::GetKindOfDepth(uint32_t type) const {
  if (type == kQmgTypeLine) return 0;
  uint32_t d = QmgCurve::GetKindOfDepth(type);
  return d == kQmgNoKindDepth ? d : d + 1;
}
QmgCurve* QmgLine::Clone() const { return new QmgLine(*this); }

// Value and first derivative at t = 0 give back the point and the direction at its full length,
// not as a unit axis.
uint32_t QmgLine::GetLineDefinition(QmgVector3d* point, QmgVector3d* direction) const {
  if (point == nullptr || direction == nullptr) return QMG_CURVE_FAIL(200);
  QmgVector3d d[2];
  uint32_t status = EvaluateDerivativesAt(0.0, 1, 0.0, true, d);
  if (status != 0) return status;
  *point = d[0];
  *direction = d[1];
  return 0;
}

// In the local frame s runs along x, so the slope is constant and higher derivatives are zero.
uint32_t QmgLine::EvaluateOwn(double s, uint32_t order, QmgVector3d* out, bool) const {
  out[0] = QmgVector3d(s, 0.0, 0.0);
  if (order >= 1) out[1] = QmgVector3d(1.0, 0.0, 0.0);
  for (uint32_t k = 2; k <= order; ++k) out[k] = QmgVector3d();
  return 0;
}

QmgInterval QmgLine::GetOwnRange() const {
  return QmgInterval(-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());
}

// Both ends are enough, as no coordinate turns back along a line. A null or empty interval falls
// back to the line's own.
uint32_t QmgLine::ComputeBox(const QmgInterval* interval, QmgBox* box) const {
  if (box == nullptr) return QMG_CURVE_FAIL(200);
  QmgInterval iv = interval != nullptr && !interval->IsEmpty() ? *interval : GetInterval();
  if (iv.IsEmpty() || !IsFinite(iv)) return QMG_CURVE_FAIL(200);
  box->SetEmpty();
  QmgVector3d a, b;
  uint32_t status = EvaluateDerivativesAt(iv.m_dMin, 0, 0.0, true, &a);
  if (status == 0) status = EvaluateDerivativesAt(iv.m_dMax, 0, 0.0, true, &b);
  if (status != 0) return status;
  box->Extend(a);
  box->Extend(b);
  return 0;
}

uint32_t QmgLine::ProjectPoint(const QmgInterval* interval, const QmgVector3d& point, bool, const double* bound,
                               const double*, int allowOutside, QmgArray<QmgCurvePointResult>* results, int) const {
  if (results == nullptr || !IsFinite(point)) return QMG_CURVE_FAIL(200);
  results->m_uiCount = 0;
  QmgInterval iv = interval != nullptr && !interval->IsEmpty() ? *interval : GetInterval();
  if (iv.IsEmpty() || !IsFinite(iv)) return QMG_CURVE_FAIL(200);
  QmgVector3d d[2];
  uint32_t status = EvaluateDerivativesAt(0.0, 1, 0.0, true, d);
  if (status != 0) return status;
  // Dividing by the squared length yields t rather than a distance: direction (2, 0, 0) from the
  // origin and point (5, 3, 0) give 10 / 4 = 2.5. Clamped to an interval of 0 to 2, t becomes 2.
  double t = (point - d[0]).Dot(d[1]) / d[1].SquaredLength();
  if (allowOutside == 0) {
    // Ends at the unbounded marker do not hold the foot.
    if (!IsUnboundedParameter(iv.m_dMin)) t = std::max(t, iv.m_dMin);
    if (!IsUnboundedParameter(iv.m_dMax)) t = std::min(t, iv.m_dMax);
  }
  QmgVector3d foot = d[0] + d[1] * t;
  QmgCurvePointResult r;
  r.m_dValue = Distance(foot, point);
  r.m_dParameter = t;
  r.m_vectors[0] = foot;
  // Too distant a foot is no error: the call succeeds with an empty result list.
  if (bound != nullptr && r.m_dValue > *bound) return 0;
  results->Append(r);
  return 0;
}

uint32_t QmgLine::ConvertToBSpline(const QmgInterval* interval, const QmgApproximation*,
                                   QmgCountedPtr<QmgBSplineCurve>* out) const {
  if (out == nullptr) return QMG_CURVE_FAIL(200);
  *out = QmgCountedPtr<QmgBSplineCurve>();
  QmgInterval iv = interval != nullptr && !interval->IsEmpty() ? *interval : GetInterval();
  if (iv.IsEmpty() || !IsFinite(iv) || !(iv.m_dMin < iv.m_dMax)) return QMG_CURVE_FAIL(200);
  QmgVector3d p[2];
  uint32_t status = EvaluateDerivativesAt(iv.m_dMin, 0, 0.0, true, &p[0]);
  if (status == 0) status = EvaluateDerivativesAt(iv.m_dMax, 0, 0.0, true, &p[1]);
  if (status != 0) return status;
  // Degree 1 with 2 points needs 2 + 1 + 1 = 4 knots. For 0 to 2 they are 0, 0, 2, 2, so the
  // spline keeps the line's parameter.
  const double knots[4] = {iv.m_dMin, iv.m_dMin, iv.m_dMax, iv.m_dMax};
  return QmgBSplineCurve::CreateWithFullKnots(p, 2, nullptr, knots, 4, 1, m_uiDimension, out);
}

// No fields follow the header: the line is described by placement and map, and DeserializePRC
// likewise uses just the shared reading calls.
bool QmgLine::SerializePRC(QmgSerialization& writer) const {
  if (!WritePRCHeader(writer)) return false;
  return !writer.HasError();
}

// out is written only after both reads succeed.
bool QmgLine::DeserializePRC(QmgDeserialization& reader, QmgCountedPtr<QmgCurve>* out) {
  QmgLine* line = new QmgLine(3);
  if (line == nullptr || !line->m_map) {
    delete line;
    return false;
  }
  QmgCountedPtr<QmgCurve> holder(line);
  if (!line->ReadPRCContent(reader) || !line->ReadPRCTransformationAndParameterization(reader)) return false;
  *out = holder;
  return true;
}
