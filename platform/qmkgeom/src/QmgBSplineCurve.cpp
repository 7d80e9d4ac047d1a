// Stores a B-spline curve as two flat arrays, the full knot vector and the coefficients, and lets
// callers build, read, evaluate, cut, reverse, transform and serialize it. Rational coefficients
// are homogeneous: the coordinates are already multiplied by the weight, which follows them, so
// code that needs real positions divides by it first. The creation functions and the PRC reader
// both end in SetFromHomogeneous, which validates the data and resets the parameter map. Methods
// that change the knots must call ResetMap afterwards, because the map keeps its own copy of the
// range.
#define QMG_SOURCE_NAME "QmgBSplineCurve"
#include "qmkgeom/QmgBSplineCurve.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "QmgCurveUtil.h"
#include "qmkgeom/QmgBSplineBasis.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

using namespace qmg_curve;

QmgBSplineCurve::QmgBSplineCurve(uint32_t dimension) : QmgCurve(dimension) {}
QmgBSplineCurve::QmgBSplineCurve(const QmgBSplineCurve& other)
    : QmgCurve(other),
      m_uiDegree(other.m_uiDegree),
      m_bRational(other.m_bRational),
      m_knots(other.m_knots),
      m_points(other.m_points),
      m_uiKnotType(other.m_uiKnotType),
      m_uiCurveForm(other.m_uiCurveForm) {}
QmgBSplineCurve::~QmgBSplineCurve() = default;

bool QmgBSplineCurve::IsKindOf(uint32_t type) const {
  return type == kQmgTypeBSplineCurve || QmgCurve::IsKindOf(type);
}
// Counts the steps from this class up to the given type. The "not found" value is passed on as it
// is, since adding 1 would turn it into something callers no longer recognise.
uint32_t QmgBSplineCurve::GetKindOfDepth(uint32_t type) const {
  if (type == kQmgTypeBSplineCurve) return 0;
  uint32_t d = QmgCurve::GetKindOfDepth(type);
  return d == kQmgNoKindDepth ? d : d + 1;
}
QmgCurve* QmgBSplineCurve::Clone() const { return new QmgBSplineCurve(*this); }

// Ties the parameter map to the present knot range with scale 1 and offset 0. A scale or offset
// set earlier is lost, so parameters seen from outside equal the knot values again.
void QmgBSplineCurve::ResetMap() {
  if (m_map) {
    m_map->SetInterval(GetOwnRange());
    m_map->SetScale(1.0);
    m_map->SetOffset(0.0);
  }
}

// The order of the checks matters: the stride test makes n a whole number before the knots are
// compared with it. Positive weights are a rule the rest of the class leans on, since it divides
// by them without testing.
uint32_t QmgBSplineCurve::Validate() const {
  const uint32_t stride = Stride();
  if (m_points.Count() % stride != 0) return 200;
  const uint32_t n = m_points.Count() / stride;
  if (QmgBSplineBasis::ValidateKnots(m_uiDegree, m_knots.Data(), m_knots.Count(), n) != 0) return 200;
  for (uint32_t i = 0; i < m_points.Count(); ++i)
    if (!std::isfinite(m_points[i])) return 200;
  if (m_bRational)
    for (uint32_t i = 0; i < n; ++i)
      if (!(m_points[i * stride + m_uiDimension] > 0.0)) return 200;
  return 0;
}

// Members are overwritten before they are validated, so after a failure the curve holds the
// refused data. The callers in this file then drop the curve.
uint32_t QmgBSplineCurve::SetFromHomogeneous(uint32_t degree, uint32_t dimension, bool rational,
                                             const QmgArray<double>& knots, const QmgArray<double>& coefficients) {
  m_uiDegree = degree;
  // A dimension other than 2 is taken as 3.
  m_uiDimension = dimension == 2 ? 2 : 3;
  m_bRational = rational;
  m_knots = knots;
  m_points = coefficients;
  // Array assignment gives no status here, so a copy that came up short shows only in its count.
  if (m_knots.Count() != knots.Count() || m_points.Count() != coefficients.Count()) return QMG_CURVE_FAIL(200);
  if (Validate() != 0) return QMG_CURVE_FAIL(200);
  ResetMap();
  return 0;
}

// Takes ordinary points, not homogeneous ones, and the full knot vector with repeats. Null weights
// give a non-rational curve with no weight column. The result is set only on success; before that
// it is cleared, so a failed call leaves it null.
uint32_t QmgBSplineCurve::CreateWithFullKnots(const QmgVector3d* points, uint32_t count, const double* weights,
                                              const double* knots, uint32_t knotCount, uint32_t degree,
                                              uint32_t dimension, QmgCountedPtr<QmgBSplineCurve>* out) {
  if (out == nullptr) return QMG_CURVE_FAIL(200);
  *out = QmgCountedPtr<QmgBSplineCurve>();
  if (points == nullptr || knots == nullptr || (dimension != 2 && dimension != 3)) return QMG_CURVE_FAIL(200);
  if (degree < 1 || degree > kQmgBSplineMaxDegree) return QMG_CURVE_FAIL(200);
  if (QmgBSplineBasis::ValidateKnots(degree, knots, knotCount, count) != 0) return QMG_CURVE_FAIL(200);
  const bool rational = weights != nullptr;
  const uint32_t stride = dimension + (rational ? 1u : 0u);
  QmgArray<double> k;
  QmgArray<double> c;
  if (!k.SetSize(knotCount) || !c.SetSize(count * stride)) return QMG_CURVE_FAIL(200);
  std::memcpy(k.Data(), knots, sizeof(double) * knotCount);
  for (uint32_t i = 0; i < count; ++i) {
    double w = rational ? weights[i] : 1.0;
    // Written as a negated comparison so that a NaN weight is refused along with zero and negative
    // ones.
    if (!(w > 0.0) || !std::isfinite(w) || !IsFinite(points[i])) return QMG_CURVE_FAIL(200);
    double* dst = c.Data() + i * stride;
    // The 2D point (2, 4) with weight 0.5 is stored as 1, 2, 0.5.
    dst[0] = points[i].m_dX * w;
    dst[1] = points[i].m_dY * w;
    if (dimension == 3) dst[2] = points[i].m_dZ * w;
    if (rational) dst[dimension] = w;
  }
  QmgBSplineCurve* curve = new QmgBSplineCurve(dimension);
  if (curve == nullptr || !curve->m_map) {
    delete curve;
    return QMG_CURVE_FAIL(200);
  }
  // From here the holder owns the curve, so the early return below releases it.
  QmgCountedPtr<QmgBSplineCurve> holder(curve);
  uint32_t status = curve->SetFromHomogeneous(degree, dimension, rational, k, c);
  if (status != 0) return status;
  *out = holder;
  return 0;
}

// Expands the knots and hands over to CreateWithFullKnots, which does the remaining checks.
// Distinct knots 0 and 1 with multiplicities 4 and 4 become 0,0,0,0,1,1,1,1, which suits a cubic
// of 4 points. The unnamed int is ignored.
uint32_t QmgBSplineCurve::Create(const QmgVector3d* points, uint32_t count, const double* weights,
                                 const double* distinctKnots, const uint32_t* multiplicities, uint32_t knotCount,
                                 uint32_t degree, uint32_t dimension, int, QmgCountedPtr<QmgBSplineCurve>* out) {
  if (out == nullptr) return QMG_CURVE_FAIL(200);
  *out = QmgCountedPtr<QmgBSplineCurve>();
  if (distinctKnots == nullptr || multiplicities == nullptr) return QMG_CURVE_FAIL(200);
  QmgArray<double> full;
  if (!QmgBSplineBasis::ExpandKnots(distinctKnots, multiplicities, knotCount, &full)) return QMG_CURVE_FAIL(200);
  return CreateWithFullKnots(points, count, weights, full.Data(), full.Count(), degree, dimension, out);
}

// Null outputs are skipped. A failure part way leaves the outputs filled before it as they are.
uint32_t QmgBSplineCurve::GetDefinition(QmgArray<QmgVector3d>* points, QmgArray<double>* weights,
                                        QmgArray<double>* knots, QmgArray<uint32_t>* multiplicities,
                                        uint32_t* degree, uint32_t* dimension, bool* rational) const {
  if (points != nullptr && GetControlPoints(points) != 0) return QMG_CURVE_FAIL(200);
  if (weights != nullptr && GetWeights(weights) != 0) return QMG_CURVE_FAIL(200);
  if (knots != nullptr || multiplicities != nullptr) {
    // Compressed into locals because values and multiplicities come out together, while the caller
    // may want just one of them.
    QmgArray<double> d;
    QmgArray<uint32_t> m;
    if (!QmgBSplineBasis::CompressKnots(m_knots.Data(), m_knots.Count(), &d, &m)) return QMG_CURVE_FAIL(200);
    if (knots != nullptr) *knots = d;
    if (multiplicities != nullptr) *multiplicities = m;
  }
  if (degree != nullptr) *degree = m_uiDegree;
  if (dimension != nullptr) *dimension = m_uiDimension;
  if (rational != nullptr) *rational = m_bRational;
  return 0;
}

// Undoes the weighting, so the stored 1, 2, 0.5 comes back as (2, 4). In 2D the z is 0.
uint32_t QmgBSplineCurve::GetControlPoints(QmgArray<QmgVector3d>* points) const {
  if (points == nullptr) return QMG_CURVE_FAIL(200);
  const uint32_t stride = Stride();
  const uint32_t n = GetControlPointCount();
  if (!points->SetSize(n)) return QMG_CURVE_FAIL(200);
  for (uint32_t i = 0; i < n; ++i) {
    const double* c = m_points.Data() + i * stride;
    double w = m_bRational ? c[m_uiDimension] : 1.0;
    (*points)[i] = QmgVector3d(c[0] / w, c[1] / w, m_uiDimension == 3 ? c[2] / w : 0.0);
  }
  return 0;
}

// A non-rational curve succeeds with an empty array, not with a list of ones.
uint32_t QmgBSplineCurve::GetWeights(QmgArray<double>* weights) const {
  if (weights == nullptr) return QMG_CURVE_FAIL(200);
  weights->m_uiCount = 0;
  if (!m_bRational) return 0;
  const uint32_t n = GetControlPointCount();
  if (!weights->SetSize(n)) return QMG_CURVE_FAIL(200);
  for (uint32_t i = 0; i < n; ++i) (*weights)[i] = m_points[i * Stride() + m_uiDimension];
  return 0;
}

uint32_t QmgBSplineCurve::GetKnotValues(QmgArray<double>* knots) const {
  if (knots == nullptr) return QMG_CURVE_FAIL(200);
  QmgArray<uint32_t> m;
  if (!QmgBSplineBasis::CompressKnots(m_knots.Data(), m_knots.Count(), knots, &m)) return QMG_CURVE_FAIL(200);
  return 0;
}

// The curve is defined from knot[degree] to knot[n], not over the whole knot vector. A cubic of 5
// points with knots 0,0,0,0,0.5,1,1,1,1 gives knot[3] = 0 and knot[5] = 1. Counts that do not fit
// together give a default interval instead of reading past the array.
QmgInterval QmgBSplineCurve::GetOwnRange() const {
  const uint32_t n = GetControlPointCount();
  if (n <= m_uiDegree || m_knots.Count() != n + m_uiDegree + 1) return QmgInterval();
  return QmgInterval(m_knots[m_uiDegree], m_knots[n]);
}

// Lists the distinct knots strictly inside the range; the ends are left out. Knots are in order,
// so comparing with the last one appended is enough to drop repeats: 0,0,0,0,0.5,0.5,1,1,1,1 gives
// just 0.5.
void QmgBSplineCurve::GetOwnBreaks(QmgArray<double>* breaks) const {
  breaks->m_uiCount = 0;
  QmgInterval r = GetOwnRange();
  for (uint32_t i = 0; i < m_knots.Count(); ++i) {
    double k = m_knots[i];
    if (k > r.m_dMin && k < r.m_dMax && (breaks->Count() == 0 || (*breaks)[breaks->Count() - 1] != k))
      breaks->Append(k);
  }
}

// Writes the point and its derivatives up to the order, so out needs order + 1 entries. The order
// must not exceed kQmgCurveMaxDerivativeOrder, which sizes the local buffers.
uint32_t QmgBSplineCurve::EvaluateOwn(double s, uint32_t order, QmgVector3d* out, bool fromAbove) const {
  const uint32_t stride = Stride();
  const uint32_t n = GetControlPointCount();
  double h[(kQmgCurveMaxDerivativeOrder + 1) * 4];
  QmgBSplineBasis::Evaluate(m_uiDegree, m_knots.Data(), n, m_points.Data(), stride, s, order, fromAbove, h);
  double r[(kQmgCurveMaxDerivativeOrder + 1) * 3];
  const double* src = h;
  if (m_bRational) {
    if (!QmgBSplineBasis::RationalDerivatives(h, m_uiDimension, order, r)) return QMG_CURVE_FAIL(200);
    src = r;
  }
  const uint32_t d = m_uiDimension;
  // The quotient step leaves the weight out, so its rows are d wide, while h has rows of the full
  // stride. For a non-rational curve the two are equal.
  const uint32_t step = m_bRational ? d : stride;
  for (uint32_t k = 0; k <= order; ++k)
    out[k] = QmgVector3d(src[k * step], src[k * step + 1], d == 3 ? src[k * step + 2] : 0.0);
  return 0;
}

// Cuts the curve down to the interval, given in knot parameters; it cannot extend it.
uint32_t QmgBSplineCurve::SetInterval(const QmgInterval& interval) {
  if (!IsFinite(interval) || interval.IsEmpty()) return QMG_CURVE_FAIL(200);
  QmgInterval r = GetOwnRange();
  // Lets ends that overshoot by rounding pass and then be clamped. Over [0, 1] the slack is 2e-9,
  // so a start of -1e-9 is taken as 0.
  double slack = 1e-9 * (r.Length() + 1.0);
  if (interval.m_dMin < r.m_dMin - slack || interval.m_dMax > r.m_dMax + slack) return QMG_CURVE_FAIL(200);
  double a = std::max(interval.m_dMin, r.m_dMin);
  double b = std::min(interval.m_dMax, r.m_dMax);
  // The whole range was asked for: the curve and its map stay untouched.
  if (a == r.m_dMin && b == r.m_dMax) return 0;
  // Clamping can close an interval that lies wholly within the slack beyond an end.
  if (!(a < b)) return QMG_CURVE_FAIL(200);
  // The cut runs on copies, so that a failure leaves the curve as it was.
  QmgArray<double> k = m_knots;
  QmgArray<double> c = m_points;
  if (!QmgBSplineBasis::Restrict(m_uiDegree, &k, &c, Stride(), a, b)) return QMG_CURVE_FAIL(200);
  m_knots = k;
  m_points = c;
  ResetMap();
  return 0;
}

// Changes only the parametrization; the control points and the shape stay. Moving [0, 1] to [10,
// 20] takes a knot at 0.5 to 15.
uint32_t QmgBSplineCurve::SetParameterRange(const QmgInterval& range) {
  if (!IsFinite(range) || !(range.m_dMin < range.m_dMax)) return QMG_CURVE_FAIL(200);
  QmgInterval r = GetOwnRange();
  if (!(r.m_dMin < r.m_dMax)) return QMG_CURVE_FAIL(200);
  // Affine map of every knot; the ends of the range exactly.
  const double k = (range.m_dMax - range.m_dMin) / (r.m_dMax - r.m_dMin);
  const uint32_t n = GetControlPointCount();
  for (uint32_t i = 0; i < m_knots.Count(); ++i) {
    double v = range.m_dMin + (m_knots[i] - r.m_dMin) * k;
    if (m_knots[i] == r.m_dMin) v = range.m_dMin;
    if (m_knots[i] == r.m_dMax) v = range.m_dMax;
    m_knots[i] = v;
  }
  // Rounding must not break the order around the ends.
  for (uint32_t i = m_uiDegree; i-- > 0;) m_knots[i] = std::min(m_knots[i], m_knots[i + 1]);
  for (uint32_t i = n + 1; i < m_knots.Count(); ++i) m_knots[i] = std::max(m_knots[i], m_knots[i - 1]);
  ResetMap();
  return 0;
}

// Mirrors the knots within the same range and turns the control points round. Knots 0,0,0.3,1,1
// become 0,0,0.7,1,1. New values go to copies because the originals are still read from the
// opposite end.
uint32_t QmgBSplineCurve::Reverse() {
  QmgInterval r = GetOwnRange();
  const uint32_t m = m_knots.Count();
  QmgArray<double> k = m_knots;
  for (uint32_t i = 0; i < m; ++i) k[i] = r.m_dMin + r.m_dMax - m_knots[m - 1 - i];
  const uint32_t stride = Stride();
  const uint32_t n = GetControlPointCount();
  QmgArray<double> c = m_points;
  // Whole strides are moved, so a weight travels with its point.
  for (uint32_t i = 0; i < n; ++i)
    std::memcpy(c.Data() + i * stride, m_points.Data() + (n - 1 - i) * stride, sizeof(double) * stride);
  m_knots = k;
  m_points = c;
  ResetMap();
  return 0;
}

// Refuses every placement: this curve carries none. Transform moves it by rewriting the control
// points.
uint32_t QmgBSplineCurve::SetPlacement(const QmgAxis2Placement&) { return QMG_CURVE_FAIL(200); }

uint32_t QmgBSplineCurve::Transform(const QmgAxis2Placement& placement, const QmgVector3d* scale) {
  Affine t = ToAffine(placement, scale);
  // Keeps a 2D curve in its plane: the parts that would lift it out are dropped, and the third
  // axis is set to z before the map is tested for use.
  if (m_uiDimension == 2) {
    t.o.m_dZ = 0.0;
    t.c[0].m_dZ = 0.0;
    t.c[1].m_dZ = 0.0;
    t.c[2] = QmgVector3d(0, 0, 1);
  }
  if (!IsUsable(t)) return QMG_CURVE_FAIL(200);
  const uint32_t stride = Stride();
  const uint32_t n = GetControlPointCount();
  const uint32_t d = m_uiDimension;
  // The map applies to real positions, so the weight is divided out and multiplied back; otherwise
  // the translation would not be scaled by it. Stored 1, 2, 0.5 moved by 3 in x goes through (2,
  // 4) and (5, 4) to 2.5, 2, 0.5. Knots and weights do not change, so the map needs no reset.
  for (uint32_t i = 0; i < n; ++i) {
    double* c = m_points.Data() + i * stride;
    double w = m_bRational ? c[d] : 1.0;
    QmgVector3d p(c[0] / w, c[1] / w, d == 3 ? c[2] / w : 0.0);
    QmgVector3d q = t.Apply(p);
    c[0] = q.m_dX * w;
    c[1] = q.m_dY * w;
    if (d == 3) c[2] = q.m_dZ * w;
  }
  return 0;
}

// Uses the box of the control points, which holds the curve because the weights are positive, but
// may be larger than the curve needs. For part of the curve a copy is cut first, so that control
// points belonging to the rest do not count. A null or empty interval means the whole curve.
uint32_t QmgBSplineCurve::ComputeBox(const QmgInterval* interval, QmgBox* box) const {
  if (box == nullptr) return QMG_CURVE_FAIL(200);
  box->SetEmpty();
  QmgInterval r = GetOwnRange();
  const QmgBSplineCurve* source = this;
  QmgCountedPtr<QmgBSplineCurve> piece;
  if (interval != nullptr && !interval->IsEmpty() &&
      (interval->m_dMin > r.m_dMin || interval->m_dMax < r.m_dMax)) {
    if (!IsFinite(*interval)) return QMG_CURVE_FAIL(200);
    QmgInterval clip(std::max(interval->m_dMin, r.m_dMin), std::min(interval->m_dMax, r.m_dMax));
    // No length is left, as for the interval [1, 2] on a curve over [0, 1], which clips to [1, 1].
    // SetInterval would refuse that, so one evaluated point makes the box.
    if (clip.m_dMin >= clip.m_dMax) {
      QmgVector3d p;
      uint32_t status = EvaluatePoint(clip.m_dMin, &p);
      if (status != 0) return status;
      box->Extend(p);
      return 0;
    }
    QmgBSplineCurve* copy = new QmgBSplineCurve(*this);
    if (copy == nullptr) return QMG_CURVE_FAIL(200);
    // The counted pointer keeps the copy alive while source points at it, and frees it on the
    // early return.
    piece = copy;
    uint32_t status = copy->SetInterval(clip);
    if (status != 0) return status;
    source = copy;
  }
  QmgArray<QmgVector3d> points;
  if (source->GetControlPoints(&points) != 0) return QMG_CURVE_FAIL(200);
  for (uint32_t i = 0; i < points.Count(); ++i) box->Extend(points[i]);
  return 0;
}

// The curve is already a B-spline, so the result is an exact copy, cut if an interval is given.
// The only setting read is m_bNoRational: a rational curve is then refused with its own status,
// not approximated.
uint32_t QmgBSplineCurve::ConvertToBSpline(const QmgInterval* interval, const QmgApproximation* settings,
                                           QmgCountedPtr<QmgBSplineCurve>* out) const {
  if (out == nullptr) return QMG_CURVE_FAIL(200);
  *out = QmgCountedPtr<QmgBSplineCurve>();
  if (settings != nullptr && settings->m_bNoRational && m_bRational) return QMG_CURVE_FAIL(kQmgCurveNotAvailable);
  QmgBSplineCurve* copy = new QmgBSplineCurve(*this);
  if (copy == nullptr) return QMG_CURVE_FAIL(200);
  QmgCountedPtr<QmgBSplineCurve> holder(copy);
  if (interval != nullptr && !interval->IsEmpty()) {
    uint32_t status = copy->SetInterval(*interval);
    if (status != 0) return status;
  }
  *out = holder;
  return 0;
}

// --- PRC: the NURBS curve (13) -----------------------------------------------------

bool QmgBSplineCurve::SerializePRC(QmgSerialization& writer) const {
  // The type tag. DeserializePRC does not read it, so its caller must have taken it from the
  // stream already.
  writer.WriteUnsignedInteger(13);
  if (!WritePRCContent(writer)) return false;
  const uint32_t n = GetControlPointCount();
  writer.WriteBit(m_bRational);
  writer.WriteUnsignedInteger(m_uiDegree);
  // Counts are stored as last indices: a cubic of 5 points and 9 knots writes 4 and 8.
  writer.WriteUnsignedInteger(n - 1);
  writer.WriteUnsignedInteger(m_knots.Count() - 1);
  // Coefficients go out as stored, weights multiplied in, and the reader takes them back without
  // conversion. The order of the fields must match DeserializePRC.
  for (uint32_t i = 0; i < m_points.Count(); ++i) writer.WriteDouble(m_points[i]);
  for (uint32_t i = 0; i < m_knots.Count(); ++i) writer.WriteDouble(m_knots[i]);
  writer.WriteUnsignedInteger(m_uiKnotType);
  writer.WriteUnsignedInteger(m_uiCurveForm);
  return !writer.HasError();
}

// Reads what SerializePRC writes after the type tag. The output is assigned only once the curve
// has passed validation.
bool QmgBSplineCurve::DeserializePRC(QmgDeserialization& reader, QmgCountedPtr<QmgCurve>* out) {
  QmgBSplineCurve* curve = new QmgBSplineCurve(3);
  if (curve == nullptr || !curve->m_map) {
    delete curve;
    return false;
  }
  QmgCountedPtr<QmgCurve> holder(curve);
  if (!curve->ReadPRCContent(reader)) return false;
  bool rational = false;
  uint32_t degree = 0, lastPoint = 0, lastKnot = 0;
  if (!reader.ReadBit(&rational) || !reader.ReadUnsignedInteger(&degree) || !reader.ReadUnsignedInteger(&lastPoint) ||
      !reader.ReadUnsignedInteger(&lastKnot))
    return false;
  // Refuse sizes that cannot match before allocating anything.
  if (degree < 1 || degree > kQmgBSplineMaxDegree || lastPoint >= 10000000u ||
      static_cast<uint64_t>(lastKnot) != static_cast<uint64_t>(lastPoint) + degree + 1) {
    // A cubic with last point 4 passes only with last knot 4 + 3 + 1 = 8. The sum is taken in 64
    // bits, so a huge index cannot wrap round to a match.
    reader.SetErrorOnce(1);
    QMG_CURVE_FAIL(200);
    return false;
  }
  // Taken from the curve after its common content has been read, not assumed to be the 3 it was
  // created with.
  const uint32_t dim = curve->m_uiDimension;
  const uint32_t stride = dim + (rational ? 1u : 0u);
  // Grow while reading, so that a count the data does not hold cannot
  // reserve memory.
  QmgArray<double> c;
  QmgArray<double> k;
  const uint64_t coefficientCount = static_cast<uint64_t>(lastPoint + 1) * stride;
  for (uint64_t i = 0; i < coefficientCount; ++i) {
    double v;
    if (!reader.ReadDouble(&v) || c.Append(v) == 0xFFFFFFFFu) return false;
  }
  for (uint32_t i = 0; i <= lastKnot; ++i) {
    double v;
    if (!reader.ReadDouble(&v) || k.Append(v) == 0xFFFFFFFFu) return false;
  }
  // These two go straight into the curve; SetFromHomogeneous below does not touch them.
  if (!reader.ReadUnsignedInteger(&curve->m_uiKnotType) || !reader.ReadUnsignedInteger(&curve->m_uiCurveForm))
    return false;
  // The sizes fit by now, but the values are still unchecked: this refuses bad knots, coefficients
  // that are not finite and weights that are not positive.
  if (curve->SetFromHomogeneous(degree, dim, rational, k, c) != 0) {
    reader.SetErrorOnce(1);
    return false;
  }
  *out = holder;
  return true;
}
