// Implements a curve of straight pieces through a list of vertices, where vertex i sits at own
// parameter i. EvaluateOwn, GetOwnRange and GetOwnBreaks work in that own parameter, while
// GetPointsInInterval and ConvertToBSpline take the curve's outer parameter t and reach the
// vertices through FromOwn. Create and DeserializePRC are the ways in, and both run Validate
// before handing out the curve, so the others can count on at least two finite vertices.
#define QMG_SOURCE_NAME "QmgPolyline"
#include "qmkgeom/QmgPolyline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "QmgCurveUtil.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

using namespace qmg_curve;

QmgPolyline::~QmgPolyline() = default;

uint32_t QmgPolyline::Create(const QmgVector3d* points, uint32_t count, uint32_t dimension,
                             QmgCountedPtr<QmgCurve>* out) {
  if (out == nullptr) return QMG_CURVE_FAIL(200);
  *out = QmgCountedPtr<QmgCurve>();
  if (points == nullptr || count < 2 || (dimension != 2 && dimension != 3)) return QMG_CURVE_FAIL(200);
  QmgPolyline* c = new QmgPolyline(dimension);
  if (c == nullptr || !c->m_map) {
    delete c;
    return QMG_CURVE_FAIL(200);
  }
  // From here the holder owns the curve and frees it on an early return; before this point it has
  // to be deleted by hand.
  QmgCountedPtr<QmgCurve> holder(c);
  if (!c->m_points.SetSize(count)) return QMG_CURVE_FAIL(200);
  for (uint32_t i = 0; i < count; ++i) {
    QmgVector3d p = points[i];
    // A flat curve drops z here, in line with SerializePRC, which writes no z for dimension 2.
    if (dimension == 2) p.m_dZ = 0.0;
    c->m_points[i] = p;
  }
  if (c->Validate() != 0) return QMG_CURVE_FAIL(200);
  // Each piece spans one unit of the parameter, so 5 points give the interval from 0 to 4.
  c->m_map->SetInterval(QmgInterval(0.0, static_cast<double>(count - 1)));
  *out = holder;
  return 0;
}

bool QmgPolyline::IsKindOf(uint32_t type) const { return type == kQmgTypePolyline || QmgCurve::IsKindOf(type); }
uint32_t QmgPolyline::GetKindOfDepth(uint32_t type) const {
  if (type == kQmgTypePolyline) return 0;
  uint32_t d = QmgCurve::GetKindOfDepth(type);
  // The marker for no relation is passed on unchanged, as adding 1 would turn it into something
  // else.
  return d == kQmgNoKindDepth ? d : d + 1;
}
QmgCurve* QmgPolyline::Clone() const { return new QmgPolyline(*this); }

uint32_t QmgPolyline::Validate() const {
  if (m_points.Count() < 2) return 200;
  for (uint32_t i = 0; i < m_points.Count(); ++i)
    if (!IsFinite(m_points[i])) return 200;
  return 0;
}

uint32_t QmgPolyline::GetDefinition(QmgArray<QmgVector3d>* points) const {
  if (points == nullptr || !points->SetSize(m_points.Count())) return QMG_CURVE_FAIL(200);
  // The vertices go out through PlacePoint, unlike in SerializePRC, which writes them as stored.
  for (uint32_t i = 0; i < m_points.Count(); ++i) (*points)[i] = PlacePoint(m_points[i]);
  return 0;
}

// Gives the corner points of the part of the curve within the interval. If vertex i is at t = i,
// the interval from 0.5 to 2.5 yields the points at 0.5, 1, 2 and 2.5. A null or empty interval
// stands for the whole curve.
uint32_t QmgPolyline::GetPointsInInterval(const QmgInterval* interval, QmgArray<QmgVector3d>* points) const {
  if (points == nullptr) return QMG_CURVE_FAIL(200);
  points->m_uiCount = 0;
  QmgInterval iv = interval != nullptr && !interval->IsEmpty() ? *interval : GetInterval();
  if (iv.IsEmpty() || !IsFinite(iv)) return QMG_CURVE_FAIL(200);
  QmgVector3d p;
  uint32_t status = EvaluatePoint(iv.m_dMin, &p, 0.0);
  if (status != 0) return status;
  points->Append(p);
  // Vertices strictly inside, in the order of t.
  QmgArray<double> ts;
  for (uint32_t i = 0; i < m_points.Count(); ++i) {
    double t = FromOwn(static_cast<double>(i));
    // Strict bounds keep a vertex at an end from appearing twice, since both ends are evaluated on
    // their own.
    if (t > iv.m_dMin && t < iv.m_dMax) ts.Append(t);
  }
  // FromOwn can run backwards when the parameterization is reversed, so index order is not always
  // the order of t.
  std::sort(ts.Data(), ts.Data() + ts.Count());
  for (uint32_t i = 0; i < ts.Count(); ++i) {
    if (EvaluatePoint(ts[i], &p, 0.0) == 0) points->Append(p);
  }
  if (iv.m_dMax > iv.m_dMin) {
    status = EvaluatePoint(iv.m_dMax, &p, 0.0);
    if (status != 0) return status;
    points->Append(p);
  }
  return 0;
}

uint32_t QmgPolyline::EvaluateOwn(double s, uint32_t order, QmgVector3d* out, bool fromAbove) const {
  const uint32_t n = m_points.Count();
  double fl = std::floor(s);
  int64_t i = static_cast<int64_t>(fl);
  // At a vertex the two pieces have different derivatives, and fromAbove picks one: s = 2 uses the
  // piece from vertex 2 when set, and otherwise the piece from vertex 1 with u = 1.
  if (!fromAbove && fl == s) --i;  // the piece below a vertex
  if (i < 0) i = 0;
  // Clamping the index but not u makes the end pieces run on in a straight line. With 4 vertices,
  // s = 3 takes piece 2 with u = 1, which is the last vertex.
  if (i > static_cast<int64_t>(n) - 2) i = static_cast<int64_t>(n) - 2;
  const QmgVector3d& a = m_points[static_cast<uint32_t>(i)];
  const QmgVector3d& b = m_points[static_cast<uint32_t>(i) + 1];
  double u = s - static_cast<double>(i);
  out[0] = a + (b - a) * u;
  // Pieces are one unit long in s, so the difference of the vertices is the derivative as it
  // stands; higher orders are zero.
  if (order >= 1) out[1] = b - a;
  for (uint32_t k = 2; k <= order; ++k) out[k] = QmgVector3d();
  return 0;
}

QmgInterval QmgPolyline::GetOwnRange() const {
  return QmgInterval(0.0, m_points.Count() > 1 ? static_cast<double>(m_points.Count() - 1) : 0.0);
}

void QmgPolyline::GetOwnBreaks(QmgArray<double>* breaks) const {
  breaks->m_uiCount = 0;
  // Written as i + 1 < count because count - 1 would wrap around for an empty list.
  for (uint32_t i = 1; i + 1 < m_points.Count(); ++i) breaks->Append(static_cast<double>(i));
}

// The result is exact, so the approximation settings are not used.
uint32_t QmgPolyline::ConvertToBSpline(const QmgInterval* interval, const QmgApproximation*,
                                       QmgCountedPtr<QmgBSplineCurve>* out) const {
  if (out == nullptr) return QMG_CURVE_FAIL(200);
  *out = QmgCountedPtr<QmgBSplineCurve>();
  QmgInterval iv = interval != nullptr && !interval->IsEmpty() ? *interval : GetInterval();
  if (iv.IsEmpty() || !IsFinite(iv) || !(iv.m_dMin < iv.m_dMax)) return QMG_CURVE_FAIL(200);
  // Degree 1 through the points at the vertices inside, knots at their t.
  QmgArray<double> ts;
  ts.Append(iv.m_dMin);
  QmgArray<double> inner;
  for (uint32_t i = 0; i < m_points.Count(); ++i) {
    double t = FromOwn(static_cast<double>(i));
    if (t > iv.m_dMin && t < iv.m_dMax) inner.Append(t);
  }
  std::sort(inner.Data(), inner.Data() + inner.Count());
  for (uint32_t i = 0; i < inner.Count(); ++i) ts.Append(inner[i]);
  ts.Append(iv.m_dMax);
  QmgArray<QmgVector3d> pts;
  QmgArray<double> knots;
  // Degree 1 needs two more knots than points, which is met by doubling the first and last.
  // Parameters 0.5, 1, 2, 2.5 give the knots 0.5, 0.5, 1, 2, 2.5, 2.5.
  if (!pts.SetSize(ts.Count()) || !knots.SetSize(ts.Count() + 2)) return QMG_CURVE_FAIL(200);
  for (uint32_t i = 0; i < ts.Count(); ++i) {
    uint32_t status = EvaluateDerivativesAt(ts[i], 0, 0.0, true, &pts[i], true);
    if (status != 0) return status;
    knots[i + 1] = ts[i];
  }
  knots[0] = ts[0];
  knots[ts.Count() + 1] = ts[ts.Count() - 1];
  return QmgBSplineCurve::CreateWithFullKnots(pts.Data(), pts.Count(), nullptr, knots.Data(), knots.Count(), 1,
                                              m_uiDimension, out);
}

bool QmgPolyline::SerializePRC(QmgSerialization& writer) const {
  if (!WritePRCHeader(writer)) return false;
  writer.WriteUnsignedInteger(m_points.Count());
  for (uint32_t i = 0; i < m_points.Count(); ++i) {
    writer.WriteDouble(m_points[i].m_dX);
    writer.WriteDouble(m_points[i].m_dY);
    // The reader decides on z by the same dimension test, so the two have to change together.
    if (m_uiDimension == 3) writer.WriteDouble(m_points[i].m_dZ);
  }
  return !writer.HasError();
}

bool QmgPolyline::DeserializePRC(QmgDeserialization& reader, QmgCountedPtr<QmgCurve>* out) {
  QmgPolyline* c = new QmgPolyline(3);
  if (c == nullptr || !c->m_map) {
    delete c;
    return false;
  }
  QmgCountedPtr<QmgCurve> holder(c);
  uint32_t n = 0;
  if (!c->ReadPRCContent(reader) || !c->ReadPRCTransformationAndParameterization(reader) ||
      !reader.ReadUnsignedInteger(&n))
    return false;
  // A count outside the range marks the reader as failed before a single vertex is read.
  if (n < 2 || n > 50000000u) {
    reader.SetErrorOnce(1);
    QMG_CURVE_FAIL(200);
    return false;
  }
  // Grow while reading so that a hostile count cannot reserve memory the
  // data does not hold.
  for (uint32_t i = 0; i < n; ++i) {
    QmgVector3d p;
    if (!reader.ReadDouble(&p.m_dX) || !reader.ReadDouble(&p.m_dY)) return false;
    if (c->m_uiDimension == 3 && !reader.ReadDouble(&p.m_dZ)) return false;
    // Append reports failure by this index, and the holder then frees the partly filled curve; out
    // is set only at the very end.
    if (c->m_points.Append(p) == 0xFFFFFFFFu) return false;
  }
  if (c->Validate() != 0) {
    reader.SetErrorOnce(1);
    QMG_CURVE_FAIL(200);
    return false;
  }
  *out = holder;
  return true;
}
