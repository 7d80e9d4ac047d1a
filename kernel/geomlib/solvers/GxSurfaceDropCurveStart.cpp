// The pieces of a dropped curve and their start points: the curve's
// interval is cut where the curve crosses a boundary line of the domain or
// a low-continuity knot line of the surface at a clear angle, and at its
// own low-continuity breaks; each piece's first point is projected onto
// the surface, and each foot becomes either a finished uv line (a piece
// running along an iso-line) or a start point of the march.
#include <algorithm>
#include <cmath>

#include "geomlib/base/GxInterrupt.h"
#include "geomlib/cache/GxSurfaceCache.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/solvers/GxSurfaceDropCurve.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

// 2 and 178 degrees: a crossing between them is transversal.
constexpr double kLowAngle = 0.03490658503988659;
constexpr double kHighAngle = 3.106686068549907;

// The iso-line (direction 0: u fixed) collapses to a point of the surface
// over the extent: nine samples along it within the tolerance of its
// first.
bool IsCollapsedIsoLine(const GxSurface& s, const GxExtent2d& e, uint32_t direction, double value, double tol) {
  GxVector3d first;
  for (int i = 0; i <= 8; ++i) {
    const double t = direction == 0 ? e.VMin() + (e.VMax() - e.VMin()) * i / 8.0
                                    : e.UMin() + (e.UMax() - e.UMin()) * i / 8.0;
    GxVector3d p;
    if (s.EvaluatePoint(direction == 0 ? value : t, direction == 0 ? t : value, &p) != kGxSuccess) return false;
    if (i == 0) first = p;
    else if ((p - first).Length() > tol) return false;
  }
  return true;
}

// Keeps the feet (nearest first) no farther than the nearest by more than
// the tolerance: the images of the point, not the other local minima of
// its distance (the far side of a tube, a foot on a seam across the
// surface).
void KeepNearestFeet(GxSolutionArray& feet, double tolerance) {
  if (feet.GetCount() == 0) return;
  const double reach = feet[0].a.value + tolerance;
  for (uint32_t i = feet.GetCount(); i-- > 1;)
    if (feet[i].a.value > reach) feet.RemoveAt(i);
}

}  // namespace

double GxSurfaceDropCurve::SnapToBreak(double t) const {
  for (uint32_t i = 0; i < m_aBreaks.GetCount(); ++i)
    if (std::fabs(m_aBreaks[i] - t) < 1e-8) return m_aBreaks[i];
  return t;
}

GxStatus GxSurfaceDropCurve::AddCrossings(const GxCurve& other, double distance) {
  GxExtent1d interval{m_dT0, m_dT1}, otherInterval;
  other.GetNaturalInterval(&otherInterval);
  GxSolutionArray solutions;
  GxStatus status = m_pCurve->IntersectCurve(interval, other, otherInterval, distance, solutions);
  if (status != kGxSuccess) return status;
  // Whether the curves cross at (t, s) at a clear angle.
  auto transversal = [&](double t, double s, bool* clear) {
    GxVector3d c[2], b[2];
    GxStatus st = m_pCurve->Evaluate(t, 1, true, c);
    if (st == kGxSuccess) st = other.Evaluate(s, 1, true, b);
    if (st != kGxSuccess) return st;
    double angle = 0.0;
    if (c[1].Length() < 1e-12 || b[1].Length() < 1e-12) return kGxDegenerate;
    if ((st = c[1].AngleBetween(b[1], &angle)) != kGxSuccess) return st;
    *clear = angle > kLowAngle && angle < kHighAngle;
    return kGxSuccess;
  };
  const double dd = distance / 100.0;
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
    const GxSolution& sol = solutions[i];
    bool skipStart = false, clear = false;
    if (sol.kind == kGxSolutionRange) {
      const double t = sol.b.t1;
      if (sol.b.value < dd && std::fabs(t - m_dT0) > 1e-8 && std::fabs(t - m_dT1) > 1e-8) {
        if ((status = transversal(t, sol.b.t2, &clear)) != kGxSuccess) return status;
        if (clear) GxInsertSortedParameter(m_aSplits, t);
      }
      skipStart = sol.a.value > dd;
    }
    const double t = sol.a.t1;
    if (std::fabs(t - m_dT0) < 1e-8 || std::fabs(t - m_dT1) < 1e-8 || skipStart) continue;
    if ((status = transversal(t, sol.a.t2, &clear)) != kGxSuccess) return status;
    if (clear) GxInsertSortedParameter(m_aSplits, t);
  }
  return kGxSuccess;
}

GxStatus GxSurfaceDropCurve::FindStartPoints(GxTA<GxCurve*>&, GxTA<GxCurve*>& uvCurves, GxTA<double>& deviations) {
  const GxCurve& C = *m_pCurve;
  const GxExtent2d& D = m_oDomain;
  m_aBreaks.SetSize(0);
  m_aSplits.SetSize(0);
  GxTA<double> knots;
  if (C.GetKnots(knots, nullptr) == kGxSuccess)
    for (uint32_t i = 0; i < knots.GetCount(); ++i) GxInsertSortedParameter(m_aBreaks, knots[i]);
  // The step rule needs the interval's ends among the breaks.
  GxInsertSortedParameter(m_aBreaks, m_dT0);
  GxInsertSortedParameter(m_aBreaks, m_dT1);
  GxInsertSortedParameter(m_aSplits, m_dT0);
  GxInsertSortedParameter(m_aSplits, m_dT1);
  GxSurfaceCache* cache = GetSurfaceCache();
  if (cache == nullptr) return kGxOutOfMemory;
  const GxExtent1d interval{m_dT0, m_dT1};
  const double L = C.ApproximateLength(interval, 5);
  const double d = std::max(L / 100.0, m_dLengthTolerance), dIso = d / 3.0;
  GxStatus status = kGxSuccess;
  // The boundary lines (u = u min, v = v min, u = u max, v = v max) and the
  // knot lines of low continuity, as iso-curves; a line collapsed to a
  // point (a pole) is crossed by no curve transversally and has none.
  GxTA<GxCurve*> isoCurves;
  auto addIso = [&](uint32_t direction, double value) {
    if (IsCollapsedIsoLine(*m_pSurface, D, direction, value, m_dLengthTolerance / 100.0)) return kGxSuccess;
    GxBSplineCurve* iso = nullptr;
    const GxStatus st = m_pSurface->CreateIsoCurveApproximation(m_pContext, direction, value, dIso, &iso, &D);
    if (st != kGxSuccess || iso == nullptr) return st != kGxSuccess ? st : kGxOutOfMemory;
    if (GxAppendTo<GxCurve*>(isoCurves, iso)) return kGxSuccess;
    delete iso;
    return kGxOutOfMemory;
  };
  const double sides[4] = {D.UMin(), D.VMin(), D.UMax(), D.VMax()};
  for (uint32_t k = 0; k < 4 && status == kGxSuccess; ++k) status = addIso(k % 2, sides[k]);
  for (uint32_t direction = 0; direction < 2 && status == kGxSuccess; ++direction) {
    GxTA<double> values;
    if ((status = m_pSurface->GetKnots(direction, values, nullptr)) != kGxSuccess) {
      // A surface without knots has no knot lines.
      status = kGxSuccess;
      continue;
    }
    const GxTA<GxContinuityType>& codes = cache->GetContinuity(direction);
    const uint32_t n = std::min(values.GetCount(), codes.GetCount());
    const double lo = direction == 0 ? D.UMin() : D.VMin(), hi = direction == 0 ? D.UMax() : D.VMax();
    for (uint32_t i = 1; i + 1 < n && status == kGxSuccess; ++i)
      if (codes[i] <= kGxContinuityG0 && values[i] > lo && values[i] < hi) status = addIso(direction, values[i]);
  }
  for (uint32_t i = 0; i < isoCurves.GetCount() && status == kGxSuccess; ++i) {
    GxExtent1d range;
    isoCurves[i]->GetNaturalInterval(&range);
    if (!isoCurves[i]->IsClosed(range, m_dLengthTolerance)) status = AddCrossings(*isoCurves[i], d);
  }
  DeleteCurves(isoCurves);
  if (status != kGxSuccess) return status;
  // The curve's own breaks of low continuity.
  if (C.IsKindOf(kGxClassBSplineCurve)) {
    uint32_t overall = 0;
    GxTA<GxContinuityType> codes;
    if (static_cast<const GxBSplineCurve&>(C).ComputeKnotContinuity(&overall, codes) == kGxSuccess) {
      const uint32_t n = std::min(knots.GetCount(), codes.GetCount());
      for (uint32_t i = 1; i + 1 < n; ++i)
        if (codes[i] <= kGxContinuityG0 && knots[i] >= m_dT0 && knots[i] <= m_dT1)
          GxInsertSortedParameter(m_aSplits, knots[i]);
    }
  }
  for (uint32_t k = 1; k < m_aSplits.GetCount();) {
    uint32_t covered = k;
    if ((status = AddPieceStarts(k, uvCurves, deviations, &covered)) != kGxSuccess) return status;
    k = std::max(covered, k) + 1;
  }
  return kGxSuccess;
}

GxStatus GxSurfaceDropCurve::AddPieceStarts(uint32_t k, GxTA<GxCurve*>& uvCurves, GxTA<double>& deviations,
                                            uint32_t* covered) {
  *covered = k;
  if (GxIsInterruptRequested()) return kGxInterrupted;
  const GxCurve& C = *m_pCurve;
  const GxExtent2d& D = m_oDomain;
  const double tol = m_dLengthTolerance;
  const double a = SnapToBreak(m_aSplits[k - 1]), b = SnapToBreak(m_aSplits[k]);
  GxSolutionArray solutions;
  GxVector3d P;
  GxStatus status;
  auto onSide = [&](double u, double v) {
    return std::fabs(u - D.UMin()) < 1e-12 || std::fabs(v - D.VMin()) < 1e-12 || std::fabs(u - D.UMax()) < 1e-12 ||
           std::fabs(v - D.VMax()) < 1e-12;
  };
  if (b - a < (m_dT1 - m_dT0) / 100.0) {
    // A short piece whose middle projects onto a side of the domain lies
    // outside it.
    if ((status = C.EvaluatePoint(a + 0.5 * (b - a), &P)) != kGxSuccess) return status;
    if ((status = ProjectPointNearest(D, P, 1e-12, solutions)) != kGxSuccess) return status;
    if (solutions.GetCount() == 0 || onSide(solutions[0].a.t1, solutions[0].a.t2)) return kGxSuccess;
  }
  m_dA = a;
  m_dB = b;
  if ((status = C.EvaluatePoint(a, &P)) != kGxSuccess) return status;
  if ((status = ProjectPointNearFeet(D, P, tol / 100.0, tol, solutions)) != kGxSuccess) return status;
  KeepNearestFeet(solutions, tol);
  const double ahead = std::clamp(a + 0.001 * (b - a), a, b);
  GxVector3d P1;
  if ((status = C.EvaluatePoint(ahead, &P1)) != kGxSuccess) return status;
  // Where the work extent of a start looks towards: the curve a thousandth
  // into the piece, or two thousandths when the feet were taken there.
  GxVector3d towardsPoint = P1;
  if (solutions.GetCount() > 2) {
    // Many feet (the start sits where feet meet): taken a little into the
    // piece and moved onto the sides they nearly lie on.
    if ((status = ProjectPointNearFeet(D, P1, tol / 100.0, tol, solutions)) != kGxSuccess) return status;
    KeepNearestFeet(solutions, tol);
    if ((status = C.EvaluatePoint(std::clamp(a + 0.002 * (b - a), a, b), &towardsPoint)) != kGxSuccess)
      return status;
    for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
      double& u = solutions[i].a.t1;
      double& v = solutions[i].a.t2;
      const double fu = (u - D.UMin()) / (D.UMax() - D.UMin()), fv = (v - D.VMin()) / (D.VMax() - D.VMin());
      if (fu < 0.01) u = D.UMin();
      else if (fu > 0.99) u = D.UMax();
      if (fv < 0.01) v = D.VMin();
      else if (fv > 0.99) v = D.VMax();
    }
  }
  if (solutions.GetCount() == 2 && m_pSurface->IsPositionClosedInDirection(D, 0, nullptr) == 0 &&
      m_pSurface->IsPositionClosedInDirection(D, 1, nullptr) == 0)
    solutions.RemoveAt(1);
  // The least split reached by the iso-line images of the feet, and
  // whether every foot got one.
  uint32_t reached = static_cast<uint32_t>(m_aSplits.GetCount());
  bool allImaged = solutions.GetCount() > 0;
  const double first[2] = {solutions.GetCount() > 0 ? solutions[0].a.t1 : 0.0,
                           solutions.GetCount() > 0 ? solutions[0].a.t2 : 0.0};
  for (uint32_t j = 0; j < solutions.GetCount(); ++j) {
    double uv[2] = {solutions[j].a.t1, solutions[j].a.t2};
    if (j > 0 && std::hypot(uv[0] - first[0], uv[1] - first[1]) < 1e-4) continue;
    uint32_t direction = 0;
    if (m_pSurface->IsDegenerateAt(uv[0], uv[1], &direction, nullptr, false) == 1) {
      // At a pole the foot's free parameter is the one the curve leaves it
      // along.
      GxSolutionArray ahead2;
      if ((status = ProjectPoint(D, P1, 1e-12, ahead2)) != kGxSuccess) return status;
      if (ahead2.GetCount() == 0) return kGxBadArgument;
      const GxSolution& s = ahead2.GetCount() > j ? ahead2[j] : ahead2[0];
      if (direction == 0) uv[0] = s.a.t1;
      else uv[1] = s.a.t2;
    }
    if ((status = m_pSurface->SnapToKnots(uv[0], uv[1], 1e-8, &uv[0], &uv[1])) != kGxSuccess) return status;
    // A piece along an iso-line gets that line, extended over the
    // following pieces while they run along it too.
    bool handled = false;
    double deviation = 0.0;
    GxBSplineCurve* line = nullptr;
    const GxExtent1d piece{a, b};
    if ((status = m_pSurface->RecognizeIsoLineImage(m_pContext, D, C, piece, uv[0], uv[1], tol, &handled, &deviation,
                                                    &line)) != kGxSuccess)
      return status;
    if (handled && line != nullptr) {
      uint32_t end = k;
      for (uint32_t m = k + 1; m < m_aSplits.GetCount(); ++m) {
        bool more = false;
        double moreDeviation = 0.0;
        GxBSplineCurve* longer = nullptr;
        const GxExtent1d further{a, m_aSplits[m]};
        if ((status = m_pSurface->RecognizeIsoLineImage(m_pContext, D, C, further, uv[0], uv[1], tol, &more,
                                                        &moreDeviation, &longer)) != kGxSuccess) {
          delete line;
          return status;
        }
        if (!more || longer == nullptr) {
          delete longer;
          break;
        }
        delete line;
        line = longer;
        deviation = moreDeviation;
        end = m;
      }
      reached = std::min(reached, end);
      if (!GxAppendTo<GxCurve*>(uvCurves, line)) {
        delete line;
        return kGxOutOfMemory;
      }
      if (!GxAppendTo(deviations, deviation * deviation)) return kGxOutOfMemory;
      continue;
    }
    delete line;
    allImaged = false;
    // The work extent spans from the start towards where the curve is a
    // thousandth into the piece; it sets the sides the start is evaluated
    // from.
    GxSolutionArray towards;
    if ((status = ProjectPointNearest(D, towardsPoint, 1e-12, towards)) != kGxSuccess) return status;
    m_oWork = GxExtent2d(uv[0], uv[1], uv[0], uv[1]);
    if (towards.GetCount() > 0)
      m_oWork = GxExtent2d(std::min(uv[0], towards[0].a.t1), std::min(uv[1], towards[0].a.t2),
                           std::max(uv[0], towards[0].a.t1), std::max(uv[1], towards[0].a.t2));
    if (!(m_oWork.UMax() - m_oWork.UMin() > 1e-12 || m_oWork.VMax() - m_oWork.VMin() > 1e-12)) continue;
    GxTracePnt* start = NewPoint();
    if (start == nullptr) return kGxOutOfMemory;
    start->m_dParam = a;
    if ((status = EvaluateTracePoint(uv, start, nullptr)) != kGxSuccess) return status;
    start->m_uiKind = kGxTraceOrdinary;
    if ((status = AddStartPoint(start)) != kGxSuccess) return status;
  }
  if (allImaged && reached < m_aSplits.GetCount()) *covered = reached;
  return kGxSuccess;
}
