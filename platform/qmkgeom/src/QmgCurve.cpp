// Evaluates, measures, projects and converts parametric curves in terms common to the curve kinds.
// A parameter t passes through the map to the own parameter s, EvaluateOwn gives point and
// derivatives there, and the placement carries them into space. Boxes, lengths, projections and
// break searches take their parameters from SampleParameters, which keeps the breaks of a kind as
// sample points, and then go through EvaluateDerivativesAt. Approximate first tries the exact
// B-spline of the kind and falls back to a fit. Methods return a status, 0 for success, and the
// map has to be in place before the interval is changed.
#define QMG_SOURCE_NAME "QmgCurve"
#include "qmkgeom/QmgCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <typeinfo>

#include "QmgCurveUtil.h"
#include "QmgCurveFit.h"
#include "qmkgeom/QmgBSplineBasis.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgCompensatedSum.h"
#include "qmkgeom/QmgPeriodicParam1d.h"

using namespace qmg_curve;

namespace {

// Limit on the pieces SampleParameters makes over an interval, as long as one piece per span stays
// within it.
constexpr uint32_t kMaxSamples = 20000;

// Gauss-Legendre nodes and weights on [-1, 1] (8 points).
constexpr double kGaussX[8] = {-0.9602898564975363, -0.7966664774136267, -0.5255324099163290, -0.1834346424956498,
                               0.1834346424956498,  0.5255324099163290,  0.7966664774136267,  0.9602898564975363};
// The weights add up to 2, the length of [-1, 1], which is why GaussLength multiplies its sum by
// half the length of the piece.
constexpr double kGaussW[8] = {0.1012285362903763, 0.2223810344533745, 0.3137066458778873, 0.3626837833783620,
                               0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};

}  // namespace

// Dimensions other than 2 are taken as 3. The map starts as the identity over [0, 1] and sits
// inside the object, so a new curve needs no allocation for it.
QmgCurve::QmgCurve(uint32_t dimension) : m_uiDimension(dimension == 2 ? 2 : 3) {
  m_map = HeldLinearMap(QmgInterval(0.0, 1.0), 1.0, 0.0);
}

// The map is missing from the list on purpose: the other curve's pointer may lead to the map
// embedded in that curve, which ends with it. CopyMapFrom gives this curve a map of its own.
QmgCurve::QmgCurve(const QmgCurve& other)
    : QmgObjectWithAdditionalData(other),
      m_uiDimension(other.m_uiDimension),
      m_bHasPlacement(other.m_bHasPlacement),
      m_placement(other.m_placement),
      m_uiPRCBehaviour(other.m_uiPRCBehaviour),
      m_uiExtendInfo(other.m_uiExtendInfo) {
  // Without memory for the map the copy has none (Clone reports it).
  if (other.m_map) CopyMapFrom(other);
}

QmgCurve::~QmgCurve() = default;

uint32_t QmgCurve::GetType() const { return kQmgTypeParametricCurve; }
bool QmgCurve::IsKindOf(uint32_t type) const { return type == kQmgTypeParametricCurve; }
const char* QmgCurve::GetClassName() const { return "QmgCurve"; }
uint32_t QmgCurve::GetKindOfDepth(uint32_t type) const {
  return type == kQmgTypeParametricCurve ? 0 : kQmgNoKindDepth;
}
uint32_t QmgCurve::GetPRCType() const { return 11; }

// A copy can exist and still lack its map, because the copy constructor has no way to return a
// status. Such a copy counts as a failure here, and the output is cleared rather than left with
// its former curve.
uint32_t QmgCurve::Clone(QmgCountedPtr<QmgCurve>* out) const {
  if (out == nullptr) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  QmgCurve* copy = Clone();
  if (copy == nullptr || !copy->m_map) {
    // No counted pointer holds the copy yet, so it is deleted directly; for a null copy the delete
    // does nothing.
    delete copy;
    *out = QmgCountedPtr<QmgCurve>();
    return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  }
  *out = copy;
  return kQmgCurveOk;
}

// Hands the new curve out as a plain pointer, so the caller has to take it over. Null stands for a
// null input as well as for a copy that came out without a map.
QmgCurve* QmKGeomCreateCurveCopy(const QmgCurve* curve) {
  if (curve == nullptr) return nullptr;
  QmgCurve* copy = curve->Clone();
  if (copy != nullptr && !copy->m_map) {
    delete copy;
    return nullptr;
  }
  return copy;
}

// --- maps -------------------------------------------------------------------

uint32_t QmgCurve::InitMap(const QmgInterval& interval, double ownPeriod, double scale, double offset) {
  // A positive period in own units asks for a separately allocated periodic map; zero or less
  // reuses the map embedded in the curve.
  QmgParam1d* map = ownPeriod > 0.0 ? static_cast<QmgParam1d*>(new QmgPeriodicParam1d(interval, scale, offset, ownPeriod))
                                    : HeldLinearMap(interval, scale, offset);
  if (map == nullptr) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  m_map = map;
  return kQmgCurveOk;
}

// Rewrites the embedded map and returns its address. If m_map already points there, its former
// interval, scale and offset are gone after the call.
QmgParam1d* QmgCurve::HeldLinearMap(const QmgInterval& interval, double scale, double offset) {
  // The map is a member of the curve and must not be deleted by a counted pointer, so its count is
  // put at the exclusive value before the address goes out.
  m_heldMap.m_uiCount.store(kQmgExclusiveCount, std::memory_order_relaxed);
  m_heldMap.SetInterval(interval);
  m_heldMap.SetScale(scale);
  m_heldMap.SetOffset(offset);
  return &m_heldMap;
}

// The exact type is compared, not the base class: copying a derived map into the plain one would
// lose what it adds, such as a period.
uint32_t QmgCurve::CopyMapFrom(const QmgCurve& other) {
  if (!other.m_map) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  // A plain linear map is copied into the held one; other kinds are cloned.
  QmgParam1d* map = typeid(*other.m_map) == typeid(QmgParam1d)
                        ? HeldLinearMap(other.m_map->GetInterval(), other.m_map->GetScale(), other.m_map->GetOffset())
                        : other.m_map->Clone();
  // Tested before the assignment, so a failed clone leaves the present map in place.
  if (map == nullptr) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  m_map = map;
  return kQmgCurveOk;
}

QmgInterval QmgCurve::GetInterval() const { return m_map ? m_map->GetInterval() : QmgInterval(); }

uint32_t QmgCurve::GetInterval(QmgInterval* out) const {
  if (out == nullptr) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  *out = GetInterval();
  return kQmgCurveOk;
}

// The widest interval the own range allows, in t. An infinite own end is replaced by the marker
// for unbounded parameters. A reversed map turns the ends round, hence the swap: with s = -t + 10
// and own range [0, 4] the ends come back as 10 and 6 and the result is [6, 10].
QmgInterval QmgCurve::GetNaturalInterval() const {
  QmgInterval own = GetOwnRange();
  double lo = std::isfinite(own.m_dMin) ? own.m_dMin : -kQmgCurveUnboundedParameter;
  double hi = std::isfinite(own.m_dMax) ? own.m_dMax : kQmgCurveUnboundedParameter;
  double a = FromOwn(lo);
  double b = FromOwn(hi);
  return a <= b ? QmgInterval(a, b) : QmgInterval(b, a);
}

// Trims the curve without touching the scale and offset of the map, so a given t keeps its point.
uint32_t QmgCurve::SetInterval(const QmgInterval& interval) {
  if (!IsFinite(interval) || interval.IsEmpty()) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  double period = GetPeriod();
  if (period > 0.0) {
    // A periodic curve may start anywhere but must not cover more than one period. The relative
    // 1e-12 lets through a full period that was rounded slightly up.
    if (interval.Length() > period * (1.0 + 1e-12)) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
    m_map->SetInterval(interval);
    return kQmgCurveOk;
  }
  QmgInterval natural = GetNaturalInterval();
  QmgInterval own = GetOwnRange();
  bool boundedLow = std::isfinite(own.m_dMin);
  bool boundedHigh = std::isfinite(own.m_dMax);
  // For a natural interval of length 1 the slack is 2e-9.
  double slack = 1e-9 * (natural.Length() + 1.0);
  // With a reversed map the own bounds swap ends.
  if (m_map->GetScale() < 0.0) std::swap(boundedLow, boundedHigh);
  // An unbounded side is not tested, because the natural end there is just the marker and no real
  // limit.
  if ((boundedLow && interval.m_dMin < natural.m_dMin - slack) ||
      (boundedHigh && interval.m_dMax > natural.m_dMax + slack))
    return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  // Ends that passed thanks to the slack are pulled back to the limit itself: -1e-9 against a
  // natural start of 0 is stored as 0.
  QmgInterval clipped = interval;
  if (boundedLow && clipped.m_dMin < natural.m_dMin) clipped.m_dMin = natural.m_dMin;
  if (boundedHigh && clipped.m_dMax > natural.m_dMax) clipped.m_dMax = natural.m_dMax;
  m_map->SetInterval(clipped);
  return kQmgCurveOk;
}

// Kinds that continue beyond their ends take the interval without a range test; the others go
// through the limits of SetInterval.
uint32_t QmgCurve::Extend(const QmgInterval& interval) {
  if (!IsFinite(interval) || interval.IsEmpty()) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  if (IsOwnExtensible()) {
    m_map->SetInterval(interval);
    return kQmgCurveOk;
  }
  return SetInterval(interval);
}

// The strict comparison also refuses a range of zero length. The work is left to SetRange of the
// map, whose failure is passed on as a curve failure.
uint32_t QmgCurve::SetParameterRange(const QmgInterval& range) {
  if (!IsFinite(range) || !(range.m_dMin < range.m_dMax)) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  uint32_t status = m_map->SetRange(range);
  if (status != 0) return QMG_CURVE_FAIL(status);
  return kQmgCurveOk;
}

uint32_t QmgCurve::Reverse() {
  // s = a t + b becomes s = -a t + a (t0 + t1) + b over the same interval.
  QmgInterval iv = m_map->GetInterval();
  // Without an interval there is no t0 + t1 to mirror about.
  if (iv.IsEmpty()) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  double a = m_map->GetScale();
  double b = m_map->GetOffset();
  m_map->SetScale(-a);
  // Uses the scale and offset read before SetScale; reading the scale back here would have the
  // wrong sign. With s = 2t + 1 over [0, 3] the new map is s = -2t + 7, which gives 7 at t = 0 and
  // 1 at t = 3, the old ends exchanged.
  m_map->SetOffset(a * (iv.m_dMin + iv.m_dMax) + b);
  return kQmgCurveOk;
}

bool QmgCurve::IsParameterReversed() const { return m_map && m_map->GetScale() < 0.0; }
bool QmgCurve::IsPeriodic() const { return GetPeriod() > 0.0; }
double QmgCurve::GetPeriod() const { return m_map ? m_map->GetPeriod() : 0.0; }

// The map answers first, which spares the evaluation for a periodic curve over its period.
// Otherwise the end points are compared, and a curve whose ends cannot be evaluated counts as
// open.
bool QmgCurve::IsClosed(double tolerance) const {
  if (m_map && m_map->IsClosed()) return true;
  QmgVector3d a, b;
  if (GetEndPoints(&a, &b) != 0) return false;
  // Without a positive tolerance the gap is judged against the size of the curve: size 200 allows
  // 2e-7.
  double tol = tolerance > 0.0 ? tolerance : std::max(1e-12, 1e-9 * GetCharacteristicSize());
  return Distance(a, b) <= tol;
}

// Judged by the diagonal of the box. That box may be wider than the curve, being a control hull or
// widened by a margin, so a tiny curve can still get false; a failed box gives false too.
bool QmgCurve::IsDegenerate(double tolerance) const {
  double tol = tolerance > 0.0 ? tolerance : 1e-12;
  QmgBox box;
  if (ComputeBox(nullptr, &box) != 0) return false;
  return Distance(box.m_min, box.m_max) <= tol;
}

// --- placement -------------------------------------------------------------------

uint32_t QmgCurve::GetPlacement(QmgAxis2Placement* out) const {
  if (out == nullptr) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  *out = m_placement;
  return kQmgCurveOk;
}

uint32_t QmgCurve::SetPlacement(const QmgAxis2Placement& placement) {
  if (!IsUsable(ToAffine(placement))) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  m_placement = placement;
  // A plane curve keeps z out of its placement, so placed points stay in the plane.
  if (m_uiDimension == 2) {
    m_placement.m_origin.m_dZ = 0.0;
    m_placement.m_xAxis.m_dZ = 0.0;
    m_placement.m_yAxis.m_dZ = 0.0;
    m_placement.m_zAxis = QmgVector3d(0, 0, 1);
    m_placement.m_scale.m_dZ = 1.0;
  }
  // The flag lets evaluation and the Place methods skip the affine work for an identity placement,
  // so it has to be renewed whenever m_placement changes.
  m_bHasPlacement = !IsIdentity(m_placement);
  // Set here and in Transform alike, so that a value belonging to the former placement does not
  // outlive it.
  m_uiPRCBehaviour = 0xFF;
  return kQmgCurveOk;
}

// Works on the placement alone: the map, the interval and the own data of the kind stay as they
// are, and parameters keep their meaning. On failure nothing has been changed.
uint32_t QmgCurve::Transform(const QmgAxis2Placement& placement, const QmgVector3d* scale) {
  Affine t = ToAffine(placement, scale);
  if (m_uiDimension == 2) {
    // Only the plane part acts on UV curves.
    t.o.m_dZ = 0.0;
    t.c[0].m_dZ = 0.0;
    t.c[1].m_dZ = 0.0;
    t.c[2] = QmgVector3d(0, 0, 1);
  }
  if (!IsUsable(t)) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  Affine composed = Compose(t, ToAffine(m_placement));
  // Tested again, since two usable transforms can combine into one that is not, for instance by
  // overflow.
  if (!IsUsable(composed)) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  m_placement = FromAffine(composed);
  m_bHasPlacement = !IsIdentity(m_placement);
  m_uiPRCBehaviour = 0xFF;
  return kQmgCurveOk;
}

QmgVector3d QmgCurve::PlacePoint(const QmgVector3d& local) const {
  if (!m_bHasPlacement) return local;
  return ToAffine(m_placement).Apply(local);
}

// Vectors take the linear part without the origin, so moving a curve does not change its
// derivatives.
QmgVector3d QmgCurve::PlaceVector(const QmgVector3d& local) const {
  if (!m_bHasPlacement) return local;
  return ToAffine(m_placement).ApplyLinear(local);
}

// --- evaluation ----------------------------------------------------------------------

uint32_t QmgCurve::EvaluateDerivativesAt(double t, uint32_t order, double tolerance, bool skipClamping,
                                         QmgVector3d* out, bool fromAbove) const {
  // The output needs room for order + 1 vectors, the point first. The limit on the order also
  // protects the local buffer below, which is sized for the maximum.
  if (out == nullptr || order > kQmgCurveMaxDerivativeOrder || !std::isfinite(t) || !m_map)
    return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  const QmgInterval iv = m_map->GetInterval();
  if (!iv.IsEmpty()) {
    // A negative, infinite or NaN tolerance counts as 0.
    double tol = std::isfinite(tolerance) && tolerance > 0.0 ? tolerance : 0.0;
    // With clamping, a t outside goes to the nearer end. Without it, just a t within the tolerance
    // of an end snaps to it: over [0, 1] with tolerance 0.1, 1.05 becomes 1 while 1.2 stays and is
    // evaluated beyond the end.
    if (t < iv.m_dMin && (!skipClamping || t >= iv.m_dMin - tol)) t = iv.m_dMin;
    if (t > iv.m_dMax && (!skipClamping || t <= iv.m_dMax + tol)) t = iv.m_dMax;
    // One-sided derivatives cannot look beyond the ends.
    if (!skipClamping) {
      // The side is turned inwards at both ends; an interval of zero length has no inside, so
      // there the caller's choice stands.
      if (t >= iv.m_dMax && iv.m_dMax > iv.m_dMin) fromAbove = false;
      if (t <= iv.m_dMin && iv.m_dMax > iv.m_dMin) fromAbove = true;
    }
  }
  const double a = m_map->GetScale();
  const double s = m_map->Map(t);
  // A finite t can still overflow in the map.
  if (!std::isfinite(s)) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  // Only the order + 1 entries in use are cleared (most calls ask the
  // point or the first derivative).
  alignas(QmgVector3d) unsigned char localStorage[sizeof(QmgVector3d) * (kQmgCurveMaxDerivativeOrder + 1)];
  // The entries are built in raw storage and their destructors are not run, so QmgVector3d must
  // stay a type that needs no destruction.
  QmgVector3d* local = reinterpret_cast<QmgVector3d*>(localStorage);
  for (uint32_t k = 0; k <= order; ++k) new (local + k) QmgVector3d();
  // Under a reversed map, going up in t goes down in s, so the side asked for is exchanged.
  uint32_t status = EvaluateOwn(s, order, local, a >= 0.0 ? fromAbove : !fromAbove);
  if (status != 0) return status;
  // Chain rule for s = a t + b: the derivative of order k is multiplied by a to the power k. With
  // a = -2 the first is scaled by -2, the second by 4 and the third by -8.
  double factor = 1.0;
  if (!m_bHasPlacement) {
    out[0] = local[0];
    for (uint32_t k = 1; k <= order; ++k) {
      factor *= a;
      out[k] = local[k] * factor;
    }
  } else {
    // The matrix is built once for the call; the point takes the full transform, the derivatives
    // just its linear part.
    Affine m = ToAffine(m_placement);
    out[0] = m.Apply(local[0]);
    for (uint32_t k = 1; k <= order; ++k) {
      factor *= a;
      out[k] = m.ApplyLinear(local[k]) * factor;
    }
  }
  // Keeps z at exactly 0 for plane curves, whatever EvaluateOwn delivered there.
  if (m_uiDimension == 2)
    for (uint32_t k = 0; k <= order; ++k) out[k].m_dZ = 0.0;
  return kQmgCurveOk;
}

// Pointer form of the call above. A null tolerance means 0, a null t or order is refused, and the
// last argument is not used.
uint32_t QmgCurve::EvaluateDerivativesAt(const double* t, const uint32_t* order, const double* tolerance,
                                         bool skipClamping, QmgVector3d* out, bool fromAbove, int) const {
  if (t == nullptr || order == nullptr) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  return EvaluateDerivativesAt(*t, *order, tolerance != nullptr ? *tolerance : 0.0, skipClamping, out, fromAbove);
}

uint32_t QmgCurve::EvaluatePoint(const double* t, const double* tolerance, bool skipClamping, QmgVector3d* point,
                                 int) const {
  if (t == nullptr) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  return EvaluateDerivativesAt(*t, 0, tolerance != nullptr ? *tolerance : 0.0, skipClamping, point);
}

// Start is the lower end in t, not in s: after Reverse this gives the former end point.
uint32_t QmgCurve::StartPoint(QmgVector3d* point) const {
  QmgInterval iv = GetInterval();
  if (iv.IsEmpty()) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  return EvaluatePoint(iv.m_dMin, point);
}

uint32_t QmgCurve::EndPoint(QmgVector3d* point) const {
  QmgInterval iv = GetInterval();
  if (iv.IsEmpty()) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  return EvaluatePoint(iv.m_dMax, point);
}

// If the start fails, the end is not computed and its output stays as it was.
uint32_t QmgCurve::GetEndPoints(QmgVector3d* start, QmgVector3d* end) const {
  uint32_t status = StartPoint(start);
  return status != 0 ? status : EndPoint(end);
}

static uint32_t UnitTangent(const QmgCurve& curve, double t, bool fromAbove, QmgVector3d* direction) {
  if (direction == nullptr) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  QmgVector3d d[3];
  uint32_t status = curve.EvaluateDerivativesAt(t, 2, 0.0, false, d, fromAbove);
  if (status != 0) return status;
  QmgVector3d v = d[1];
  // Close to a stationary start C'(h) is about h C'', and close to a stationary end C'(-h) is
  // about -h C'', hence the change of sign for the side from below. If the second derivative
  // vanishes too, there is no solution.
  if (!v.Normalize()) {
    // A stationary end (a cusp of a B-spline with coincident control
    // points): the second derivative gives the direction.
    v = fromAbove ? d[2] : d[2] * -1.0;
    if (!v.Normalize()) return QMG_CURVE_FAIL(kQmgCurveNoSolution);
  }
  *direction = v;
  return kQmgCurveOk;
}

// Takes the derivative from above, the side that lies inside the curve.
uint32_t QmgCurve::GetStartDirection(QmgVector3d* direction) const {
  QmgInterval iv = GetInterval();
  if (iv.IsEmpty()) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  return UnitTangent(*this, iv.m_dMin, true, direction);
}

// Takes the derivative from below. The direction follows growing t, so it points out of the curve
// at this end.
uint32_t QmgCurve::GetEndDirection(QmgVector3d* direction) const {
  QmgInterval iv = GetInterval();
  if (iv.IsEmpty()) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  return UnitTangent(*this, iv.m_dMax, false, direction);
}

uint32_t QmgCurve::Discretize(const double* parameters, uint32_t count, QmgArray<QmgVector3d>* points) const {
  if (points == nullptr || (count != 0 && parameters == nullptr)) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  points->m_uiCount = 0;
  // Reserving first means the loop below does not have to grow the array.
  if (!points->Reserve(count)) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  for (uint32_t i = 0; i < count; ++i) {
    QmgVector3d p;
    uint32_t status = EvaluatePoint(parameters[i], &p);
    // A failure ends the call with the points before it still in the array.
    if (status != 0) return status;
    points->Append(p);
  }
  return kQmgCurveOk;
}

// --- sampling ------------------------------------------------------------------------

void QmgCurve::GetOwnBreaks(QmgArray<double>* breaks) const { breaks->m_uiCount = 0; }

namespace {

// Parameters t over the interval: the ends, the breaks of the kind inside
// and samplesPerSpan pieces per span. Breaks are flagged so that one-sided
// tests can be made there.
bool SampleParameters(const QmgCurve& curve, const QmgInterval& iv, uint32_t samplesPerSpan, QmgArray<double>* ts,
                      QmgArray<uint8_t>* isBreak) {
  // The two arrays run in step: the flag at an index belongs to the parameter at that index. The
  // ends of the interval are flagged as breaks too.
  ts->m_uiCount = 0;
  isBreak->m_uiCount = 0;
  QmgArray<double> own;
  curve.GetOwnBreaks(&own);
  QmgArray<double> cuts;
  cuts.Append(iv.m_dMin);
  QmgArray<double> inner;
  for (uint32_t i = 0; i < own.Count(); ++i) {
    // Breaks come in own parameters and are brought back to t. Those on the ends are left out, as
    // the ends are added separately.
    double t = curve.FromOwn(own[i]);
    if (t > iv.m_dMin && t < iv.m_dMax) inner.Append(t);
  }
  // Periodic curves: breaks repeat every period (none of the periodic
  // kinds has breaks, but seams of the interval are ends anyway).
  std::sort(inner.Data(), inner.Data() + inner.Count());
  // A reversed map delivers the breaks in falling order, which the sort puts right. The strict
  // comparison then drops repeated values, which would make spans of zero length.
  for (uint32_t i = 0; i < inner.Count(); ++i)
    if (inner[i] > cuts[cuts.Count() - 1]) cuts.Append(inner[i]);
  // An interval of zero length keeps a single cut, hence no span and one sample; callers have to
  // expect a count of 1.
  if (iv.m_dMax > cuts[cuts.Count() - 1]) cuts.Append(iv.m_dMax);
  uint32_t spans = cuts.Count() > 1 ? cuts.Count() - 1 : 0;
  uint32_t per = samplesPerSpan == 0 ? 1 : samplesPerSpan;
  // The product is formed in 64 bits so that it cannot wrap. With 100 spans of 500 pieces, 50000
  // is over the limit and each span gets 200.
  if (spans != 0 && static_cast<uint64_t>(spans) * per > kMaxSamples)
    per = std::max<uint32_t>(1, kMaxSamples / spans);
  // One more than the pieces, since neighbours share their ends: 3 spans of 4 pieces need 13
  // parameters.
  if (!ts->Reserve(spans * per + 1) || !isBreak->Reserve(spans * per + 1)) return false;
  ts->Append(cuts[0]);
  isBreak->Append(1);
  for (uint32_t s = 0; s < spans; ++s) {
    double a = cuts[s];
    double b = cuts[s + 1];
    for (uint32_t k = 1; k <= per; ++k) {
      // The last piece of a span takes b itself, as the formula could miss the break by a rounding
      // error.
      ts->Append(k == per ? b : a + (b - a) * static_cast<double>(k) / per);
      isBreak->Append(k == per ? 1 : 0);
    }
  }
  return true;
}

}  // namespace

// Diagonal of the box around nine evenly spaced points, a rough scale for tolerances and not a
// bound. Points that fail are left out, and 1 is returned where no positive finite size comes out,
// so a tolerance built on it does not vanish.
double QmgCurve::GetCharacteristicSize() const {
  QmgInterval iv = GetInterval();
  if (iv.IsEmpty() || !IsFinite(iv)) return 1.0;
  QmgBox box;
  for (int i = 0; i <= 8; ++i) {
    QmgVector3d p;
    if (EvaluatePoint(iv.m_dMin + (iv.m_dMax - iv.m_dMin) * i / 8.0, &p) == 0) box.Extend(p);
  }
  if (!box.IsValid()) return 1.0;
  double d = Distance(box.m_min, box.m_max);
  return d > 0.0 && std::isfinite(d) ? d : 1.0;
}

// --- boxes and length ----------------------------------------------------------------------

uint32_t QmgCurve::ComputeBox(const QmgInterval* interval, QmgBox* box) const {
  if (box == nullptr) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  // A null or empty interval stands for the whole curve, here and in the length and projection
  // methods.
  QmgInterval iv = interval != nullptr && !interval->IsEmpty() ? *interval : GetInterval();
  if (iv.IsEmpty() || !IsFinite(iv)) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  box->SetEmpty();
  // The control hull of the exact B-spline form bounds the curve.
  QmgCountedPtr<QmgBSplineCurve> exact;
  // B-splines are left out, as they could otherwise convert to themselves and end up here again.
  // An interval of zero length has no stretch to convert and goes to the samples.
  if (HasExactBSplineForm() && GetType() != kQmgTypeBSplineCurve && iv.m_dMax > iv.m_dMin) {
    if (ConvertToBSpline(&iv, nullptr, &exact) == 0 && exact) return exact->ComputeBox(nullptr, box);
  }
  // Procedural kinds: samples widened by a bound of the sag between them
  // (|C''| max h^2 / 8 over each piece).
  QmgArray<double> ts;
  QmgArray<uint8_t> breaks;
  // Four times as dense as for projection, because the margin shrinks with the square of the
  // spacing.
  if (!SampleParameters(*this, iv, 4 * GetSamplesPerSpan(), &ts, &breaks)) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  double margin = 0.0;
  for (uint32_t i = 0; i < ts.Count(); ++i) {
    QmgVector3d d[3];
    uint32_t status = EvaluateDerivativesAt(ts[i], 2, 0.0, false, d, true);
    if (status != 0) return status;
    box->Extend(d[0]);
    if (i + 1 < ts.Count()) {
      double h = ts[i + 1] - ts[i];
      // The second derivative is known just at the samples, so the sag is doubled as an allowance.
      // With |C''| = 1 and h = 0.1 the margin is 2 * 0.01 / 8 = 0.0025.
      margin = std::max(margin, 2.0 * Length(d[2]) * h * h / 8.0);
    }
  }
  // One margin, the largest found, is applied on both sides. A plane curve keeps z without it.
  box->m_min = box->m_min - QmgVector3d(margin, margin, m_uiDimension == 2 ? 0.0 : margin);
  box->m_max = box->m_max + QmgVector3d(margin, margin, m_uiDimension == 2 ? 0.0 : margin);
  return kQmgCurveOk;
}

namespace {

// Integrates the speed |C'| over [a, b] with eight evaluations. The flag is set to false on
// failure and left alone otherwise, so one flag can collect several calls.
double GaussLength(const QmgCurve& c, double a, double b, bool* ok) {
  double mid = 0.5 * (a + b);
  double half = 0.5 * (b - a);
  double sum = 0.0;
  for (int i = 0; i < 8; ++i) {
    QmgVector3d d[2];
    if (c.EvaluateDerivativesAt(mid + half * kGaussX[i], 1, 0.0, false, d, true) != 0) {
      *ok = false;
      return 0.0;
    }
    sum += kGaussW[i] * Length(d[1]);
  }
  return sum * half;
}

// The rounding of a Gauss sum and of its addition to the total, relative
// to the sum: no refinement gets below it.
constexpr double kLengthRounding = 4.0 * std::numeric_limits<double>::epsilon();

// A stretch of the curve under refinement: the Gauss sums over its two
// halves and over the whole, whose difference (with the rounding of the
// halves) estimates the error left in the halves' sum.
struct LengthPiece {
  double a;
  double b;
  double left;
  double right;
  // Handed in by the caller: after a split it is the parent's sum over that half, so it is not
  // computed again.
  double whole;
  double Rounding() const { return kLengthRounding * (std::fabs(left) + std::fabs(right)); }
  // The rounding share keeps the estimate above zero when the sums happen to agree, unless the
  // length itself is zero.
  double Error() const { return std::fabs(left + right - whole) + Rounding(); }
};

// The standard heap puts the greatest element first under a less-than, so comparing this way round
// brings the piece with the largest error to heap[0].
bool LargerError(const LengthPiece& x, const LengthPiece& y) { return x.Error() < y.Error(); }

// Costs 16 evaluations, eight for each half. The piece is filled even on failure and must not be
// used then.
bool MeasurePiece(const QmgCurve& c, double a, double b, double whole, LengthPiece* piece) {
  bool ok = true;
  const double m = 0.5 * (a + b);
  *piece = {a, b, GaussLength(c, a, m, &ok), GaussLength(c, m, b, &ok), whole};
  return ok;
}

// Splits of the worst piece allowed on top of the pieces between the
// samples: the work stays bounded whatever the tolerance.
constexpr uint32_t kMaxLengthSplits = 16384;

}  // namespace

// The pieces between the breaks and samples of the curve are refined
// together: the piece with the largest error estimate is halved until the
// estimates add up to no more than the tolerance. A tolerance the doubles
// or the split allowance cannot reach is a failure and leaves the output
// as it was.
uint32_t QmgCurve::ComputeLength(const QmgInterval* interval, double tolerance, double* length) const {
  if (length == nullptr) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  QmgInterval iv = interval != nullptr && !interval->IsEmpty() ? *interval : GetInterval();
  if (iv.IsEmpty() || !IsFinite(iv)) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  QmgArray<double> ts;
  QmgArray<uint8_t> breaks;
  // Fewer samples than for projection are enough to begin with, since refinement follows; the
  // added 1 avoids a count of zero.
  if (!SampleParameters(*this, iv, GetSamplesPerSpan() / 2 + 1, &ts, &breaks)) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  if (ts.Count() < 2) {
    *length = 0.0;
    return kQmgCurveOk;
  }
  const uint32_t pieces = ts.Count() - 1;
  QmgArray<LengthPiece> heap;
  // Each split adds one piece net, so this room lasts for the whole refinement and the array does
  // not move while heap[0] is referred to.
  if (!heap.Reserve(pieces + kMaxLengthSplits + 1)) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  // The stop test rests on a sum with many additions and subtractions, so it is kept with
  // compensation to stop rounding from building up.
  QmgCompensatedSum error;
  QmgCompensatedSum rough;
  QmgCompensatedSum rounding;
  for (uint32_t i = 0; i < pieces; ++i) {
    bool ok = true;
    LengthPiece piece;
    const double whole = GaussLength(*this, ts[i], ts[i + 1], &ok);
    if (!ok || !MeasurePiece(*this, ts[i], ts[i + 1], whole, &piece)) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
    heap.Append(piece);
    error.Add(piece.Error());
    rough.Add(piece.left + piece.right);
    rounding.Add(piece.Rounding());
  }
  // Without a positive tolerance the aim is 1e-10 of the first estimate: a length of 50 gives
  // 5e-9. The tiny floor keeps the tolerance above zero for a curve of no length.
  const double tol = tolerance > 0.0 ? tolerance : std::max(1e-300, 1e-10 * std::fabs(rough.Value()));
  // Halving the pieces leaves their rounding as it is.
  if (!(rounding.Value() <= tol)) return QMG_CURVE_FAIL(kQmgCurveNotAvailable);
  std::make_heap(heap.Data(), heap.Data() + heap.Count(), LargerError);
  // Written as a negation so that a NaN error enters the loop, where the test for a finite value
  // turns it into a failure.
  for (uint32_t split = 0; !(error.Value() <= tol); ++split) {
    const LengthPiece& worst = heap[0];
    const double m = 0.5 * (worst.a + worst.b);
    // Gives up when the allowance is used, the error is not finite, or the midpoint falls on an
    // end because no double is left between them.
    if (split == kMaxLengthSplits || !std::isfinite(error.Value()) || !(m > worst.a && m < worst.b))
      return QMG_CURVE_FAIL(kQmgCurveNotAvailable);
    LengthPiece lower;
    LengthPiece upper;
    // The halves' sums of the worst piece become the whole sums of the new pieces, so just the
    // quarters are evaluated.
    if (!MeasurePiece(*this, worst.a, m, worst.left, &lower) || !MeasurePiece(*this, m, worst.b, worst.right, &upper))
      return QMG_CURVE_FAIL(kQmgCurveBadArgument);
    // Must come before pop_heap: worst refers to heap[0], which holds another piece afterwards.
    error.Add(-worst.Error());
    // The worst piece is moved to the last slot, where the lower half overwrites it; the upper
    // half is then appended. Each change is followed by its own push to keep the heap order.
    std::pop_heap(heap.Data(), heap.Data() + heap.Count(), LargerError);
    heap[heap.Count() - 1] = lower;
    std::push_heap(heap.Data(), heap.Data() + heap.Count(), LargerError);
    heap.Append(upper);
    std::push_heap(heap.Data(), heap.Data() + heap.Count(), LargerError);
    error.Add(lower.Error());
    error.Add(upper.Error());
  }
  // Summed afresh from the finished pieces, using the halves, which are more accurate than the
  // whole sums.
  QmgCompensatedSum total;
  for (uint32_t i = 0; i < heap.Count(); ++i) total.Add(heap[i].left + heap[i].right);
  if (!std::isfinite(total.Value())) return QMG_CURVE_FAIL(kQmgCurveNotAvailable);
  *length = total.Value();
  return kQmgCurveOk;
}

// --- projection -----------------------------------------------------------------------------

namespace {

// One point of the curve seen from the point P being projected. The sign of g tells how the
// distance changes: negative while it falls with growing t, positive while it grows, zero at a
// foot.
struct Sample {
  double t;
  double g;      // C'(t) . (C(t) - P)
  double dist;   // |C(t) - P|
  double speed;  // |C'(t)|
  QmgVector3d point;
};

// Fills the sample from one evaluation with the first derivative. On failure the sample is
// untouched; skip allows parameters beyond the interval.
bool Probe(const QmgCurve& c, double t, bool fromAbove, const QmgVector3d& p, Sample* s, bool skip = false) {
  QmgVector3d d[2];
  if (c.EvaluateDerivativesAt(t, 1, 0.0, skip, d, fromAbove) != 0) return false;
  s->t = t;
  s->point = d[0];
  QmgVector3d r = d[0] - p;
  s->g = d[1].Dot(r);
  s->dist = Length(r);
  s->speed = Length(d[1]);
  return true;
}

// Newton on g with bisection safeguard inside [lo, hi], g(lo) < 0 < g(hi).
double RefineRoot(const QmgCurve& c, const QmgVector3d& p, double lo, double hi, double t, bool skip) {
  // Each step first narrows the bracket by the sign of g and then tries Newton. On the line C(t) =
  // (t, 0) with P = (3, 4), bracket [0, 10] and t = 5, g is 2 and dg is 1, so the next t is 3,
  // where g is 0. A failed evaluation returns the last t.
  for (int iter = 0; iter < 100; ++iter) {
    QmgVector3d d[3];
    if (c.EvaluateDerivativesAt(t, 2, 0.0, skip, d, true) != 0) break;
    QmgVector3d r = d[0] - p;
    double g = d[1].Dot(r);
    // Derivative of g, by the product rule.
    double dg = d[1].SquaredLength() + d[2].Dot(r);
    if (g == 0.0) return t;
    if (g < 0.0)
      lo = t;
    else
      hi = t;
    // Where dg is not positive, Newton would head for a maximum of the distance, so the bracket is
    // halved instead.
    double next = dg > 0.0 ? t - g / dg : 0.5 * (lo + hi);
    // The negated test also catches a NaN step.
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    if (std::fabs(next - t) <= 1e-15 * (1.0 + std::fabs(t)) || hi - lo <= 1e-15 * (1.0 + std::fabs(t))) return next;
    t = next;
  }
  return t;
}

}  // namespace

uint32_t QmgCurve::ProjectPoint(const QmgInterval* interval, const QmgVector3d& point, bool nearestOnly,
                                const double* bound, const double* tolerance, int allowOutside,
                                QmgArray<QmgCurvePointResult>* results, int) const {
  if (results == nullptr || !IsFinite(point)) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  // Cleared before the work, so a later failure does not leave results of an earlier call.
  results->m_uiCount = 0;
  QmgInterval iv = interval != nullptr && !interval->IsEmpty() ? *interval : GetInterval();
  if (iv.IsEmpty() || !IsFinite(iv)) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  double tol = tolerance != nullptr && *tolerance > 0.0 ? *tolerance : 1e-9;
  QmgArray<Sample> cands;
  auto addCandidate = [&](const Sample& s) { cands.Append(s); };

  // With no length there is nothing to search: the single point is the candidate.
  if (iv.m_dMax == iv.m_dMin) {
    Sample s;
    if (!Probe(*this, iv.m_dMin, true, point, &s)) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
    addCandidate(s);
  } else {
    QmgArray<double> ts;
    QmgArray<uint8_t> isBreak;
    if (!SampleParameters(*this, iv, GetSamplesPerSpan(), &ts, &isBreak)) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
    const uint32_t n = ts.Count();
    QmgArray<Sample> below;  // value from the left at each sample
    QmgArray<Sample> above;  // value from the right
    if (!below.SetSize(n) || !above.SetSize(n)) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
    double dMin = std::numeric_limits<double>::infinity();
    double dMax = 0.0;
    bool stationary = true;  // g vanishes at every sample
    QmgBox sampled;
    for (uint32_t i = 0; i < n; ++i) {
      if (!Probe(*this, ts[i], true, point, &above[i])) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
      // Just breaks need a second evaluation from the left; elsewhere both sides are taken to
      // agree.
      if (isBreak[i] && i > 0) {
        if (!Probe(*this, ts[i], false, point, &below[i])) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
      } else {
        below[i] = above[i];
      }
      dMin = std::min(dMin, above[i].dist);
      dMax = std::max(dMax, above[i].dist);
      // Compares g with speed times distance, so it tests the cosine of the angle between tangent
      // and connecting line, independent of scale.
      if (std::fabs(above[i].g) > 1e-12 * above[i].speed * std::max(above[i].dist, 1e-300)) stationary = false;
      sampled.Extend(above[i].point);
    }
    // The default tolerance is relative to the curve's size.
    if (tolerance == nullptr || !(*tolerance > 0.0)) {
      double size = sampled.IsValid() ? Distance(sampled.m_min, sampled.m_max) : 1.0;
      // A curve of size 1000 gets 1e-6; smaller ones do not go below 1e-9.
      tol = 1e-9 * std::max(1.0, std::isfinite(size) ? size : 1.0);
    }
    // An interval given by the caller has real ends, even on a closed curve, so the seam is looked
    // at just for the full curve.
    const bool closedSeam = m_map->IsClosed() && interval == nullptr;
    if (stationary && dMax - dMin <= tol * 1e-3 && dMax > tol) {
      // Every point equally near (the centre of a circle): one answer, the
      // start of the interval.
      addCandidate(above[0]);
    } else {
      // Ends where the distance grows inwards.
      if (closedSeam) {
        // The seam of a closed periodic curve is an inner point.
        if (above[0].g >= 0.0 && below[n - 1].g <= 0.0) addCandidate(above[0]);
      } else {
        // The start counts if the distance does not fall on the way in, the end if it does not
        // fall on the way out of the curve.
        if (above[0].g >= 0.0) addCandidate(above[0]);
        if (below[n - 1].g <= 0.0) addCandidate(below[n - 1]);
      }
      for (uint32_t i = 1; i + 1 < n; ++i) {
        // A break where the distance falls towards it from both sides.
        if (isBreak[i] && below[i].g <= 0.0 && above[i].g >= 0.0) addCandidate(above[i]);
      }
      for (uint32_t i = 0; i + 1 < n; ++i) {
        // Both values are taken from inside the piece, the left end from above and the right end
        // from below, so a corner at a break is not mistaken for a root between samples.
        const Sample& l = above[i];
        const Sample& r = below[i + 1];
        // Going from negative to positive marks a minimum. The opposite change is a maximum and is
        // passed over.
        if (l.g < 0.0 && r.g > 0.0) {
          double t = RefineRoot(*this, point, l.t, r.t, 0.5 * (l.t + r.t), false);
          Sample s;
          if (Probe(*this, t, true, point, &s)) addCandidate(s);
        } else if (l.g == 0.0 && i > 0 && !isBreak[i] && below[i].g == 0.0) {
          // Exactly on a sample.
          if (i > 0 && above[i - 1].g < 0.0 && r.g > 0.0) addCandidate(l);
        }
      }
      // Touching minima without a sign change of g (double roots): local
      // minima of the sampled distance refined by Newton.
      for (uint32_t i = 1; i + 1 < n; ++i) {
        // Such a sample is accepted as it stands, and just when it lies within the tolerance of
        // the point and no candidate was found between its neighbours.
        if (above[i].dist <= above[i - 1].dist && above[i].dist <= above[i + 1].dist && !isBreak[i]) {
          bool known = false;
          for (uint32_t k = 0; k < cands.Count(); ++k)
            if (cands[k].t >= ts[i - 1] && cands[k].t <= ts[i + 1]) known = true;
          if (!known && above[i].dist <= tol) addCandidate(above[i]);
        }
      }
    }
    // Feet beyond the ends for continued kinds: when the caller allows
    // it, and always beyond an end at the unbounded marker (no end).
    if (IsOwnExtensible()) {
      for (int side = 0; side < 2; ++side) {
        if (allowOutside == 0 && !IsUnboundedParameter(side == 0 ? iv.m_dMin : iv.m_dMax)) continue;
        const Sample& e = side == 0 ? above[0] : below[n - 1];
        // The distance still falls on leaving the interval at this end, so a nearer foot may lie
        // beyond it.
        bool outward = side == 0 ? e.g > 0.0 : e.g < 0.0;
        if (!outward) continue;
        double t = e.t;
        // Length of the interval; a Newton step is held to ten times this so that a small dg
        // cannot throw t far away.
        double step = iv.m_dMax - iv.m_dMin;
        for (int iter = 0; iter < 100; ++iter) {
          QmgVector3d d[3];
          // Evaluated without clamping, otherwise t would be pulled back to the end and the search
          // would stand still.
          if (EvaluateDerivativesAt(t, 2, 0.0, true, d, true) != 0) break;
          QmgVector3d r = d[0] - point;
          double g = d[1].Dot(r);
          double dg = d[1].SquaredLength() + d[2].Dot(r);
          if (!(dg > 0.0)) break;
          double dt = -g / dg;
          if (std::fabs(dt) > 10.0 * step) dt = dt > 0 ? 10.0 * step : -10.0 * step;
          t += dt;
          if (std::fabs(dt) <= 1e-15 * (1.0 + std::fabs(t))) break;
        }
        Sample s;
        // A result that came back into the interval is dropped, since the inner search covers that
        // part.
        if ((side == 0 ? t < iv.m_dMin : t > iv.m_dMax) && Probe(*this, t, true, point, &s, true)) {
          // The foot replaces the end.
          for (uint32_t k = 0; k < cands.Count(); ++k)
            if (cands[k].t == e.t) cands[k] = s;
        }
      }
    }
  }
  // Sort by distance, drop duplicates (same point within the tolerance).
  std::sort(cands.Data(), cands.Data() + cands.Count(),
            [](const Sample& a, const Sample& b) { return a.dist < b.dist || (a.dist == b.dist && a.t < b.t); });
  // The candidates are sorted by now, which both the nearest test and the duplicate test rely on:
  // of two equal points the nearer one stays.
  for (uint32_t i = 0; i < cands.Count(); ++i) {
    const Sample& s = cands[i];
    if (bound != nullptr && s.dist > *bound) continue;
    // Ties are kept: two feet at distance 2 on different places are both returned. Those after the
    // first farther one are farther still, so the loop can stop.
    if (nearestOnly && s.dist > cands[0].dist + tol) break;
    bool duplicate = false;
    for (uint32_t k = 0; k < results->Count(); ++k) {
      // Compared in space and not by parameter, so a curve crossing itself at the foot yields one
      // result.
      if (Distance((*results)[k].m_vectors[0], s.point) <= tol) duplicate = true;
    }
    if (duplicate) continue;
    QmgCurvePointResult r;
    r.m_dValue = s.dist;
    r.m_uiKind = 0;
    r.m_dParameter = s.t;
    r.m_vectors[0] = s.point;
    if (results->Append(r) == 0xFFFFFFFFu) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  }
  return kQmgCurveOk;
}

uint32_t QmgCurve::ProjectPointLocal(const QmgVector3d& point, double guess, const QmgInterval* interval,
                                     const double* tolerance, bool* converged, double* parameter) const {
  // Finds one foot near the guess by damped Newton steps, without sampling the curve. The result
  // depends on the guess and need not be the nearest point.
  if (converged == nullptr || parameter == nullptr || !IsFinite(point) || !std::isfinite(guess))
    return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  *converged = false;
  QmgInterval iv = interval != nullptr && !interval->IsEmpty() ? *interval : GetInterval();
  if (iv.IsEmpty() || !IsFinite(iv)) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  // This is a distance, not a parameter step: a point this close to the curve counts as lying on
  // it.
  const double ptol = tolerance != nullptr && *tolerance > 0.0 ? *tolerance : 1e-12;
  // Ends: none at the unbounded marker of a continued kind, none across
  // the seam of a closed periodic curve over its whole period (the result
  // comes back into the interval).
  double lo = iv.m_dMin, hi = iv.m_dMax;
  const double period = GetPeriod();
  const bool acrossSeam = period > 0.0 && iv.Length() >= period * (1.0 - 1e-12);
  if (acrossSeam || (IsOwnExtensible() && IsUnboundedParameter(lo))) lo = -HUGE_VAL;
  if (acrossSeam || (IsOwnExtensible() && IsUnboundedParameter(hi))) hi = HUGE_VAL;
  double t = std::clamp(guess, lo, hi);
  const double span = iv.m_dMax - iv.m_dMin;
  // Running out of steps is no error: the status is still good and the last t is handed out, so
  // callers have to look at converged.
  for (int iter = 0; iter < 60; ++iter) {
    QmgVector3d d[3];
    double at = t;
    if (acrossSeam) {
      // The search runs freely over the seam and just the evaluation is wrapped. With interval [0,
      // 10], period 10 and t = -3, fmod gives -3 and adding the period gives 7.
      at = iv.m_dMin + std::fmod(t - iv.m_dMin, period);
      if (at < iv.m_dMin) at += period;
    }
    const bool beyond = at < iv.m_dMin || at > iv.m_dMax;
    uint32_t status = EvaluateDerivativesAt(at, 2, 0.0, beyond, d, true);
    if (status != 0) return status;
    QmgVector3d r = d[0] - point;
    double g = d[1].Dot(r);
    double dg = d[1].SquaredLength() + d[2].Dot(r);
    double speed = Length(d[1]);
    double dist = Length(r);
    // Orthogonal within angle 1e-10, or on the curve.
    if (dist <= ptol || std::fabs(g) <= 1e-10 * speed * dist) {
      *converged = true;
      break;
    }
    if ((t <= lo && g > 0.0) || (t >= hi && g < 0.0)) {
      *converged = true;  // an end where the distance grows inwards
      break;
    }
    // Where Newton would head for a maximum, a tenth of the interval is taken in the direction of
    // falling distance.
    double dt = dg > 0.0 ? -g / dg : (g > 0.0 ? -0.1 * span : 0.1 * span);
    // Steps are held to half the interval. With one open end lo + hi is infinite and the limit is
    // lifted; with two it is NaN and the limit stays.
    if (std::fabs(dt) > 0.5 * span && !std::isinf(lo + hi)) dt = dt > 0.0 ? 0.5 * span : -0.5 * span;
    // A copy of the foot lies no more than half a period away, so longer steps gain nothing.
    if (acrossSeam && std::fabs(dt) > 0.5 * period) dt = dt > 0.0 ? 0.5 * period : -0.5 * period;
    double next = std::clamp(t + dt, lo, hi);
    // The step no longer moves t. This counts as converged if the line is nearly orthogonal, by a
    // looser 1e-8, or if an end was reached.
    if (std::fabs(next - t) <= 1e-15 * (1.0 + std::fabs(t))) {
      *converged = std::fabs(g) <= 1e-8 * speed * std::max(dist, 1e-300) || next == lo || next == hi;
      t = next;
      break;
    }
    t = next;
  }
  if (acrossSeam) {
    // Brings the result back into the interval in the same way as the evaluation above.
    double wrapped = iv.m_dMin + std::fmod(t - iv.m_dMin, period);
    if (wrapped < iv.m_dMin) wrapped += period;
    t = wrapped;
  }
  *parameter = t;
  return kQmgCurveOk;
}

// --- break parameters -----------------------------------------------------------------------

uint32_t QmgCurve::GetBreakParameters(double angle, QmgArray<double>* parameters) const {
  if (parameters == nullptr) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  parameters->m_uiCount = 0;
  QmgInterval iv = GetInterval();
  if (iv.IsEmpty() || !IsFinite(iv)) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  QmgArray<double> ts;
  QmgArray<uint8_t> isBreak;
  // One piece per span leaves just the ends and the breaks.
  if (!SampleParameters(*this, iv, 1, &ts, &isBreak)) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  parameters->Append(ts[0]);
  for (uint32_t i = 0; i + 1 < ts.Count(); ++i) {
    double a = ts[i];
    double b = ts[i + 1];
    // Straight spans have no turning to divide, and without a positive finite angle the breaks
    // alone are wanted.
    if (angle > 0.0 && std::isfinite(angle) && GetType() != kQmgTypeLine && GetType() != kQmgTypePolyline) {
      // Turning of the tangent over the span, measured on 32 pieces.
      double turn = 0.0;
      QmgVector3d prev;
      bool havePrev = false;
      for (int k = 0; k <= 32; ++k) {
        QmgVector3d d[2];
        // The last tangent is taken from below, so that it belongs to this span and not to the one
        // after the break. Failing and stationary points are skipped, and the turning is measured
        // across them.
        if (EvaluateDerivativesAt(a + (b - a) * k / 32.0, 1, 0.0, false, d, k < 32) != 0) continue;
        QmgVector3d v = d[1];
        if (!v.Normalize()) continue;
        // Rounding can bring the product of two unit vectors slightly above 1, where acos would
        // give NaN.
        if (havePrev) turn += std::acos(std::clamp(prev.Dot(v), -1.0, 1.0));
        prev = v;
        havePrev = true;
      }
      // A turning of 1.0 with angle 0.3 gives 4 pieces and 3 inner parameters. The cap is applied
      // as a double, before the conversion to an integer.
      uint32_t pieces = static_cast<uint32_t>(std::min(1000.0, std::ceil(turn / angle)));
      for (uint32_t k = 1; k < pieces; ++k) parameters->Append(a + (b - a) * k / pieces);
    }
    parameters->Append(b);
  }
  return kQmgCurveOk;
}

// Runs the break search just for its count; a failure shows as 0.
uint32_t QmgCurve::GetPointArraySize() const {
  QmgArray<double> p;
  return GetBreakParameters(0.0, &p) == 0 ? p.Count() : 0;
}

// Answer for kinds without polyline points: the array is emptied even though the call fails.
uint32_t QmgCurve::GetPolylinePoints(const QmgInterval*, QmgArray<QmgVector3d>* points) const {
  if (points != nullptr) points->m_uiCount = 0;
  return QMG_CURVE_FAIL(kQmgCurveNotAvailable);
}

// --- conversion ---------------------------------------------------------------------------------

uint32_t QmgCurve::ConvertToBSpline(const QmgInterval*, const QmgApproximation*,
                                    QmgCountedPtr<QmgBSplineCurve>* out) const {
  // The status below matters to Approximate, which takes it as leave to fit a curve instead.
  if (out != nullptr) *out = QmgCountedPtr<QmgBSplineCurve>();
  return QMG_CURVE_FAIL(kQmgCurveNotAvailable);
}

// Tries the exact form first and fits just when that is missing or refused by the settings. The
// output is cleared at the start, so it is empty after a failure.
uint32_t QmgCurve::Approximate(const QmgInterval* interval, const QmgApproximation* settings, double tolerance,
                               QmgCountedPtr<QmgCurve>* out, double* error) const {
  if (out == nullptr) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  *out = QmgCountedPtr<QmgCurve>();
  if (!std::isfinite(tolerance) || tolerance < 0.0) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  const uint32_t maxDegree = settings != nullptr ? settings->m_uiMaxDegree : kQmgBSplineMaxDegree;
  const bool noRational = settings != nullptr && settings->m_bNoRational;
  QmgCountedPtr<QmgBSplineCurve> exact;
  uint32_t status = ConvertToBSpline(interval, settings, &exact);
  // An exact form is turned down if it is rational against the settings or its degree is above the
  // limit.
  if (status == 0 && exact && (!noRational || !exact->IsRational()) && exact->GetDegree() <= maxDegree) {
    *out = exact.Get();
    if (error != nullptr) *error = 0.0;
    return kQmgCurveOk;
  }
  // A real failure of the conversion is returned; just the lack of an exact form leads on to the
  // fit.
  if (status != 0 && status != kQmgCurveNotAvailable) return status;
  // No exact form the request accepts: a fit within the tolerance.
  if (tolerance == 0.0) return QMG_CURVE_FAIL(kQmgCurveNotAvailable);
  const QmgInterval iv = interval != nullptr && !interval->IsEmpty() ? *interval : GetInterval();
  // An end at the unbounded marker is no real end, and a fit over such a length is refused.
  if (iv.IsEmpty() || !IsFinite(iv) || IsUnboundedParameter(iv.m_dMin) || IsUnboundedParameter(iv.m_dMax))
    return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  // At most cubic and at least linear: a limit of 5 gives 3, 2 gives 2 and 0 gives 1.
  const uint32_t degree = std::max(1u, std::min(3u, maxDegree));
  QmgCountedPtr<QmgBSplineCurve> fit;
  double measured = 0.0;
  status = QmgCurveFit::Fit(*this, iv, degree, tolerance, &fit, &measured);
  if (status != 0) return status;
  *out = fit.Get();
  if (error != nullptr) *error = measured;
  return kQmgCurveOk;
}

// Goes through Approximate with rational forms ruled out, so an exact form without weights is
// still preferred to a fit.
uint32_t QmgCurve::ApproximateNonRational(const QmgInterval* interval, double tolerance, QmgCountedPtr<QmgCurve>* out,
                                          double* error) const {
  QmgApproximation settings;
  settings.m_bNoRational = 1;
  settings.m_dTolerance = tolerance;
  return Approximate(interval, &settings, tolerance, out, error);
}

uint32_t QmgCurve::Convert(const QmgApproximation* settings, QmgCountedPtr<QmgCurve>* out, bool* changed,
                           double* factor) const {
  if (out == nullptr) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  double error = 0.0;
  // Without settings the tolerance is 0, which admits exact forms alone.
  uint32_t status = Approximate(nullptr, settings, settings != nullptr ? settings->m_dTolerance : 0.0, out, &error);
  if (status != 0) return status;
  if (changed != nullptr) *changed = GetType() != kQmgTypeBSplineCurve;
  // Ratio of the new interval length to the old: from [0, 2] to [0, 1] it is 0.5. It is 1 if
  // either length is zero.
  if (factor != nullptr) {
    QmgInterval a = GetInterval();
    QmgInterval b = (*out)->GetInterval();
    *factor = a.Length() > 0.0 && b.Length() > 0.0 ? b.Length() / a.Length() : 1.0;
  }
  return kQmgCurveOk;
}

// Same path as Convert, without reporting a change, a factor or the error.
uint32_t QmgCurve::ConvertSubGeometries(const QmgApproximation* settings, QmgCountedPtr<QmgCurve>* out) const {
  return Approximate(nullptr, settings, settings != nullptr ? settings->m_dTolerance : 0.0, out, nullptr);
}

// Answer for kinds that recognise no analytic curve in themselves; the output is cleared all the
// same.
uint32_t QmgCurve::ConvertToAnalytic(const QmgInterval*, double, QmgCountedPtr<QmgCurve>* out) const {
  if (out != nullptr) *out = QmgCountedPtr<QmgCurve>();
  return QMG_CURVE_FAIL(kQmgCurveNotAvailable);
}
