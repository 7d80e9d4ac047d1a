/*
 * Evaluates a curve held at a fixed distance from a base curve, each time from the base's own
 * derivatives, and builds nearest-point queries and B-spline approximation on that. Evaluate and
 * EvaluatePoint carry the formula; the extended forms send parameters inside the interval to
 * Evaluate and route the others to a continuation beyond the ends, which
 * SolvePointDistanceExtended uses for its end tangents. The base is asked for one derivative more
 * than is returned, since the normal already uses the tangent. Distances below kNull skip the
 * formula and pass straight to the base.
 */
#include "geomlib/curves/GxOffsetCurve.h"

#include <algorithm>
#include <cmath>

#include "geomlib/curves/GxBSplineCurve.h"

namespace {

// Compared with distances and parameter gaps, and also with squared lengths, where 1e-12 stands
// for a vector of length 1e-6.
constexpr double kNull = 1e-12;

double LargestComponent(const GxVector3d& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

bool IsFinite(const GxVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

double ComponentDistance(const GxVector3d& a, const GxVector3d& b) {
  return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z);
}

}  // namespace

GxOffsetCurve::GxOffsetCurve(uint32_t dimension, GxCurve* base, const GxExtent1d& interval,
                             const GxVector3d& direction, double distance)
    : GxCurve(dimension), m_oDirection(direction), m_dDistance(distance), m_oInterval(interval) {
  // Distance 3 on an inner offset of distance 2 becomes distance 5 on the inner's base. The inner
  // direction was made unit in its own construction, so a parallel direction of another length,
  // (0, 0, 2) against (0, 0, 1), does not match and the offsets stay nested.
  if (base != nullptr && base->IsKindOf(kGxClassOffsetCurve)) {
    auto* inner = static_cast<GxOffsetCurve*>(base);
    if (inner->m_pBase != nullptr &&
        ComponentDistance(inner->m_oDirection, direction) <= 1e-12 * (1.0 + LargestComponent(inner->m_oDirection))) {
      base = inner->m_pBase;
      m_dDistance = inner->m_dDistance + distance;
    }
  }
  // Only the curve finally kept gets a reference, given back in the destructor; a folded inner
  // offset is read above and not held.
  m_pBase = base;
  if (m_pBase != nullptr) m_pBase->AddReference();
  (void)m_oDirection.Normalize();
}

GxOffsetCurve::~GxOffsetCurve() {
  if (m_pBase != nullptr) m_pBase->ReleaseReference();
}

GxStatus GxOffsetCurve::Copy(GxContext* context, GxCurve** copy) const {
  *copy = new (context) GxOffsetCurve(GetDimension(), m_pBase, m_oInterval, m_oDirection, m_dDistance);
  return *copy != nullptr ? kGxSuccess : kGxOutOfMemory;
}

GxExtent1d* GxOffsetCurve::GetNaturalInterval(GxExtent1d* interval) const {
  *interval = m_oInterval;
  return interval;
}

GxStatus GxOffsetCurve::EvaluatePoint(double t, GxVector3d* point) const {
  if (m_pBase == nullptr) return kGxOutOfMemory;
  // A distance or a direction that is no number makes no curve.
  if (!std::isfinite(m_dDistance) || !IsFinite(m_oDirection)) return kGxBadArgument;
  // Without a distance no normal is needed, so a base point with a vanishing tangent is still
  // answered.
  if (std::fabs(m_dDistance) < kNull) return m_pBase->EvaluatePoint(t, point);
  // At the end of the interval the tangent is taken from below.
  const bool side = !(std::fabs(t - m_oInterval.m_dMax) < kNull);
  GxVector3d c[2];
  const GxStatus status = m_pBase->Evaluate(t, 1, side, c);
  if (status != kGxSuccess) return status;
  // With C' = (1, 0, 0), D = (0, 0, 1) and distance 2 the product is (0, -1, 0), so the base point
  // (5, 0, 0) moves to (5, -2, 0).
  GxVector3d m = Cross(c[1], m_oDirection);
  if (c[1].SquaredLength() < kNull || m.SquaredLength() < kNull) return kGxBadArgument;
  (void)m.Normalize();
  *point = c[0] + m_dDistance * m;
  return kGxSuccess;
}

GxStatus GxOffsetCurve::Evaluate(double t, uint32_t n, bool side, GxVector3d* out) const {
  if (m_pBase == nullptr) return kGxOutOfMemory;
  if (!std::isfinite(m_dDistance) || !IsFinite(m_oDirection)) return kGxBadArgument;
  // At the upper end the derivatives are taken from below whatever side the caller chose, because
  // the offset has no stretch above it.
  if (std::fabs(t - m_oInterval.m_dMax) < kNull) side = false;
  if (std::fabs(m_dDistance) < kNull) return m_pBase->Evaluate(t, n, side, out);
  // Keeps the request within c: n = 2 needs the base's derivatives 0 to 3, which fill its four
  // entries. The zero-distance case has already left and is not held to this limit.
  if (n > 2) return kGxDegenerate;
  GxVector3d c[4];
  const GxStatus status = m_pBase->Evaluate(t, n + 1, side, c);
  if (status != kGxSuccess) return status;
  const GxVector3d m = Cross(c[1], m_oDirection);
  const double mm = m.SquaredLength();
  if (c[1].SquaredLength() < kNull || mm < kNull) return kGxBadArgument;
  const double length = std::sqrt(mm);
  out[0] = c[0] + (m_dDistance / length) * m;
  if (n == 0) return kGxSuccess;
  // The derivatives of N = m/|m|, with m' = C'' × D and m'' = C''' × D.
  const GxVector3d m1 = Cross(c[2], m_oDirection);
  // Powers of |m| for differentiating m / |m|: l3 is |m| cubed, and l3 * mm further down is its
  // fifth power.
  const double l3 = mm * length;
  const double mm1 = Dot(m, m1);
  const GxVector3d n1 = (1.0 / length) * m1 - (mm1 / l3) * m;
  out[1] = c[1] + m_dDistance * n1;
  if (n == 1) return kGxSuccess;
  const GxVector3d m2 = Cross(c[3], m_oDirection);
  // The product rule applied to n1: both of its parts yield an m1 term, hence the factor 2, and
  // the last term comes from differentiating 1 / |m|^3.
  const GxVector3d n2 = (1.0 / length) * m2 - (2.0 * mm1 / l3) * m1 -
                        ((m1.SquaredLength() + Dot(m, m2)) / l3) * m + (3.0 * mm1 * mm1 / (l3 * mm)) * m;
  out[2] = c[2] + m_dDistance * n2;
  return kGxSuccess;
}

GxStatus GxOffsetCurve::EvaluateExtended(double t, uint32_t n, bool side, double, bool allowOutside,
                                         GxVector3d* out, bool polynomialExtension) const {
  // When leaving the interval is not allowed, t is not clamped: Evaluate takes it as it is.
  if (!allowOutside || (t >= m_oInterval.m_dMin && t <= m_oInterval.m_dMax)) return Evaluate(t, n, side, out);
  // The tangent line beyond an open end is found with one derivative more
  // than asked, and the offset's own evaluation stops at the second: the
  // line's second derivative, like the cubic continuation of a real
  // offset, answers kGxDegenerate.
  if (!polynomialExtension && n >= 2 && std::fabs(m_dDistance) >= kNull && !IsSmoothlyClosed(m_oInterval)) {
    return kGxDegenerate;
  }
  return EvaluateBeyondInterval(t, n, side, out, polynomialExtension);
}

GxStatus GxOffsetCurve::EvaluatePointExtended(double t, double tolerance, bool allowOutside, GxVector3d* out,
                                              bool polynomialExtension) const {
  return EvaluateExtended(t, 0, false, tolerance, allowOutside, out, polynomialExtension);
}

GxStatus GxOffsetCurve::SolvePointDistanceExtended(const GxExtent1d& interval, uint32_t type, const GxVector3d& point,
                                                   double tolerance, const double* value, const void* vectorData,
                                                   uint32_t maxSolutions, GxSolutionArray& solutions,
                                                   bool extend) const {
  if (!extend) {
    return SolvePointDistance(interval, type, point, tolerance, value, vectorData, maxSolutions, solutions);
  }
  // Over the whole curve, as the nearest-point problem, then the feet on
  // the end tangents beyond either end.
  const uint32_t inner = type == kGxProblemNearest0 ? kGxProblemNearest0 : kGxProblemNearest;
  // Every type but kGxProblemNearest0 is solved as kGxProblemNearest, while the pruning at the end
  // tests the type the caller passed.
  GxStatus status =
      SolvePointDistance(m_oInterval, inner, point, tolerance, value, vectorData, maxSolutions, solutions);
  if (status != kGxSuccess) return status;
  for (int end = 0; end < 2; ++end) {
    const double e = end == 0 ? m_oInterval.m_dMin : m_oInterval.m_dMax;
    GxVector3d d[2];
    if ((status = EvaluateExtended(e, 1, true, tolerance, true, d, false)) != kGxSuccess) return status;
    const double speed2 = d[1].SquaredLength();
    // Foot of the perpendicular on the tangent line: with e = 0, d[0] at the origin, d[1] = (2, 0,
    // 0) and the point (-4, 3, 0), s = -8 / 4 = -2. A vanishing speed leaves s = e, which the next
    // test skips.
    const double s = speed2 > kNull ? e + Dot(point - d[0], d[1]) / speed2 : e;
    if ((end == 0 && !(s < e)) || (end == 1 && !(s > e))) continue;
    GxVector3d r;
    if ((status = EvaluateExtended(s, 0, true, tolerance, true, &r, false)) != kGxSuccess) return status;
    const double distance = (r - point).Length();
    if (type == kGxProblemNearest0 && !(distance < tolerance)) continue;
    GxSolution solution{};
    solution.kind = kGxSolutionPoint;
    solution.a.value = distance;
    solution.a.t1 = s;
    solutions.Add(solution);
  }
  if (type == kGxProblemNearest) {
    double best = HUGE_VAL;
    for (uint32_t i = 0; i < solutions.GetCount(); ++i) best = std::fmin(best, solutions[i].a.value);
    // Walked from the back so that a removal does not shift records still to be tested. With
    // distances 3, 3.0005 and 5 and tolerance 0.001, a non-zero maxSolutions keeps the first two;
    // zero keeps only exact ties with the best.
    for (uint32_t i = solutions.GetCount(); i-- > 0;) {
      const double excess = solutions[i].a.value - best;
      if (maxSolutions != 0 ? excess > tolerance : excess != 0.0) solutions.RemoveAt(i, 1);
    }
  } else if (type == kGxProblemNearest0 && maxSolutions == 0 && solutions.GetCount() > 1) {
    // The first record in array order stays; distances are not compared here.
    solutions.RemoveAt(1, solutions.GetCount() - 1);
  }
  return kGxSuccess;
}

GxStatus GxOffsetCurve::CreateSubCurve(GxContext* context, const GxExtent1d* interval, bool approximate,
                                       double tolerance, double* deviation, GxCurve** curve) const {
  *curve = nullptr;
  if (!approximate) return kGxBadArgument;
  const GxExtent1d range = interval != nullptr ? *interval : m_oInterval;
  // Written negated so that a NaN end is refused along with an empty or reversed range.
  if (!(range.m_dMin < range.m_dMax)) return kGxBadArgument;
  GxTA<double> breaks;
  breaks.Add(range.m_dMin);
  breaks.Add(range.m_dMax);
  if (breaks.GetCount() != 2) return kGxOutOfMemory;
  GxBSplineCurve* made = nullptr;
  const GxStatus status = ApproximateByBSpline(context, nullptr, breaks, tolerance, deviation, &made);
  if (status != kGxSuccess) return status;
  *curve = made;
  return kGxSuccess;
}
