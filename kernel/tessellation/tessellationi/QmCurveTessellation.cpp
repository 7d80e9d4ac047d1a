#include "tessellation/tessellationi/QmCurveTessellation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "base/DebugStatistics.h"
#include "base/QmStrongAssertFailed.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgBSplineBasis.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCircle.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgIntersectionCurve.h"
#include "qmkgeom/QmgPolyline.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSurfaceClosureTable.h"
#include "tessellation/tessellationi/QmCurveCutTable.h"
#include "tessellation/tessellationi/QmLoopCrossingBreaks.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "topology/QmCoEdge.h"
#include "topology/QmLoop.h"
#include "topology/QmVertex.h"

namespace {
constexpr char16_t kSource[] = u"tessellation/tessellationi";
constexpr double kPi = 3.14159265358979323846;

constexpr QmKGeomUnitTrace<uint32_t> Traced{kSource};

double Wrapped(double x, double lo, double hi, bool periodic) {
  const double period = hi - lo;
  if (x < lo) return periodic ? x + period * std::ceil((lo - x) / period) : lo;
  if (x > hi) return periodic ? x - period * std::ceil((x - hi) / period) : hi;
  return x;
}

double Squared(const QmgVector3d& v) { return v.SquaredLength(); }

bool IsBSplineOfDegreeBelow2(const QmgCurve& curve) {
  return curve.GetType() == kQmgTypeBSplineCurve && static_cast<const QmgBSplineCurve&>(curve).GetDegree() < 2;
}

thread_local qmtessi::RefineWork t_work;
thread_local uint32_t t_cappedCurves = 0;

// The curve being tessellated, for the refinement's evaluations.
struct CurveSource {
  const QmgSurface* m_pSurface;
  const QmgCurve* m_pCurve;
  const QmgDomain* m_pDomain;
  bool m_bWrap;
  bool m_bPeriodicU;
  bool m_bPeriodicV;
  uint8_t m_ucSide;
  bool m_bUVList;
};

uint32_t EvaluateSourcePoint(void* user, double t, QmEdgeTessPoint& point, QmgVector3d& tangent,
                             QmgVector2d* secondUV) {
  const auto& s = *static_cast<const CurveSource*>(user);
  point = QmEdgeTessPoint();
  point.m_dParameter = t;
  QmgVector2d uv(kQmNoUV, kQmNoUV);
  QmgVector2d second(kQmNoUV, kQmNoUV);
  const bool wantUV = s.m_pDomain == nullptr && s.m_bUVList;
  const uint32_t status = EvaluateCurvePoint(s.m_pSurface, *s.m_pCurve, s.m_pDomain, s.m_bWrap, s.m_bPeriodicU,
                                             s.m_bPeriodicV, t, uv, point.m_oPoint, &tangent,
                                             wantUV ? &second : nullptr, s.m_ucSide);
  if (status != 0) return status;
  if (s.m_pDomain != nullptr || wantUV) point.m_oUV = uv;
  if (secondUV != nullptr) *secondUV = second;
  return 0;
}

// A point of the surface at a UV clamped into the domain.
bool SurfacePointAt(const QmgSurface& surface, const QmgDomain* domain, QmgVector2d uv, QmgVector3d& point) {
  const QmgDomain d = domain != nullptr ? *domain : surface.GetDomain();
  uv.m_dX = std::fmin(std::fmax(uv.m_dX, d.m_min.m_dX), d.m_max.m_dX);
  uv.m_dY = std::fmin(std::fmax(uv.m_dY, d.m_min.m_dY), d.m_max.m_dY);
  const double tolerance = kQmTessEvaluationTolerance;
  QmgVector3d out[4];
  if (surface.EvaluateDerivativesAt(uv, 0, &tolerance, 0, out) != 0) return false;
  point = out[0];
  return true;
}

bool QuarterPoint(const QmMidpointTest& test, const QmEdgeTessPoint& a, const QmEdgeTessPoint& b, double wa,
                  QmgVector3d& out) {
  if (test.m_pCurve != nullptr) {
    QmgVector2d uv;
    const double t = wa * a.m_dParameter + (1.0 - wa) * b.m_dParameter;
    return EvaluateCurvePoint(test.m_pSurface, *test.m_pCurve, test.m_pDomain, test.m_bWrap, test.m_bPeriodicU,
                              test.m_bPeriodicV, t, uv, out, nullptr, nullptr, test.m_ucSide) == 0;
  }
  const QmgVector2d uv(wa * a.m_oUV.m_dX + (1.0 - wa) * b.m_oUV.m_dX, wa * a.m_oUV.m_dY + (1.0 - wa) * b.m_oUV.m_dY);
  return SurfacePointAt(*test.m_pSurface, test.m_pDomain, uv, out);
}

bool CheckTangentAngle(const QmEdgeTessPoint& prev, const QmEdgeTessPoint& next, const QmgVector3d& p,
                       const QmgVector3d& tangent, double c, const QmCurveTessTolerances& tol,
                       const QmMidpointTest& test, bool full) {
  const double g2 = tol.m_dGranularity2;
  const QmgVector3d d = next.m_oPoint - prev.m_oPoint;
  const double d2 = Squared(d);
  const double t2 = Squared(tangent);
  if (d2 <= g2 || t2 <= g2) return true;
  const double td = tangent.Dot(d);
  if (td < 0.0) return false;
  const double a2 = Squared(prev.m_oPoint - p);
  const double b2 = Squared(next.m_oPoint - p);
  if ((a2 <= g2 && b2 > tol.m_dChord2) || (b2 <= g2 && a2 > tol.m_dChord2)) {
    qmtessi::RecordTessEvent("QMKERNEL_TESS_STANDARD_TANANGLE_POTENTIAL_DISCONTINUITY");
    return true;
  }
  const double q = td * td / (t2 * d2);
  if (q < c) {
    qmtessi::RecordTessEvent("QMKERNEL_TESS_STANDARD_TANANGLE_SPLIT");
    return false;
  }
  if (!full) return true;
  if (d2 * 0.25 * (1.0 - q) / q <= tol.m_dChord2) return true;
  if (test.m_pCurve == nullptr && test.m_pSurface == nullptr) {
    qmtessi::RecordTessEvent("QMKERNEL_TESS_STANDARD_TANANGLE_POTENTIAL_OSCILLATION_NOT_CHECKED");
    return true;
  }
  QmgVector3d q1;
  QmgVector3d q3;
  if (!QuarterPoint(test, prev, next, 0.75, q1) || !QuarterPoint(test, prev, next, 0.25, q3)) {
    qmtessi::RecordTessEvent("QMKERNEL_TESS_STANDARD_TANANGLE_CHECK_FAILURE");
    return true;
  }
  const QmgVector3d c1 = prev.m_oPoint * 0.75 + next.m_oPoint * 0.25;
  const QmgVector3d c3 = prev.m_oPoint * 0.25 + next.m_oPoint * 0.75;
  if (Squared(q1 - c1) <= tol.m_dChord2 && Squared(q3 - c3) <= tol.m_dChord2) {
    qmtessi::RecordTessEvent("QMKERNEL_TESS_STANDARD_TANANGLE_POTENTIAL_OSCILLATION_DISMISSED");
    return true;
  }
  qmtessi::RecordTessEvent("QMKERNEL_TESS_STANDARD_TANANGLE_POTENTIAL_OSCILLATION_VERIFIED");
  return false;
}

// The distinct values of a B-spline curve's full knot vector (in its own
// parameters) with their multiplicities, from the vector in place into
// arrays sized for it once. false when there is no memory for them.
bool DistinctKnots(const QmgBSplineCurve& curve, QmgArray<double>& knots, QmgArray<uint32_t>& multiplicities) {
  const QmgArray<double>& full = curve.GetFullKnots();
  return knots.Reserve(full.Count()) && multiplicities.Reserve(full.Count()) &&
         QmgBSplineBasis::CompressKnots(full.Data(), full.Count(), &knots, &multiplicities);
}

// The corner knots of a B-spline curve strictly inside the travel range,
// in the direction of travel.
void CollectCornerKnots(const QmgBSplineCurve& curve, double t0, double t1, double angleRadians,
                        std::vector<double>& out) {
  QmgArray<double> knots;
  QmgArray<uint32_t> multiplicities;
  if (!DistinctKnots(curve, knots, multiplicities)) return;
  const uint32_t degree = curve.GetDegree();
  const uint32_t n = knots.Count();
  if (n < 3 || multiplicities.Count() != n) return;
  const bool up = t1 > t0;
  const double lo = up ? t0 : t1;
  const double hi = up ? t1 : t0;
  for (uint32_t step = 1; step + 1 <= n; ++step) {
    const uint32_t k = up ? step : n - 1 - step;
    const double t = curve.FromOwn(knots[k]);
    if (!(t > lo && t < hi)) break;
    if (multiplicities[k] < degree) continue;
    QmgVector3d left[2];
    QmgVector3d right[2];
    const bool leftOk = curve.EvaluateDerivativesAt(t, 1, kQmTessEvaluationTolerance, false, left, false) == 0;
    const bool rightOk = curve.EvaluateDerivativesAt(t, 1, kQmTessEvaluationTolerance, false, right, true) == 0;
    bool smooth = false;
    if (leftOk && rightOk) {
      const double l2 = Squared(left[1]);
      const double r2 = Squared(right[1]);
      if (l2 >= 1e-24 && r2 >= 1e-24) {
        double cosine = left[1].Dot(right[1]) / std::sqrt(l2 * r2);
        cosine = std::fmin(1.0, std::fmax(-1.0, cosine));
        smooth = std::acos(cosine) < angleRadians;
      }
    }
    if (!smooth) out.push_back(t);
  }
}
}  // namespace

// ---- tolerances and tests ---------------------------------------------------------

QmCurveTessTolerances QmCurveTessTolerances::From(double chordHeight, double angleDegrees) {
  QmCurveTessTolerances t;
  const double a = angleDegrees * kPi / 180.0;
  t.m_dChord2 = chordHeight * chordHeight;
  // A turn is compared by its squared cosine, which falls only up to a
  // right angle: a bound of a right angle or more (a half turn for the
  // halves) lets every turn that keeps its direction pass, rather than
  // reading 180 degrees as 0.
  t.m_dCos2 = a >= kPi / 2.0 ? 0.0 : std::cos(a) * std::cos(a);
  t.m_dCos2Half = a >= kPi ? 0.0 : std::cos(a / 2.0) * std::cos(a / 2.0);
  const double g = *GetTessGranularityRef();
  t.m_dGranularity2 = g * g;
  constexpr double kSmallestAngle = 0.1 * kPi / 180.0 * (1.0 - 1e-9);
  if (a >= kSmallestAngle && a < kPi)
    t.m_uiMaxIntervals = std::max(kQmTessMaxIntervals, static_cast<uint32_t>(std::ceil(4.0 * kPi / a)));
  return t;
}

bool IsTurningWithinAngle(const QmgVector3d& p0, const QmgVector3d& p1, const QmgVector3d& p2, double cos2,
                          double granularity2) {
  const QmgVector3d d1 = p1 - p0;
  const QmgVector3d d2 = p2 - p1;
  const double l1 = Squared(d1);
  const double l2 = Squared(d2);
  if (l1 <= granularity2 || l2 <= granularity2) return true;
  const double dot = d1.Dot(d2);
  if (dot < 0.0) return false;
  return dot * dot / (l1 * l2) >= cos2;
}

bool IsWithinChordHeight(const QmgVector3d& p0, const QmgVector3d& pm, const QmgVector3d& p1, double chord2,
                         double granularity2) {
  const QmgVector3d m = (p0 + p1) * 0.5;
  const QmgVector3d e = pm - m;
  const QmgVector3d f = p0 - m;
  const double e2 = Squared(e);
  const double f2 = Squared(f);
  if (e2 < granularity2 || f2 < granularity2) return true;
  const double fe = f.Dot(e);
  return e2 - fe * fe / f2 <= chord2;
}

bool IsPointSequenceDegenerate(const QmEdgeTessPointArray& points, double e) {
  if (points.m_uiCount == 0) ThrowStrongAssertFailed();
  const double e2 = e * e;
  const QmEdgeTessPoint* p = points.m_pData;
  if (!(Squared(p[points.m_uiCount - 1].m_oPoint - p[0].m_oPoint) < e2)) return false;
  for (uint32_t i = 1; i < points.m_uiCount; ++i)
    if (!(Squared(p[i].m_oPoint - p[i - 1].m_oPoint) < e2)) return false;
  return true;
}

namespace {
// The middle of the parameter segment from a to b, taken the short way
// round a closed direction of the domain, as the face's triangulation takes
// it, and brought back into the domain there. False for parameters that
// are not finite.
bool ParameterMidpoint(const QmgVector2d& a, const QmgVector2d& b, const QmgDomain& domain, const bool closed[2],
                       double mid[2]) {
  const double from[2] = {a.m_dX, a.m_dY}, to[2] = {b.m_dX, b.m_dY};
  const double lo[2] = {domain.m_min.m_dX, domain.m_min.m_dY};
  const double periods[2] = {domain.m_max.m_dX - domain.m_min.m_dX, domain.m_max.m_dY - domain.m_min.m_dY};
  for (int k = 0; k < 2; ++k) {
    if (!std::isfinite(from[k]) || !std::isfinite(to[k])) return false;
    double step = to[k] - from[k];
    const bool round = closed[k] && std::isfinite(periods[k]) && periods[k] > 0.0;
    if (round) step -= std::round(step / periods[k]) * periods[k];
    mid[k] = from[k] + 0.5 * step;
    if (round) mid[k] -= std::floor((mid[k] - lo[k]) / periods[k]) * periods[k];
  }
  return true;
}

// A plane maps parameter segments onto chords, a cylinder onto helices
// that turn as the chord's ends do (their sag is the one the curve's own
// test bounds): only the other kinds need the test below.
bool SegmentsMayStray(const QmgSurface& surface) {
  const uint32_t type = surface.GetType();
  return type != kQmgTypePlane && type != kQmgTypeCylinder;
}

// The parameter segment between two parameter pairs of a surface keeps
// within the chord height of the chord between the 3D points p0 and p1:
// its middle, on the surface, lies that close to the chord's line.
bool SegmentImageKeepsToChord(const QmgSurface& surface, const QmgDomain& range, const bool closed[2],
                              const QmgVector2d& a, const QmgVector2d& b, const QmgVector3d& p0, const QmgVector3d& p1,
                              const QmCurveTessTolerances& tol) {
  if (!SegmentsMayStray(surface)) return true;
  double mid[2];
  if (!ParameterMidpoint(a, b, range, closed, mid)) return true;
  QmgVector3d s;
  if (surface.Evaluate(QmgVector2d(mid[0], mid[1]), &s) != 0) return true;
  return IsWithinChordHeight(p0, s, p1, tol.m_dChord2, tol.m_dGranularity2);
}

// The same for a face sharing the points: its parameter curve at the
// interval's ends, mapped to its own parameter.
bool SharedCurveKeepsToChord(const QmSharedParameterCurve& c, const QmEdgeTessPoint& a, const QmEdgeTessPoint& b,
                             const QmCurveTessTolerances& tol) {
  QmgVector3d ua, ub;
  if (c.m_pCurve->Evaluate(c.m_dScale * a.m_dParameter + c.m_dShift, kQmTessEvaluationTolerance, 0, &ua) != 0 ||
      c.m_pCurve->Evaluate(c.m_dScale * b.m_dParameter + c.m_dShift, kQmTessEvaluationTolerance, 0, &ub) != 0)
    return true;
  return SegmentImageKeepsToChord(*c.m_pSurface, c.m_pSurface->GetDomain(), c.m_abClosed, QmgVector2d(ua.m_dX, ua.m_dY),
                                  QmgVector2d(ub.m_dX, ub.m_dY), a.m_oPoint, b.m_oPoint, tol);
}

// A curve given by its parameters on a surface is meshed by the straight
// parameter segments between its points: the face's triangulation runs its
// boundary there, and the points it puts on such a segment take the
// chord's 3D points. Where the segment's image on the surface strays from
// the chord by more than the chord height (near a pole, where a short
// chord spans a wide angle of the parameter round it), the boundary of the
// face's parameter polygon is not the boundary of its mesh: the interval
// is split. The faces that take the same points (the edge is tessellated
// once) are held to it the same way.
bool ParameterChordKeepsToChord(const QmEdgeTessPoint& a, const QmEdgeTessPoint& b, const QmCurveTessTolerances& tol,
                                const QmMidpointTest& test) {
  if (test.m_bParameterLine) return true;
  if (test.m_pShared != nullptr)
    for (uint32_t k = 0; k < test.m_pShared->m_uiCount && k < 2; ++k) {
      const QmSharedParameterCurve& c = test.m_pShared->m_aCurves[k];
      if (c.m_pSurface != nullptr && c.m_pCurve != nullptr && !SharedCurveKeepsToChord(c, a, b, tol)) return false;
    }
  if (test.m_pSurface == nullptr || test.m_pCurve == nullptr || test.m_pDomain == nullptr) return true;
  if (a.m_oUV.m_dX == kQmNoUV || b.m_oUV.m_dX == kQmNoUV) return true;
  const auto closedAlong = [&test](int k) {
    if (test.m_aiClosed[k] < 0) test.m_aiClosed[k] = QmSurfaceClosureTable::IsClosed(*test.m_pSurface, k == 0) ? 1 : 0;
    return test.m_aiClosed[k] == 1;
  };
  const bool closed[2] = {test.m_bPeriodicU && closedAlong(0), test.m_bPeriodicV && closedAlong(1)};
  // The period is the surface's, whatever part of it the face's domain is.
  return SegmentImageKeepsToChord(*test.m_pSurface, test.m_pSurface->GetDomain(), closed, a.m_oUV, b.m_oUV,
                                  a.m_oPoint, b.m_oPoint, tol);
}

}  // namespace

int NeedsSplitAtMidpoint(const QmEdgeTessPoint& a, const QmEdgeTessPoint& b, const QmEdgeTessPoint& p,
                         const QmgVector3d* tangent, const QmCurveTessTolerances& tol, const QmMidpointTest& test,
                         const QmgVector3d* startTangent, const QmgVector3d* endTangent) {
  const double c = tol.m_dCos2Half;
  if (!IsTurningWithinAngle(a.m_oPoint, p.m_oPoint, b.m_oPoint, c, tol.m_dGranularity2)) return 1;
  if (!IsWithinChordHeight(a.m_oPoint, p.m_oPoint, b.m_oPoint, tol.m_dChord2, tol.m_dGranularity2)) return 2;
  if (!ParameterChordKeepsToChord(a, b, tol, test)) return 2;
  if (tangent != nullptr) {
    if (!CheckTangentAngle(a, b, p.m_oPoint, *tangent, c, tol, test, true)) return 1;
    if (startTangent != nullptr && !CheckTangentAngle(a, b, p.m_oPoint, *startTangent, c, tol, test, false))
      return 1;
    if (endTangent != nullptr && !CheckTangentAngle(a, b, p.m_oPoint, *endTangent, c, tol, test, false)) return 1;
  }
  return 0;
}

// ---- evaluation -------------------------------------------------------------------------

uint32_t EvaluateCurvePoint(const QmgSurface* surface, const QmgCurve& curve, const QmgDomain* domain, bool wrap,
                            bool periodicU, bool periodicV, double t, QmgVector2d& uv, QmgVector3d& point,
                            QmgVector3d* tangent, QmgVector2d* secondUV, uint8_t side) {
  QmgVector3d d[2];
  if (domain != nullptr) {
    if (surface == nullptr) return Traced(0xFFFFFFFFu, __LINE__);
    if (curve.EvaluateDerivativesAt(t, 1, kQmTessEvaluationTolerance, false, d) != 0)
      return Traced(0xFFFFFFFFu, __LINE__);
    double u = d[0].m_dX;
    double v = d[0].m_dY;
    if (wrap) {
      const double width = domain->m_max.m_dX - domain->m_min.m_dX;
      const double height = domain->m_max.m_dY - domain->m_min.m_dY;
      if (!(width != 0.0) || !(height != 0.0) || !std::isfinite(width) || !std::isfinite(height))
        return Traced(0xFFFFFFFFu, __LINE__);
      u = Wrapped(u, domain->m_min.m_dX, domain->m_max.m_dX, periodicU);
      v = Wrapped(v, domain->m_min.m_dY, domain->m_max.m_dY, periodicV);
    }
    if (!std::isfinite(u) || !std::isfinite(v)) return Traced(0xFFFFFFFFu, __LINE__);
    const double tolerance = kQmTessEvaluationTolerance;
    QmgVector3d s[4];
    if (surface->EvaluateDerivativesAt(QmgVector2d(u, v), 1, &tolerance, 0, s) != 0)
      return Traced(0xFFFFFFFFu, __LINE__);
    point = s[0];
    if (tangent != nullptr) *tangent = s[2] * d[1].m_dX + s[1] * d[1].m_dY;
    uv = QmgVector2d(u, v);
    return 0;
  }
  if (curve.EvaluateDerivativesAt(t, 1, kQmTessEvaluationTolerance, false, d) != 0)
    return Traced(0xFFFFFFFFu, __LINE__);
  point = d[0];
  if (tangent != nullptr) *tangent = d[1];
  if (secondUV != nullptr && curve.GetType() == kQmgTypeIntersectionCurve) {
    QmgVector2d first;
    QmgVector2d second;
    if (static_cast<const QmgIntersectionCurve&>(curve).GetSurfaceParameters(t, &first, &second) != 0)
      return Traced(0xFFFFFFFFu, __LINE__);
    uv = side == 0 ? first : second;
    *secondUV = side == 0 ? second : first;
  }
  return 0;
}

// ---- the refinement loop ------------------------------------------------------------

namespace {
// The inner knots of a B-spline curve in its parameter, sorted (true).
bool CollectInnerKnots(const QmgBSplineCurve& curve, std::vector<double>& knots) {
  // The distinct values read in place: each that differs from the one
  // before, the first and the last left out.
  const QmgArray<double>& full = curve.GetFullKnots();
  const double* own = full.Data();
  knots.clear();
  for (uint32_t k = 1; k < full.Count(); ++k)
    if (own[k] != own[k - 1]) knots.push_back(curve.FromOwn(own[k]));
  if (!knots.empty()) knots.pop_back();
  std::sort(knots.begin(), knots.end());
  return true;
}

// The largest value of a function that rises then falls between lo and
// hi, by golden-section steps; infinity as soon as one value is infinite
// (the callers' sign that a value already settles their question).
template <typename Value>
double GoldenSectionPeak(double lo, double hi, int steps, Value value) {
  constexpr double kGolden = 0.6180339887498949;
  double x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
  double s1 = value(x1);
  if (std::isinf(s1)) return s1;
  double s2 = value(x2);
  if (std::isinf(s2)) return s2;
  for (int step = 0; step < steps; ++step) {
    if (s1 >= s2) {
      hi = x2;
      x2 = x1;
      s2 = s1;
      x1 = hi - kGolden * (hi - lo);
      s1 = value(x1);
      if (std::isinf(s1)) return s1;
    } else {
      lo = x1;
      x1 = x2;
      s1 = s2;
      x2 = lo + kGolden * (hi - lo);
      s2 = value(x2);
      if (std::isinf(s2)) return s2;
    }
  }
  return std::fmax(s1, s2);
}

// Whether an interval within one piece of the refinement's polynomial
// curve (Refinement::m_pPieceKnots) strays from its chord beyond the
// height. The piece's offset from the chord's line over the interval's
// share s is the cubic w(s) = s (1 - s) (alpha + beta s), whose middle
// w(1/2) = (alpha + beta / 2) / 4 and slope there w'(1/2) = beta / 4 the
// midpoint's point and tangent give; its peak is found on the polynomial,
// without evaluating the curve again. An interval over several pieces is
// left to the measure after the refinement.
bool PieceStraysFromChord(const qmtessi::Refinement& r, const QmEdgeTessPoint& a, const QmEdgeTessPoint& b,
                          const QmEdgeTessPoint& mid, const QmgVector3d& tangent) {
  const std::vector<double>& knots = *r.m_pPieceKnots;
  const double lo = std::fmin(a.m_dParameter, b.m_dParameter), hi = std::fmax(a.m_dParameter, b.m_dParameter);
  const auto next = std::upper_bound(knots.begin(), knots.end(), lo);
  if (next != knots.end() && *next < hi) return false;
  const QmCurveTessTolerances& tol = r.m_oTolerances;
  const QmgVector3d chord = b.m_oPoint - a.m_oPoint;
  const double length2 = Squared(chord);
  if (!(0.25 * length2 >= tol.m_dGranularity2)) return false;
  const auto across = [&](const QmgVector3d& d) { return d - chord * (d.Dot(chord) / length2); };
  const QmgVector3d beta = across(tangent * (b.m_dParameter - a.m_dParameter)) * 4.0;
  const QmgVector3d alpha = across(mid.m_oPoint - a.m_oPoint) * 4.0 - beta * 0.5;
  // |w(s)|^2 = s^2 (1 - s)^2 (aa + 2 ab s + bb s^2), no larger than
  // s^2 (1 - s)^2 (|alpha| + |beta| s)^2, whose peak is found in closed
  // form: most intervals keep below the height by it.
  const double aa = Squared(alpha), ab = alpha.Dot(beta), bb = Squared(beta);
  const double na = std::sqrt(aa), nb = std::sqrt(bb);
  const double sb = nb > 0.0 ? (2.0 * (nb - na) + std::sqrt(4.0 * (nb - na) * (nb - na) + 12.0 * na * nb)) / (6.0 * nb)
                             : 0.5;
  const double bound = sb * (1.0 - sb) * (na + nb * sb);
  if (!(bound * bound > tol.m_dChord2)) return false;
  const auto offset2 = [&](double x) { return x * x * (1.0 - x) * (1.0 - x) * (aa + x * (2.0 * ab + bb * x)); };
  constexpr int kSteps = 16;
  int top = 1;
  for (int k = 2; k < kSteps; ++k)
    if (offset2(double(k) / kSteps) > offset2(double(top) / kSteps)) top = k;
  return GoldenSectionPeak(double(top - 1) / kSteps, double(top + 1) / kSteps, 16, offset2) > tol.m_dChord2;
}
}  // namespace

namespace qmtessi {

uint32_t TakeCappedCurveCount() {
  const uint32_t count = t_cappedCurves;
  t_cappedCurves = 0;
  return count;
}

void RecordTessEvent(const char* name) {
  if (AreDebugStatisticsEnabled()) RecordDebugStatistic(nullptr, nullptr, nullptr, name, nullptr, nullptr);
}

ScopedRefineWork::ScopedRefineWork() : m_pWork(t_work.m_bBusy ? &m_oOwn : &t_work) {
  m_pWork->m_bBusy = true;
  m_pWork->m_aLengths.clear();
  m_pWork->m_aStates.clear();
  m_pWork->m_aPending.clear();
  m_pWork->m_aPendingUV.clear();
}

ScopedRefineWork::~ScopedRefineWork() { m_pWork->m_bBusy = false; }

void InsertBreakPoint(Refinement& r, RefineWork& work, uint32_t position, const QmEdgeTessPoint& point,
                      const QmgVector2d* secondUV) {
  QmEdgeTessPointArray& out = *r.m_pOut;
  InsertEdgeTessPoint(out, position, point);
  if (r.m_pUVList != nullptr && secondUV != nullptr) {
    QmTArray<QmgVector2d>& list = *r.m_pUVList;
    list.Append(QmgVector2d());
    QmgVector2d* data = list.GetData();
    const uint32_t at = r.m_uiUVOffset + position;
    for (uint32_t k = list.GetCount() - 1; k > at; --k) data[k] = data[k - 1];
    data[at] = *secondUV;
  }
  const uint32_t interval = position - 1;
  const double whole = work.m_aLengths[interval];
  const double first = point.m_dParameter - out[position - 1].m_dParameter;
  work.m_aLengths[interval] = first;
  work.m_aLengths.insert(work.m_aLengths.begin() + interval + 1, whole - first);
  work.m_aStates[interval] = kCheck;
  work.m_aStates.insert(work.m_aStates.begin() + interval + 1, kCheck);
}

namespace {
// Puts the pending midpoints after the start of every interval marked for
// a split, in one backward walk; both halves get half the length and state
// 2.
void InsertPending(Refinement& r, RefineWork& work) {
  QmEdgeTessPointArray& out = *r.m_pOut;
  const uint32_t n = out.m_uiCount;
  const uint32_t added = static_cast<uint32_t>(work.m_aPending.size());
  if (added == 0) return;
  ReserveEdgeTessPoints(out, n + added);
  const bool withUV = r.m_pUVList != nullptr && work.m_aPendingUV.size() == work.m_aPending.size();
  QmgVector2d* uv = nullptr;
  if (withUV) {
    QmTArray<QmgVector2d>& list = *r.m_pUVList;
    for (uint32_t k = 0; k < added; ++k) list.Append(QmgVector2d());
    uv = list.GetData() + r.m_uiUVOffset;
  }
  const uint32_t intervals = n - 1;
  work.m_aLengths.resize(intervals + added);
  work.m_aStates.resize(intervals + added);
  uint32_t write = n + added - 1;
  uint32_t pending = added;
  uint32_t writeInterval = intervals + added;
  out.m_pData[write] = out.m_pData[n - 1];
  if (uv != nullptr) uv[write] = uv[n - 1];
  for (uint32_t i = intervals; i-- > 0;) {
    const double length = work.m_aLengths[i];
    if (work.m_aStates[i] == kSplit) {
      --pending;
      --write;
      out.m_pData[write] = work.m_aPending[pending];
      if (uv != nullptr) uv[write] = work.m_aPendingUV[pending];
      work.m_aLengths[--writeInterval] = length / 2.0;
      work.m_aStates[writeInterval] = kCheck;
      work.m_aLengths[--writeInterval] = length / 2.0;
      work.m_aStates[writeInterval] = kCheck;
    } else {
      work.m_aLengths[--writeInterval] = length;
      work.m_aStates[writeInterval] = work.m_aStates[i];
    }
    --write;
    out.m_pData[write] = out.m_pData[i];
    if (uv != nullptr) uv[write] = uv[i];
  }
  out.m_uiCount = n + added;
}
}  // namespace

uint32_t RunRefinement(Refinement& r, RefineWork& work) {
  QmEdgeTessPointArray& out = *r.m_pOut;
  uint32_t probes = 0;
  for (;;) {
    if (work.m_aLengths.size() >= r.m_oTolerances.m_uiMaxIntervals) {
      // Stopped with the last pass's halves untested.
      ++t_cappedCurves;
      break;
    }
    work.m_aPending.clear();
    work.m_aPendingUV.clear();
    const uint32_t intervals = static_cast<uint32_t>(work.m_aLengths.size());
    for (uint32_t i = 0; i < intervals; ++i) {
      if (work.m_aStates[i] == kDone) continue;
      const double t = out[i].m_dParameter + 0.5 * work.m_aLengths[i];
      QmEdgeTessPoint mid;
      QmgVector3d tangent;
      QmgVector2d second(kQmNoUV, kQmNoUV);
      if (r.m_pEvaluate(r.m_pUser, t, mid, tangent, r.m_pUVList != nullptr ? &second : nullptr) != 0) {
        if (r.m_bMidpointFailureEnds) return Traced(0xFFFFFFFFu, __LINE__);
        RecordTessEvent("QMKERNEL_TESS_STANDARD_CURVE_EVALUATION_FAILURE");
        r.m_bEvaluationFailed = true;
        work.m_aStates[i] = kDone;
        continue;
      }
      const QmgVector3d* start = i == 0 ? r.m_pStartTangent : nullptr;
      const QmgVector3d* end = i + 1 == intervals ? r.m_pEndTangent : nullptr;
      if (work.m_aStates[i] == kSplit ||
          NeedsSplitAtMidpoint(out[i], out[i + 1], mid, &tangent, r.m_oTolerances, r.m_oTest, start, end) != 0 ||
          (r.m_pPieceKnots != nullptr && PieceStraysFromChord(r, out[i], out[i + 1], mid, tangent))) {
        work.m_aPending.push_back(mid);
        if (r.m_pUVList != nullptr) work.m_aPendingUV.push_back(second);
        work.m_aStates[i] = kSplit;
      } else {
        work.m_aStates[i] = kDone;
      }
    }
    const bool queued = !work.m_aPending.empty();
    InsertPending(r, work);
    if (IsPointSequenceDegenerate(out, 1e-12)) break;
    if (queued) continue;
    const bool probeAllowed = r.m_uiProbePointLimit == 0 || out.m_uiCount < r.m_uiProbePointLimit;
    if (r.m_bEvaluationFailed || probes >= 2 || !probeAllowed || out.m_uiCount < 2) break;
    ++probes;
    double t = out[0].m_dParameter + work.m_aLengths[0] / 50.0;
    if (r.m_bRoundProbe) t = static_cast<float>(t);
    QmEdgeTessPoint probe;
    QmgVector3d tangent;
    if (const uint32_t status = r.m_pEvaluate(r.m_pUser, t, probe, tangent, nullptr); status != 0)
      return Traced(status, __LINE__);
    if (IsTurningWithinAngle(out[0].m_oPoint, probe.m_oPoint, out[1].m_oPoint, r.m_oTolerances.m_dCos2,
                             r.m_oTolerances.m_dGranularity2))
      break;
    for (uint8_t& state : work.m_aStates) state = kSplit;
  }
  return 0;
}

}  // namespace qmtessi

// ---- even spacing -------------------------------------------------------------------

namespace {
// The largest sag of a midpoint off its chord, and the largest of the
// turns the midpoint test bounds by half the angle (between an interval's
// halves, between its chord and the tangent at its midpoint or, at the
// ends, at its end), in radians.
struct IntervalBends {
  double m_dSag = 0.0;
  double m_dTurn = 0.0;
};

double AngleBetween(const QmgVector3d& a, const QmgVector3d& b) {
  const double la = std::sqrt(Squared(a));
  const double lb = std::sqrt(Squared(b));
  if (!(la > 0.0) || !(lb > 0.0)) return 0.0;
  return std::acos(std::fmin(1.0, std::fmax(-1.0, a.Dot(b) / (la * lb))));
}

void AddBend(const QmEdgeTessPoint& a, const QmEdgeTessPoint& b, const QmEdgeTessPoint& mid,
             const QmgVector3d& tangent, const QmgVector3d* endTangent, IntervalBends& bends) {
  const QmgVector3d chord = b.m_oPoint - a.m_oPoint;
  const double c2 = Squared(chord);
  const QmgVector3d e = mid.m_oPoint - (a.m_oPoint + b.m_oPoint) * 0.5;
  const double along = c2 > 0.0 ? e.Dot(chord) : 0.0;
  const double sag2 = Squared(e) - (c2 > 0.0 ? along * along / c2 : 0.0);
  bends.m_dSag = std::fmax(bends.m_dSag, std::sqrt(std::fmax(0.0, sag2)));
  bends.m_dTurn = std::fmax(bends.m_dTurn, AngleBetween(mid.m_oPoint - a.m_oPoint, b.m_oPoint - mid.m_oPoint));
  bends.m_dTurn = std::fmax(bends.m_dTurn, AngleBetween(tangent, chord));
  if (endTangent != nullptr) bends.m_dTurn = std::fmax(bends.m_dTurn, AngleBetween(*endTangent, chord));
}

// The polyline of n equal parameter steps over [t0, t1] when every one of
// its intervals passes the midpoint test (and the probe near the start);
// false, out unchanged, otherwise.
bool TryEvenSteps(qmtessi::Refinement& r, uint32_t n, double t0, double t1, QmEdgeTessPointArray& out,
                  std::vector<QmEdgeTessPoint>& points) {
  points.assign(n + 1, QmEdgeTessPoint());
  points[0] = out[0];
  points[n] = out[out.m_uiCount - 1];
  QmgVector3d tangent;
  for (uint32_t k = 1; k < n; ++k)
    if (r.m_pEvaluate(r.m_pUser, t0 + k * (t1 - t0) / n, points[k], tangent, nullptr) != 0) return false;
  for (uint32_t k = 0; k < n; ++k) {
    QmEdgeTessPoint mid;
    if (r.m_pEvaluate(r.m_pUser, t0 + (k + 0.5) * (t1 - t0) / n, mid, tangent, nullptr) != 0) return false;
    if (NeedsSplitAtMidpoint(points[k], points[k + 1], mid, &tangent, r.m_oTolerances, r.m_oTest,
                             k == 0 ? r.m_pStartTangent : nullptr, k + 1 == n ? r.m_pEndTangent : nullptr) != 0 ||
        (r.m_pPieceKnots != nullptr && PieceStraysFromChord(r, points[k], points[k + 1], mid, tangent)))
      return false;
  }
  QmEdgeTessPoint probe;
  if (r.m_pEvaluate(r.m_pUser, t0 + (t1 - t0) / n / 50.0, probe, tangent, nullptr) != 0 ||
      !IsTurningWithinAngle(points[0].m_oPoint, probe.m_oPoint, points[1].m_oPoint, r.m_oTolerances.m_dCos2,
                            r.m_oTolerances.m_dGranularity2))
    return false;
  for (uint32_t k = 0; k <= n; ++k) out.m_pData[k] = points[k];
  out.m_uiCount = n + 1;
  return true;
}

// The even polyline of the count the bends of n equal steps (their
// largest sag and turn) ask for: n times the root of their sag over the
// height, and n times their turn over half the angle, at least 3, as the
// sag of such steps falls with the square of their number and their turn
// with the number; that count, or one or two more below n, whose intervals
// all pass the midpoint test. Count and test take the chord height down to
// the share, a lowered height taking the granularity down with it (see the
// lowered height in TessellateCurve); the refinement's tolerances come
// back after them. False, out unchanged, when no count passes.
bool EvenStepsForBends(qmtessi::Refinement& r, uint32_t n, const IntervalBends& bends, double t0, double t1,
                       double share, QmEdgeTessPointArray& out) {
  const QmCurveTessTolerances own = r.m_oTolerances;
  if (share < 1.0) {
    r.m_oTolerances.m_dChord2 *= share * share;
    r.m_oTolerances.m_dGranularity2 = std::fmin(r.m_oTolerances.m_dGranularity2, r.m_oTolerances.m_dChord2);
  }
  struct Restore {
    qmtessi::Refinement& r;
    const QmCurveTessTolerances& own;
    ~Restore() { r.m_oTolerances = own; }
  } restore{r, own};
  const double chord = std::sqrt(r.m_oTolerances.m_dChord2);
  const double halfAngle = std::acos(std::sqrt(r.m_oTolerances.m_dCos2Half));
  double needed = 3.0;
  if (chord > 0.0) needed = std::fmax(needed, n * std::sqrt(bends.m_dSag / chord));
  if (halfAngle > 0.0) needed = std::fmax(needed, n * bends.m_dTurn / halfAngle);
  if (!(needed < n)) return false;
  uint32_t m = static_cast<uint32_t>(std::ceil(needed * (1.0 - 1e-12)));
  std::vector<QmEdgeTessPoint> points;
  for (uint32_t tries = 0; m < n && tries < 3; ++m, ++tries)
    if (TryEvenSteps(r, m, t0, t1, out, points)) return true;
  return false;
}

// Halving leaves a curve that bends evenly (a circle, a straight line on a
// cylinder) with 2^k or 4 x 2^k equal steps, up to twice as many as the
// tolerances need: the halved polyline's own bends give the count the
// tolerances ask for (EvenStepsForBends), its chord height taken down to
// the share. Uneven polylines are kept.
void EvenOutEqualSteps(qmtessi::Refinement& r, double t0, double t1, double share, QmEdgeTessPointArray& out) {
  const uint32_t n = out.m_uiCount - 1;
  if (out.m_uiCount < 5 || r.m_bEvaluationFailed || r.m_pUVList != nullptr || !(t1 != t0)) return;
  const double step = (t1 - t0) / n;
  for (uint32_t k = 0; k <= n; ++k)
    if (std::fabs(out[k].m_dParameter - (t0 + k * step)) > 1e-9 * std::fabs(t1 - t0)) return;
  IntervalBends bends;
  QmgVector3d tangent;
  for (uint32_t k = 0; k < n; ++k) {
    QmEdgeTessPoint mid;
    if (r.m_pEvaluate(r.m_pUser, t0 + (k + 0.5) * step, mid, tangent, nullptr) != 0) return;
    const QmgVector3d* end = k == 0 ? r.m_pStartTangent : k + 1 == n ? r.m_pEndTangent : nullptr;
    AddBend(out[k], out[k + 1], mid, tangent, end, bends);
  }
  EvenStepsForBends(r, n, bends, t0, t1, share, out);
}

// A circle's arc bends evenly and the halving's end is known before any
// point is measured: steps of angle p on radius R sag by R (1 - cos p/2)
// and turn by p/2 (between their halves, and between an end's tangent and
// its chord; the middle's tangent runs along the chord). The halving stops
// at the first count n, from 1 (8 round a whole closed circle, where the
// first cut's four pieces are each measured against the chord back to the
// start), whose steps keep within the height and half the angle or below
// the granularity; the even polyline its bends ask for (EvenStepsForBends)
// then comes without the halving's points. False, out unchanged, where the
// placement is not a similarity, the halving would reach its bound, or no
// even polyline passes: the halving then runs as for any curve.
bool EvenArcSteps(const QmgCircle& circle, qmtessi::Refinement& r, double t0, double t1, double share,
                  const QmgVector3d& startTangent, QmEdgeTessPointArray& out) {
  double own = 0.0;
  QmgVector3d scale;
  if (r.m_bEvaluationFailed || !(t1 != t0) || circle.GetDefinition(nullptr, &own, &scale) != 0) return false;
  const double s = std::fabs(scale.m_dX);
  if (!(s > 0.0) || std::fabs(scale.m_dY) != s || std::fabs(scale.m_dZ) != s) return false;
  const double radius = std::fabs(own) * s;
  const double angle = std::sqrt(Squared(startTangent)) / radius * std::fabs(t1 - t0);
  if (!(radius > 0.0) || !std::isfinite(radius) || !(angle > 0.0) || !(angle <= 2.0 * kPi * (1.0 + 1e-9)))
    return false;
  const QmCurveTessTolerances& tol = r.m_oTolerances;
  const double halfAngle = std::acos(std::sqrt(tol.m_dCos2Half));
  const auto sagOf = [radius](double step) {
    const double h = std::sin(step / 4.0);
    return 2.0 * radius * h * h;
  };
  const auto halved = [&](uint32_t n) {
    const double step = angle / n;
    const double sag = sagOf(step), half = radius * std::sin(step / 2.0), quarter = 2.0 * radius * std::sin(step / 4.0);
    const double g2 = tol.m_dGranularity2;
    return (sag * sag < g2 || half * half < g2 || sag * sag <= tol.m_dChord2) &&
           (quarter * quarter <= g2 || step / 2.0 <= halfAngle);
  };
  // The first cut's pieces are all halved round a whole closed circle
  // wider than the granularity, its last piece turning by a right angle
  // (a part of a closed circle, or a turn of a right angle let pass, is
  // left to the cut).
  const bool closed = circle.IsClosed();
  if (closed && (!(std::fabs(angle - 2.0 * kPi) <= 1e-9 * kPi) || !(tol.m_dCos2Half > 1e-6) ||
                 !(2.0 * radius * radius > 4.0 * tol.m_dGranularity2)))
    return false;
  uint32_t n = closed ? 8u : 1u;
  while (!halved(n)) {
    if (n >= tol.m_uiMaxIntervals / 2) return false;
    n *= 2;
  }
  if (n < 4) return false;
  IntervalBends bends;
  bends.m_dSag = sagOf(angle / n);
  bends.m_dTurn = angle / n / 2.0;
  ReserveEdgeTessPoints(out, n + 1);
  return EvenStepsForBends(r, n, bends, t0, t1, share, out);
}

// The edge's breaks: each parameter inside an interval of the polyline
// becomes the curve's point there (one that lands on a point of the
// polyline, or cannot be evaluated, is left out), then the points strictly
// inside a dropped stretch go (never the ends); the second UVs follow.
void InsertBreaks(CurveSource& source, const QmEdgeCurveBreaks& breaks, qmtessi::Refinement& r,
                  QmEdgeTessPointArray& out) {
  QmTArray<QmgVector2d>* uvList = r.m_pUVList;
  for (const double t : breaks.m_aParameters) {
    for (uint32_t k = 0; k + 1 < out.m_uiCount; ++k) {
      const double a = out[k].m_dParameter, b = out[k + 1].m_dParameter;
      if (!(std::min(a, b) < t && t < std::max(a, b))) continue;
      const double share = 1e-9 * std::fabs(b - a);
      if (std::fabs(t - a) <= share || std::fabs(b - t) <= share) break;
      QmEdgeTessPoint p;
      QmgVector3d tangent;
      QmgVector2d second(kQmNoUV, kQmNoUV);
      if (EvaluateSourcePoint(&source, t, p, tangent, &second) != 0) break;
      InsertEdgeTessPoint(out, k + 1, p);
      if (uvList != nullptr) {
        uvList->Append(QmgVector2d());
        QmgVector2d* data = uvList->GetData();
        const uint32_t at = r.m_uiUVOffset + k + 1;
        for (uint32_t j = uvList->GetCount() - 1; j > at; --j) data[j] = data[j - 1];
        if (at < uvList->GetCount()) data[at] = second;
      }
      break;
    }
  }
  if (breaks.m_aDropped.empty() || out.m_uiCount < 3) return;
  uint32_t kept = 1;
  for (uint32_t k = 1; k + 1 < out.m_uiCount; ++k) {
    const double t = out[k].m_dParameter;
    bool dropped = false;
    for (const std::pair<double, double>& range : breaks.m_aDropped)
      dropped = dropped || (range.first < t && t < range.second);
    if (dropped) continue;
    out[kept] = out[k];
    if (uvList != nullptr && r.m_uiUVOffset + k < uvList->GetCount())
      (*uvList)[r.m_uiUVOffset + kept] = (*uvList)[r.m_uiUVOffset + k];
    ++kept;
  }
  const uint32_t last = out.m_uiCount - 1;
  out[kept] = out[last];
  if (uvList != nullptr && r.m_uiUVOffset + last < uvList->GetCount()) {
    (*uvList)[r.m_uiUVOffset + kept] = (*uvList)[r.m_uiUVOffset + last];
    uvList->m_uiCount = r.m_uiUVOffset + kept + 1;
  }
  out.m_uiCount = kept + 1;
}

// An interval of a B-spline curve can keep its middle within the chord
// height and stray past it elsewhere: over several pieces (a terrain's
// edge, a cubic of hundreds of pieces, lay 3.1 from a chord whose middle
// kept within 2.8; another, over five pieces, kept its middle at 0.0255
// and its eighths within 0.0277 of the chord and strayed 0.0302 from it at
// 0.028), and within one cubic piece (whose sag may peak at two thirds of
// the interval, 1.19 times the middle's, or on either side of a middle on
// the chord). Once the refinement is done, an interval over several
// pieces is measured at its eighths and at the knots and middles of its
// pieces (up to eight), each sample that is a local peak of the sag above
// three quarters of the height followed to the peak between its
// neighbours, and split again, round after round, while one lies beyond
// the height (an interval within one piece of a polynomial curve of degree
// 2 or 3 is held by its midpoint test, see PieceStraysFromChord; within a
// rational piece or one of another degree it is measured as here, at its
// eighths).
constexpr int kPieceRounds = 8;
constexpr int kPieceSteps = 8;
// Up to this many pieces in an interval its samples take their knots and
// middles too; past it the eighths and the peaks' search alone (a curve
// of many short pieces bends little within one).
constexpr size_t kMostPieceSamples = 8;
// The golden-section steps that follow a peak: its bracket, between the
// samples beside it (three eighths of the interval at most), shrinks to
// under a hundredth of its width.
constexpr int kPeakSteps = 10;
// The peaks followed in one interval, largest first, and the share of the
// height a sample's sag reaches to be followed.
constexpr int kMostPeaks = 4;
constexpr double kPeakShare = 0.9;

// The squared distance of q to the line through p0 and p1.
double SquaredSag(const QmgVector3d& p0, const QmgVector3d& q, const QmgVector3d& p1) {
  const QmgVector3d m = (p0 + p1) * 0.5;
  const QmgVector3d e = q - m;
  const QmgVector3d f = p0 - m;
  const double f2 = Squared(f);
  const double e2 = Squared(e);
  if (!(f2 > 0.0)) return e2;
  const double fe = f.Dot(e);
  return e2 - fe * fe / f2;
}

// Whether the curve strays beyond the chord height of the chord between a
// and b, over the pieces whose knots inside it run from firstKnot to
// lastKnot (sorted; none: one piece). own (may be null): the curve whose
// own 3D points are measured, evaluated without the tangent the
// refinement's evaluation gives.
bool IntervalStraysFromChord(qmtessi::Refinement& r, const QmEdgeTessPoint& a, const QmEdgeTessPoint& b,
                             std::vector<double>::const_iterator firstKnot,
                             std::vector<double>::const_iterator lastKnot, const QmgCurve* own,
                             std::vector<double>& at, std::vector<double>& sags) {
  const QmCurveTessTolerances& tol = r.m_oTolerances;
  const double t0 = a.m_dParameter, t1 = b.m_dParameter;
  at.clear();
  for (int k = 1; k < kPieceSteps; ++k)
    if (2 * k != kPieceSteps) at.push_back(t0 + k * (t1 - t0) / kPieceSteps);  // the middle keeps within the height
  const size_t pieces = static_cast<size_t>(lastKnot - firstKnot) + 1;
  // (Within one piece the eighths alone: its middle passed the midpoint
  // test.)
  if (pieces <= kMostPieceSamples && firstKnot != lastKnot) {
    double from = std::fmin(t0, t1);
    for (auto knot = firstKnot; knot != lastKnot; ++knot) {
      at.push_back(*knot);
      at.push_back(0.5 * (from + *knot));
      from = *knot;
    }
    at.push_back(0.5 * (from + std::fmax(t0, t1)));
  }
  std::sort(at.begin(), at.end());
  if (t1 < t0) std::reverse(at.begin(), at.end());
  QmEdgeTessPoint q;
  QmgVector3d tangent;
  // The sag at a parameter (negative where the curve cannot be evaluated),
  // and whether it lies beyond the height.
  const auto sagAt = [&](double t, bool& beyond) {
    beyond = false;
    if (own != nullptr ? own->EvaluateDerivativesAt(t, 0, kQmTessEvaluationTolerance, false, &q.m_oPoint) != 0
                       : r.m_pEvaluate(r.m_pUser, t, q, tangent, nullptr) != 0)
      return -1.0;
    beyond = !IsWithinChordHeight(a.m_oPoint, q.m_oPoint, b.m_oPoint, tol.m_dChord2, tol.m_dGranularity2);
    return SquaredSag(a.m_oPoint, q.m_oPoint, b.m_oPoint);
  };
  sags.assign(at.size(), -1.0);
  for (size_t k = 0; k < at.size(); ++k) {
    bool beyond = false;
    sags[k] = sagAt(at[k], beyond);
    if (beyond) return true;
  }
  // The local peaks of the samples above the share of the height, largest
  // first.
  std::vector<std::pair<double, size_t>> peaks;
  for (size_t k = 0; k < at.size(); ++k) {
    const double before = k > 0 ? sags[k - 1] : 0.0, after = k + 1 < at.size() ? sags[k + 1] : 0.0;
    if (sags[k] >= kPeakShare * kPeakShare * tol.m_dChord2 && sags[k] >= before && sags[k] >= after)
      peaks.emplace_back(sags[k], k);
  }
  std::sort(peaks.begin(), peaks.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
  // A sample beyond the height ends the search (an infinite value).
  const auto sagOrBeyond = [&](double t) {
    bool beyond = false;
    const double sag = sagAt(t, beyond);
    return beyond ? HUGE_VAL : sag;
  };
  for (size_t p = 0; p < peaks.size() && p < static_cast<size_t>(kMostPeaks); ++p) {
    const size_t k = peaks[p].second;
    const double lo = k > 0 ? at[k - 1] : t0, hi = k + 1 < at.size() ? at[k + 1] : t1;
    if (std::isinf(GoldenSectionPeak(lo, hi, kPeakSteps, sagOrBeyond))) return true;
  }
  return false;
}

// The control points, homogeneous (stride doubles each), and knots of a
// stretch of a B-spline curve, with knot t inserted (Boehm) until it is
// there degree times, when it lies strictly inside the span from knot k to
// k + 1 (t was found there). The arrays grow by the knots inserted; their
// count is returned.
uint32_t InsertKnotUpToDegree(uint32_t degree, uint32_t stride, std::vector<double>& knots,
                              std::vector<double>& points, uint32_t k, double t) {
  if (!(k + 1 < knots.size() && knots[k] < t && t < knots[k + 1]) || k < degree) return 0;
  const uint32_t times = degree;
  for (uint32_t n = 0; n < times; ++n) {
    const uint32_t span = k + n;
    // New point i (span - degree + 1 .. span) between old points i - 1 and
    // i, from the last down (old point i - 1 is still in place); the old
    // points from the span on move one place on.
    points.insert(points.begin() + static_cast<std::ptrdiff_t>(span) * stride, stride, 0.0);
    for (uint32_t i = span; i + degree > span; --i) {
      double* to = points.data() + static_cast<size_t>(i) * stride;
      const double* before = to - stride;
      // Past span k the knot at i is t itself, inserted before: the new
      // point's weight on the point above is 0, and it is the point below.
      if (i > k) {
        std::copy(before, before + stride, to);
        continue;
      }
      const double alpha = (t - knots[i]) / (knots[i + degree] - knots[i]);
      const double* old = i == span ? to + stride : to;
      for (uint32_t c = 0; c < stride; ++c) to[c] = alpha * old[c] + (1.0 - alpha) * before[c];
    }
    knots.insert(knots.begin() + span + 1, t);
  }
  return times;
}

// Whether the curve's own 3D points between a and b keep within the
// height of the chord's line by its control points over the interval (the
// knots of its ends inserted degree times): their convex combinations
// (positive weights) are the curve's points there, and the distance to a
// line is convex, so none of those points lies farther off than the
// farthest of them. A margin keeps a sample's rounding from telling
// otherwise. False (not shown) for a curve in the plane or a knot vector
// that does not match its points.
constexpr double kHullMargin = 0.999;
bool ControlPointsKeepToChord(const QmgBSplineCurve& curve, const QmEdgeTessPoint& a, const QmEdgeTessPoint& b,
                              double chord2, std::vector<double>& knots, std::vector<double>& points) {
  const uint32_t degree = curve.GetDegree(), stride = curve.Stride(), count = curve.GetControlPointCount();
  const bool rational = curve.IsRational();
  const uint32_t dimension = stride - (rational ? 1u : 0u);
  const QmgArray<double>& full = curve.GetFullKnots();
  const QmgArray<double>& coefficients = curve.GetCoefficients();
  if (dimension != 3 || count <= degree || full.Count() != count + degree + 1 ||
      coefficients.Count() != count * stride)
    return false;
  double s0 = curve.ToOwn(a.m_dParameter), s1 = curve.ToOwn(b.m_dParameter);
  if (s1 < s0) std::swap(s0, s1);
  if (!std::isfinite(s0) || !std::isfinite(s1) || !(s0 < s1)) return false;
  // The spans from the one holding s0 to the one ending at or after s1,
  // within the curve's range, and their points.
  const double* k = full.Data();
  const uint32_t first = static_cast<uint32_t>(std::upper_bound(k + degree + 1, k + count, s0) - k) - 1;
  const uint32_t last = std::max(first, static_cast<uint32_t>(std::lower_bound(k + degree + 1, k + count, s1) - k) - 1);
  const QmgVector3d m = (a.m_oPoint + b.m_oPoint) * 0.5;
  const QmgVector3d f = a.m_oPoint - m;
  const double f2 = Squared(f);
  if (!(f2 > 0.0)) return false;
  const double bound = kHullMargin * chord2 * f2;
  // A placement is affine: it keeps the combinations convex.
  const bool placed = curve.HasPlacement();
  // Whether the n points from c keep within the bound; of those of a
  // stretch with its knots, only the ones whose basis functions live over
  // (s0, s1), which shape it there.
  const auto within = [&](const double* c, uint32_t n, const double* stretchKnots) {
    for (uint32_t i = 0; i < n; ++i, c += stride) {
      if (stretchKnots != nullptr && !(stretchKnots[i] < s1 && stretchKnots[i + degree + 1] > s0)) continue;
      const double w = rational ? c[3] : 1.0;
      if (!(w > 0.0)) return false;
      const QmgVector3d local(c[0] / w, c[1] / w, c[2] / w);
      const QmgVector3d e = (placed ? curve.PlacePoint(local) : local) - m;
      // |e x f|^2 / |f|^2: the squared distance to the line.
      const QmgVector3d cross(e.m_dY * f.m_dZ - e.m_dZ * f.m_dY, e.m_dZ * f.m_dX - e.m_dX * f.m_dZ,
                              e.m_dX * f.m_dY - e.m_dY * f.m_dX);
      if (!(Squared(cross) <= bound)) return false;
    }
    return true;
  };
  // The spans' own points first: the interval's, found by inserting
  // knots, are convex combinations of them.
  if (within(coefficients.Data() + static_cast<size_t>(first - degree) * stride, last - first + degree + 1, nullptr))
    return true;
  // Ends inside their spans that lie at least degree spans apart: the
  // interval's points are the spans' own between them and, at either end,
  // one diagonal of the triangle of de Boor's evaluation there (the points
  // the insertions would give), worked out on the degree + 1 points of the
  // end's span alone.
  const double* c = coefficients.Data();
  if (last - first >= degree && k[first] < s0 && s0 < k[first + 1] && k[last] < s1 && s1 < k[last + 1] &&
      degree <= kQmgBSplineMaxDegree) {
    double triangle[(kQmgBSplineMaxDegree + 1) * 4];
    // Level by level, the diagonal of the end whose span is the given one:
    // the triangle's last point at s0, its first at s1.
    const auto diagonalWithin = [&](uint32_t span, double t, bool atStart) {
      std::memcpy(triangle, c + static_cast<size_t>(span - degree) * stride, (degree + 1) * stride * sizeof(double));
      for (uint32_t level = 1; level <= degree; ++level) {
        for (uint32_t j = degree; j >= level; --j) {
          const uint32_t i = span - degree + j;
          const double alpha = (t - k[i]) / (k[i + degree + 1 - level] - k[i]);
          for (uint32_t d = 0; d < stride; ++d)
            triangle[j * stride + d] = alpha * triangle[j * stride + d] + (1.0 - alpha) * triangle[(j - 1) * stride + d];
        }
        if (!within(triangle + (atStart ? degree : level) * stride, 1, nullptr)) return false;
      }
      return true;
    };
    return within(c + static_cast<size_t>(first) * stride, last - degree - first + 1, nullptr) &&
           diagonalWithin(first, s0, true) && diagonalWithin(last, s1, false);
  }
  knots.assign(k + (first - degree), k + last + degree + 2);
  points.assign(coefficients.Data() + static_cast<size_t>(first - degree) * stride,
                coefficients.Data() + static_cast<size_t>(last + 1) * stride);
  const uint32_t added = InsertKnotUpToDegree(degree, stride, knots, points, degree, s0);
  InsertKnotUpToDegree(degree, stride, knots, points, degree + added + (last - first), s1);
  return within(points.data(), static_cast<uint32_t>(points.size() / stride), knots.data());
}

uint32_t SplitIntervalsStrayingFromChords(const QmgBSplineCurve& curve, qmtessi::Refinement& r,
                                          qmtessi::RefineWork& work) {
  QmEdgeTessPointArray& out = *r.m_pOut;
  if (r.m_bEvaluationFailed || out.m_uiCount < 2) return 0;
  // The refinement's inner knots when it has them (the same curve's).
  std::vector<double> collected;
  if (r.m_pPieceKnots == nullptr && !CollectInnerKnots(curve, collected)) return 0;
  const std::vector<double>& knots = r.m_pPieceKnots != nullptr ? *r.m_pPieceKnots : collected;
  // The points measured are the curve's own (not a surface's along it).
  const bool ownPoints = r.m_oTest.m_pDomain == nullptr && r.m_oTest.m_pSurface == nullptr;
  // An interval within one piece is held by the piece's cubic only on a
  // polynomial curve of degree 2 or 3 (PieceStraysFromChord): a rational
  // piece or one of a higher degree can bend beyond its midpoint's test
  // (a rational cubic 9% beyond the height between a midpoint and its
  // ends, a quintic 6.5%), and is measured here as the intervals over
  // several pieces are.
  const bool measureOnePiece = ownPoints && r.m_pPieceKnots == nullptr;
  if (knots.empty() && !measureOnePiece) return 0;
  std::vector<double> at, sags;
  std::vector<double> hullKnots, hullPoints;
  for (int round = 0; round < kPieceRounds; ++round) {
    bool marked = false;
    for (uint32_t i = 0; i + 1 < out.m_uiCount && i < work.m_aStates.size(); ++i) {
      const double a = out[i].m_dParameter, b = out[i + 1].m_dParameter;
      const double lo = std::fmin(a, b), hi = std::fmax(a, b);
      const auto first = std::upper_bound(knots.begin(), knots.end(), lo);
      const auto last = std::lower_bound(first, knots.end(), hi);
      if (first == last && !measureOnePiece) continue;
      if (ownPoints &&
          ControlPointsKeepToChord(curve, out[i], out[i + 1], r.m_oTolerances.m_dChord2, hullKnots, hullPoints))
        continue;
      if (!IntervalStraysFromChord(r, out[i], out[i + 1], first, last, ownPoints ? &curve : nullptr, at, sags))
        continue;
      work.m_aStates[i] = qmtessi::kSplit;
      marked = true;
    }
    if (!marked) return 0;
    if (const uint32_t status = qmtessi::RunRefinement(r, work); status != 0) return status;
  }
  return 0;
}

// The offset found at a few points of the curve may miss its peak
// between them by a little.
constexpr double kOffsetMargin = 1.25;

// The chord height that keeps the chords within the request of the faces
// the curve lies off (see QmSharedParameterCurves::m_dOffset); the request
// where the curve lies off them by more than it (nothing can keep them).
double LoweredChordHeight(double chordHeight, const QmSharedParameterCurves* shared) {
  if (shared == nullptr || !(shared->m_dOffset > 0.0) || !(shared->m_dOffset < chordHeight)) return chordHeight;
  return chordHeight - std::fmin(kOffsetMargin * shared->m_dOffset, 0.75 * chordHeight);
}
}  // namespace

// ---- entries -------------------------------------------------------------------------------

namespace {

// Whether a B-spline curve cut over its whole interval, from p0 to p1
// (its points at the interval's ends), has its ends farther apart than
// IsClosed allows: a milliardth of the diagonal of the box of a few of its
// points, which the box of its control points holds (positive weights),
// with a margin for the rounding of the ends' evaluations. The test's
// eleven evaluations are then spared; false where it must decide.
bool BSplineEndsApart(const QmgBSplineCurve& curve, double t0, double t1, const QmgVector3d& p0,
                      const QmgVector3d& p1) {
  const QmgInterval own = curve.GetInterval();
  if (!(std::fmin(t0, t1) == own.m_dMin && std::fmax(t0, t1) == own.m_dMax)) return false;
  const uint32_t stride = curve.Stride(), count = curve.GetControlPointCount();
  const bool rational = curve.IsRational();
  const uint32_t dimension = stride - (rational ? 1u : 0u);
  const QmgArray<double>& coefficients = curve.GetCoefficients();
  if (count == 0 || coefficients.Count() != count * stride || (dimension != 2 && dimension != 3)) return false;
  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (uint32_t i = 0; i < count; ++i) {
    const double* c = coefficients.Data() + static_cast<size_t>(i) * stride;
    const double w = rational ? c[dimension] : 1.0;
    if (!(w > 0.0)) return false;
    QmgVector3d x(c[0] / w, c[1] / w, dimension == 3 ? c[2] / w : 0.0);
    // A placement is affine: the placed box holds the placed curve.
    if (curve.HasPlacement()) x = curve.PlacePoint(x);
    for (uint32_t k = 0; k < 3; ++k) {
      const double v = k == 0 ? x.m_dX : (k == 1 ? x.m_dY : x.m_dZ);
      lo[k] = std::fmin(lo[k], v);
      hi[k] = std::fmax(hi[k], v);
    }
  }
  const double diagonal = std::sqrt(Squared(QmgVector3d(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2])));
  if (!std::isfinite(diagonal)) return false;
  const double tolerance = std::max(1e-12, 1e-9 * diagonal);
  const double magnitude = std::fabs(p0.m_dX) + std::fabs(p0.m_dY) + std::fabs(p0.m_dZ) + std::fabs(p1.m_dX) +
                           std::fabs(p1.m_dY) + std::fabs(p1.m_dZ);
  return std::sqrt(Squared(p1 - p0)) > 2.0 * tolerance + 1e-13 * magnitude;
}

uint32_t CutCurve(const QmgSurface* surface, const QmgDomain* domain, bool periodicU, bool periodicV,
                  const QmgCurve& curve, double t0, double t1, bool wrap, double chordHeight, double angleDegrees,
                  QmEdgeTessPointArray& out, QmTArray<QmgVector2d>* uvList, uint8_t side, double evenSteps,
                  const QmSharedParameterCurves* shared) {
  using namespace qmtessi;
  // The array is emptied on entry, the polyline's own points too: a caller's
  // earlier content never joins this curve's points.
  out.m_uiCount = 0;
  if (curve.GetType() == kQmgTypePolyline) {
    QmgArray<QmgVector3d> points;
    const QmgInterval interval(t0, t1);
    if (static_cast<const QmgPolyline&>(curve).GetPointsInInterval(&interval, &points) == 0) {
      for (uint32_t k = 0; k < points.Count(); ++k) {
        QmEdgeTessPoint p;
        p.m_dParameter = k;
        p.m_oPoint = points[k];
        AppendEdgeTessPoint(out, p);
      }
      return 0;
    }
  }
  const bool wrapActive = surface != nullptr && wrap && (surface->IsPeriodic(true) || surface->IsPeriodic(false));
  CurveSource source{surface, &curve, surface != nullptr ? domain : nullptr, wrapActive, periodicU, periodicV, side,
                     uvList != nullptr};
  ScopedRefineWork scoped;
  RefineWork& work = scoped.Get();
  Refinement r;
  r.m_pOut = &out;
  r.m_pUVList = source.m_pDomain == nullptr ? uvList : nullptr;
  r.m_uiUVOffset = uvList != nullptr ? uvList->GetCount() : 0;
  r.m_pEvaluate = &EvaluateSourcePoint;
  r.m_pUser = &source;
  const double lowered = LoweredChordHeight(chordHeight, shared);
  r.m_oTolerances = QmCurveTessTolerances::From(lowered, angleDegrees);
  // The granularity may be the request's chord height itself (a fine one
  // takes it down): the lowered height takes it down too, or its test would
  // pass every sag below the request.
  if (lowered < chordHeight)
    r.m_oTolerances.m_dGranularity2 = std::fmin(r.m_oTolerances.m_dGranularity2, lowered * lowered);
  r.m_oTest.m_pSurface = source.m_pDomain != nullptr ? surface : nullptr;
  r.m_oTest.m_pCurve = &curve;
  r.m_oTest.m_pDomain = source.m_pDomain;
  r.m_oTest.m_bWrap = wrapActive;
  r.m_oTest.m_bPeriodicU = periodicU;
  r.m_oTest.m_bPeriodicV = periodicV;
  r.m_oTest.m_ucSide = side;
  r.m_oTest.m_pShared = shared;
  std::vector<double> pieceKnots;
  if (curve.GetType() == kQmgTypeBSplineCurve && source.m_pDomain == nullptr) {
    const auto& bspline = static_cast<const QmgBSplineCurve&>(curve);
    if (!bspline.IsRational() && bspline.GetDegree() >= 2 && bspline.GetDegree() <= 3 &&
        CollectInnerKnots(bspline, pieceKnots))
      r.m_pPieceKnots = &pieceKnots;
  }

  QmEdgeTessPoint start;
  QmEdgeTessPoint end;
  QmgVector3d startTangent;
  QmgVector3d endTangent;
  QmgVector2d startSecond(kQmNoUV, kQmNoUV);
  QmgVector2d endSecond(kQmNoUV, kQmNoUV);
  if (const uint32_t s = EvaluateSourcePoint(&source, t0, start, startTangent, &startSecond); s != 0)
    return Traced(s, __LINE__);
  if (const uint32_t s = EvaluateSourcePoint(&source, t1, end, endTangent, &endSecond); s != 0)
    return Traced(s, __LINE__);
  AppendEdgeTessPoint(out, start);
  AppendEdgeTessPoint(out, end);
  if (r.m_pUVList != nullptr) {
    r.m_pUVList->Append(startSecond);
    r.m_pUVList->Append(endSecond);
  }
  r.m_pStartTangent = &startTangent;
  r.m_pEndTangent = &endTangent;
  work.m_aLengths.assign(1, t1 - t0);
  work.m_aStates.assign(1, kCheck);

  // A break or split point: one that cannot be evaluated is left out, and
  // the failure is remembered (no probe then).
  auto evaluateOrFlag = [&](double t, QmEdgeTessPoint& p, QmgVector3d& tangent, QmgVector2d& second) {
    if (EvaluateSourcePoint(&source, t, p, tangent, &second) == 0) return true;
    RecordTessEvent("QMKERNEL_TESS_STANDARD_CURVE_EVALUATION_FAILURE");
    r.m_bEvaluationFailed = true;
    return false;
  };

  if (evenSteps > 0.0 && r.m_pUVList == nullptr && source.m_pDomain == nullptr && curve.GetType() == kQmgTypeCircle &&
      EvenArcSteps(static_cast<const QmgCircle&>(curve), r, t0, t1, std::fmin(evenSteps, 1.0), startTangent, out)) {
    if (shared != nullptr && shared->m_pBreaks != nullptr) InsertBreaks(source, *shared->m_pBreaks, r, out);
    return 0;
  }

  // Corners of a B-spline curve.
  bool inserted = false;
  if (curve.GetType() == kQmgTypeBSplineCurve) {
    std::vector<double> breaks;
    CollectCornerKnots(static_cast<const QmgBSplineCurve&>(curve), t0, t1, angleDegrees * kPi / 180.0, breaks);
    for (double t : breaks) {
      QmEdgeTessPoint p;
      QmgVector3d tangent;
      QmgVector2d second(kQmNoUV, kQmNoUV);
      if (!evaluateOrFlag(t, p, tangent, second)) continue;
      InsertBreakPoint(r, work, out.m_uiCount - 1, p, &second);
      inserted = true;
    }
  }

  // The first equal split, only for curves that may bend.
  if (!inserted) {
    bool split = true;
    if (source.m_pDomain == nullptr) {
      if (curve.GetType() == kQmgTypeLine) {
        if (shared != nullptr && shared->m_pBreaks != nullptr) InsertBreaks(source, *shared->m_pBreaks, r, out);
        return 0;
      }
      split = !IsBSplineOfDegreeBelow2(curve);
    } else if (surface->GetType() != kQmgTypeBSplineSurface) {
      split = !(surface->GetType() == kQmgTypePlane && IsBSplineOfDegreeBelow2(curve));
    } else {
      const auto& bs = static_cast<const QmgBSplineSurface&>(*surface);
      split = bs.GetDegree(true) >= 2 || bs.GetDegree(false) >= 2 || !IsBSplineOfDegreeBelow2(curve);
    }
    const bool apart = source.m_pDomain == nullptr && curve.GetType() == kQmgTypeBSplineCurve &&
                       BSplineEndsApart(static_cast<const QmgBSplineCurve&>(curve), t0, t1, out[0].m_oPoint,
                                        out[out.m_uiCount - 1].m_oPoint);
    const uint32_t n = split && !apart && curve.IsClosed() ? 4u : 1u;
    for (uint32_t k = 1; k < n; ++k) {
      const double t = t0 + k * (t1 - t0) / n;
      QmEdgeTessPoint p;
      QmgVector3d tangent;
      QmgVector2d second(kQmNoUV, kQmNoUV);
      if (!evaluateOrFlag(t, p, tangent, second)) continue;
      const uint32_t last = out.m_uiCount - 1;
      if (Squared(p.m_oPoint - out[0].m_oPoint) < 1e-12 && Squared(out[0].m_oPoint - out[last].m_oPoint) < 1e-12)
        return 0;
      const int need = NeedsSplitAtMidpoint(out[last - 1], out[last], p, &tangent, r.m_oTolerances, r.m_oTest,
                                            k == 1 ? &startTangent : nullptr, nullptr);
      const uint8_t before = work.m_aStates[last - 1];
      InsertBreakPoint(r, work, last, p, &second);
      const uint8_t state = need != 0 ? static_cast<uint8_t>(kSplit) : static_cast<uint8_t>(kCheck);
      work.m_aStates[last - 1] = before == kSplit ? static_cast<uint8_t>(kSplit) : state;
      work.m_aStates[last] = state;
    }
  }
  if (const uint32_t status = RunRefinement(r, work); status != 0) return status;
  if (curve.GetType() == kQmgTypeBSplineCurve)
    if (const uint32_t status = SplitIntervalsStrayingFromChords(static_cast<const QmgBSplineCurve&>(curve), r, work);
        status != 0)
      return status;
  if (evenSteps > 0.0 && !inserted) EvenOutEqualSteps(r, t0, t1, std::fmin(evenSteps, 1.0), out);
  if (shared != nullptr && shared->m_pBreaks != nullptr) InsertBreaks(source, *shared->m_pBreaks, r, out);
  return 0;
}

uint64_t Bits(double v) {
  uint64_t b = 0;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

uint64_t Bits(const void* p) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)); }

// Everything a cut without breaks reads besides the curve: the arguments
// and the tessellator's granularity.
std::vector<uint64_t> CutKey(const QmgSurface* surface, const QmgDomain* domain, bool periodicU, bool periodicV,
                             double t0, double t1, bool wrap, double chordHeight, double angleDegrees, bool uvList,
                             uint8_t side, double evenSteps, const QmSharedParameterCurves* shared) {
  std::vector<uint64_t> key;
  // The largest key: the arguments, the domain and two shared curves.
  key.reserve(8 + 4 + 2 + 2 * 5);
  key.insert(key.end(), {Bits(surface),
                         uint64_t{domain != nullptr} | uint64_t{periodicU} << 1 | uint64_t{periodicV} << 2 |
                             uint64_t{wrap} << 3 | uint64_t{uvList} << 4 | uint64_t{side} << 8,
                         Bits(evenSteps), Bits(t0), Bits(t1), Bits(chordHeight), Bits(angleDegrees),
                         Bits(*GetTessGranularityRef())});
  if (domain != nullptr)
    for (const double v : {domain->m_min.m_dX, domain->m_min.m_dY, domain->m_max.m_dX, domain->m_max.m_dY})
      key.push_back(Bits(v));
  if (shared != nullptr) {
    key.push_back(shared->m_uiCount);
    key.push_back(Bits(shared->m_dOffset));
    for (uint32_t k = 0; k < shared->m_uiCount && k < 2; ++k) {
      const QmSharedParameterCurve& c = shared->m_aCurves[k];
      key.push_back(Bits(c.m_pSurface));
      key.push_back(Bits(c.m_pCurve));
      key.push_back(Bits(c.m_dScale));
      key.push_back(Bits(c.m_dShift));
      key.push_back(uint64_t{c.m_abClosed[0]} | uint64_t{c.m_abClosed[1]} << 1);
    }
  }
  return key;
}

}  // namespace

uint32_t TessellateCurve(const QmgSurface* surface, const QmgDomain* domain, bool periodicU, bool periodicV,
                         const QmgCurve& curve, double t0, double t1, bool wrap, double chordHeight,
                         double angleDegrees, QmEdgeTessPointArray& out, QmTArray<QmgVector2d>* uvList,
                         uint8_t side, double evenSteps, const QmSharedParameterCurves* shared) {
  // A later round of the body's face pass takes the cuts of the edges
  // without breaks from the round before.
  QmCurveCutTable* table = QmCurveCutTable::Installed();
  bool admitted = table != nullptr && table->Admits(&curve) && table->Admits(surface);
  for (uint32_t k = 0; admitted && shared != nullptr && k < shared->m_uiCount && k < 2; ++k)
    admitted = table->Admits(shared->m_aCurves[k].m_pCurve) && table->Admits(shared->m_aCurves[k].m_pSurface);
  if (!admitted || (shared != nullptr && shared->m_pBreaks != nullptr) || curve.GetType() == kQmgTypePolyline)
    return CutCurve(surface, domain, periodicU, periodicV, curve, t0, t1, wrap, chordHeight, angleDegrees, out, uvList,
                    side, evenSteps, shared);
  std::vector<uint64_t> key = CutKey(surface, domain, periodicU, periodicV, t0, t1, wrap, chordHeight, angleDegrees,
                                     uvList != nullptr, side, evenSteps, shared);
  uint32_t status = 0, capped = 0;
  if (table->Take(&curve, key, out, uvList, status, capped)) {
    t_cappedCurves += capped;
    return status;
  }
  const uint32_t cappedBefore = t_cappedCurves;
  const uint32_t uvFrom = uvList != nullptr ? uvList->GetCount() : 0;
  status = CutCurve(surface, domain, periodicU, periodicV, curve, t0, t1, wrap, chordHeight, angleDegrees, out, uvList,
                    side, evenSteps, shared);
  table->Keep(&curve, std::move(key), out, uvList, uvFrom, status, t_cappedCurves - cappedBefore);
  return status;
}

namespace {
bool AreTolerancesUsable(double chordHeight, double angleDegrees) {
  return !std::isnan(chordHeight) && !std::isnan(angleDegrees);
}
bool IsIntervalUsable(const QmgInterval& i) {
  // A bound of +-12345 marks an unbounded curve (an infinite line).
  return std::isfinite(i.m_dMin) && std::isfinite(i.m_dMax) && std::fabs(i.m_dMin) != kQmgCurveUnboundedParameter &&
         std::fabs(i.m_dMax) != kQmgCurveUnboundedParameter;
}
}  // namespace

uint32_t TessellateCurveWithRequest(const QmgCurve& curve, const QmgInterval* interval,
                                    const QmGraphicParameters& request, QmEdgeTessPointArray& out,
                                    QmTArray<QmgVector2d>* uvList, uint8_t side, double evenSteps,
                                    const QmSharedParameterCurves* shared) {
  const QmgInterval i = interval != nullptr ? *interval : curve.GetInterval();
  if (!AreTolerancesUsable(request.m_dChordHeight, request.m_dAngle) || !IsIntervalUsable(i))
    return Traced(200, __LINE__);
  return TessellateCurve(nullptr, nullptr, false, false, curve, i.m_dMin, i.m_dMax, false, request.m_dChordHeight,
                         request.m_dAngle, out, uvList, side, evenSteps, shared);
}

uint32_t TessellateUVCurve(const QmgSurface* surface, const QmgDomain& domain, bool periodicU, bool periodicV,
                           const QmgCurve& uvCurve, const QmGraphicParameters& request, bool wrap,
                           QmEdgeTessPointArray& out, double evenSteps, const QmSharedParameterCurves* shared) {
  if (surface == nullptr) return 0xFFFFFFFFu;
  const QmgInterval i = uvCurve.GetInterval();
  if (!AreTolerancesUsable(request.m_dChordHeight, request.m_dAngle) || !IsIntervalUsable(i))
    return Traced(200, __LINE__);
  return TessellateCurve(surface, &domain, periodicU, periodicV, uvCurve, i.m_dMin, i.m_dMax, wrap,
                         request.m_dChordHeight, request.m_dAngle, out, nullptr, 0, evenSteps, shared);
}

uint32_t TessellateCurveWithTolerances(const QmgCurve* curve, const QmgInterval* interval, double chordHeight,
                                       double angleDegrees, QmEdgeTessPointArray& out) {
  if (curve == nullptr) return 0xFFFFFFFFu;
  const QmgInterval i = interval != nullptr ? *interval : curve->GetInterval();
  if (!AreTolerancesUsable(chordHeight, angleDegrees) || !IsIntervalUsable(i)) return Traced(200, __LINE__);
  return TessellateCurve(nullptr, nullptr, false, false, *curve, i.m_dMin, i.m_dMax, true, chordHeight, angleDegrees,
                         out, nullptr, 0);
}

namespace {
// coEdge's parameter curve on its loop's surface as one of the shared
// curves: the affine map, forward or reversed, that takes [t0, t1] onto
// its interval and gives the tessellated curve's points at a few
// parameters (not symmetric about the middle, so that a closed curve run
// the other way is told apart). The points there are found once for both
// co-edges of an edge (the first asking), or found not to be.
constexpr double kMatchFractions[5] = {0.0, 0.25, 0.5, 0.8, 1.0};
struct MatchPoints {
  int8_t m_iFound = -1;  // -1 not yet asked, 0 not all found, 1 found
  QmgVector3d m_aPoints[5];
};
bool MatchSharedCurve(const QmCoEdge& coEdge, double t0, double t1, double chordHeight,
                      const std::function<bool(double, QmgVector3d&)>& pointAt, MatchPoints& at,
                      QmSharedParameterCurve& out) {
  const QmgCurve* curve = coEdge.GetUVCurve();
  const QmgSurface* surface = coEdge.GetLoop() != nullptr ? coEdge.GetLoop()->GetSurface() : nullptr;
  if (curve == nullptr || surface == nullptr || !SegmentsMayStray(*surface) || !(t1 > t0) || !std::isfinite(t1 - t0))
    return false;
  const QmgInterval own = curve->GetInterval();
  if (!IsIntervalUsable(own) || !(own.m_dMax > own.m_dMin)) return false;
  const double* fractions = kMatchFractions;
  if (at.m_iFound < 0) {
    at.m_iFound = 1;
    for (int k = 0; k < 5 && at.m_iFound == 1; ++k)
      if (!pointAt(t0 + fractions[k] * (t1 - t0), at.m_aPoints[k])) at.m_iFound = 0;
  }
  if (at.m_iFound == 0) return false;
  const QmgVector3d* points = at.m_aPoints;
  const double h2 = chordHeight * chordHeight;
  for (const bool forward : {true, false}) {
    QmSharedParameterCurve c;
    c.m_pSurface = surface;
    c.m_pCurve = curve;
    c.m_dScale = (forward ? 1.0 : -1.0) * (own.m_dMax - own.m_dMin) / (t1 - t0);
    c.m_dShift = (forward ? own.m_dMin : own.m_dMax) - c.m_dScale * t0;
    bool agrees = true;
    for (int k = 0; k < 5 && agrees; ++k) {
      QmgVector3d uv, p;
      agrees = curve->Evaluate(c.m_dScale * (t0 + fractions[k] * (t1 - t0)) + c.m_dShift, kQmTessEvaluationTolerance, 0,
                               &uv) == 0 &&
               surface->Evaluate(QmgVector2d(uv.m_dX, uv.m_dY), &p) == 0 && (p - points[k]).SquaredLength() <= h2;
    }
    if (agrees) {
      c.m_abClosed[0] = QmSurfaceClosureTable::IsClosed(*surface, true);
      c.m_abClosed[1] = QmSurfaceClosureTable::IsClosed(*surface, false);
      out = c;
      return true;
    }
  }
  return false;
}
}  // namespace

namespace {
// The largest distance from the curve's points (pointAt over [t0, t1]) to
// coEdge's face's surface: each point projected from the parameters of the
// nearest of a few points along the co-edge's parameter curve. 0 when
// nothing can be measured, and on a plane or a cylinder (left out as the
// shared curves are: their edges' curves are taken to lie on them, which
// spares the many such faces the projections).
double CurveOffsetFromFace(const QmCoEdge& coEdge, double t0, double t1,
                           const std::function<bool(double, QmgVector3d&)>& pointAt) {
  constexpr int kCurveSamples = 8;
  constexpr int kParameterSamples = 12;
  const QmgCurve* curve = coEdge.GetUVCurve();
  const QmgSurface* surface = coEdge.GetLoop() != nullptr ? coEdge.GetLoop()->GetSurface() : nullptr;
  if (curve == nullptr || surface == nullptr || !SegmentsMayStray(*surface) || !(t1 > t0) || !std::isfinite(t1 - t0))
    return 0.0;
  const QmgInterval own = curve->GetInterval();
  if (!IsIntervalUsable(own) || !(own.m_dMax > own.m_dMin)) return 0.0;
  QmgVector2d starts[kParameterSamples + 1];
  QmgVector3d images[kParameterSamples + 1];
  int count = 0;
  for (int j = 0; j <= kParameterSamples; ++j) {
    QmgVector3d uv;
    if (curve->Evaluate(own.m_dMin + (own.m_dMax - own.m_dMin) * j / kParameterSamples, kQmTessEvaluationTolerance, 0,
                        &uv) != 0)
      continue;
    starts[count] = QmgVector2d(uv.m_dX, uv.m_dY);
    if (surface->Evaluate(starts[count], &images[count]) == 0) ++count;
  }
  if (count == 0) return 0.0;
  const double tolerance = kQmTessEvaluationTolerance;
  // The surface's size, found once for the body's faces (the projection
  // from a start would work it out again, a grid of evaluations, for each
  // point).
  const double size = QmSurfaceClosureTable::CharacteristicSize(*surface);
  double largest = 0.0;
  for (int k = 0; k < kCurveSamples; ++k) {
    QmgVector3d p;
    if (!pointAt(t0 + (t1 - t0) * (k + 0.5) / kCurveSamples, p)) continue;
    int nearest = 0;
    for (int j = 1; j < count; ++j)
      if (Squared(images[j] - p) < Squared(images[nearest] - p)) nearest = j;
    uint8_t found = 0;
    QmgSurfacePointResult foot;
    QmgVector3d q;
    if (surface->ProjectPointLocalOfSize(size, nullptr, p, starts[nearest], &tolerance, &found, &foot) != 0 ||
        found != 1 || surface->Evaluate(QmgVector2d(foot.m_dU, foot.m_dV), &q) != 0)
      continue;
    largest = std::fmax(largest, std::sqrt(Squared(q - p)));
  }
  return largest;
}
}  // namespace

QmSharedParameterCurves FindSharedParameterCurves(const QmCoEdge& coEdge, bool withOwn, bool withPartner, double t0,
                                                  double t1,
                                                  double chordHeight,
                                                  const std::function<bool(double, QmgVector3d&)>& pointAt) {
  QmSharedParameterCurves out;
  out.m_pBreaks = QmLoopCrossingBreaks::Find(coEdge.GetEdge());
  if (!(chordHeight > 0.0) || !std::isfinite(chordHeight)) return out;
  const QmCoEdge* candidates[2] = {withOwn ? &coEdge : nullptr, withPartner ? coEdge.GetNextNeighbour() : nullptr};
  if (candidates[1] == &coEdge || (candidates[1] != nullptr && candidates[1]->GetUVCurve() == coEdge.GetUVCurve()))
    candidates[1] = nullptr;
  MatchPoints at;
  for (const QmCoEdge* c : candidates) {
    if (c == nullptr || out.m_uiCount >= 2) continue;
    QmSharedParameterCurve match;
    if (MatchSharedCurve(*c, t0, t1, chordHeight, pointAt, at, match))
      out.m_aCurves[out.m_uiCount++] = match;
    else
      out.m_dOffset = std::fmax(out.m_dOffset, CurveOffsetFromFace(*c, t0, t1, pointAt));
  }
  return out;
}

uint32_t SnapCoEdgeEndPoints(const QmCoEdge& coEdge, bool startFirst, QmEdgeTessPointArray& out) {
  if (out.m_uiCount == 0) return 0;
  QmCstPtr<QmVertex> start;
  QmCstPtr<QmVertex> end;
  coEdge.GetEdgeStartVertex(start);
  coEdge.GetEdgeEndVertex(end);
  QmVertex* first = startFirst ? start.Get() : end.Get();
  QmVertex* last = startFirst ? end.Get() : start.Get();
  if (first != nullptr) first->GetPoint(out[0].m_oPoint);
  if (last != nullptr) last->GetPoint(out[out.m_uiCount - 1].m_oPoint);
  return 0;
}
