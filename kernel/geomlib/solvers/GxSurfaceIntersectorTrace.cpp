// Tracing one intersection branch: the step-length control around the
// marching step, the tests that end a branch, and the tests of a point
// against the curves found before.
#include <algorithm>
#include <cmath>

#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxHermiteCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/solvers/GxSurfaceIntersector.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

bool InWidened(const GxExtent2d& d, const double uv[2], const double duv[2], double along, double widen) {
  const double u = uv[0] + along * duv[0], v = uv[1] + along * duv[1];
  return u >= d.UMin() - widen && u <= d.UMax() + widen && v >= d.VMin() - widen && v <= d.VMax() + widen;
}

double LargestBound(const GxExtent2d& d) {
  return std::max({std::fabs(d.UMin()), std::fabs(d.VMin()), std::fabs(d.UMax()), std::fabs(d.VMax())});
}

// The nearest point of the curve within the distance: found, its parameter
// and distance, and the interval.
GxStatus NearestOnCurve(const GxCurve& curve, const GxVector3d& x, double within, bool* found, double* t,
                        double* distance, GxExtent1d* interval) {
  *found = false;
  curve.GetNaturalInterval(interval);
  GxSolution buffer[4];
  GxSolutionArray solutions(buffer, 4);
  const GxStatus status =
      curve.SolvePointDistance(*interval, kGxProblemNearest, x, 1e-9, nullptr, nullptr, 1, solutions);
  if (status != kGxSuccess) return status;
  if (solutions.GetCount() == 0 || !(solutions[0].a.value <= within)) return kGxSuccess;
  *found = true;
  *t = solutions[0].a.t1;
  *distance = solutions[0].a.value;
  return kGxSuccess;
}

// Shared by IsPointOnCurves and HitsFoundCurve: with a tangent, a point at
// an end of an open curve counts only where the branch goes the curve's way.
GxStatus OnCurves(const GxVector3d& x, const GxVector3d* tangent, const GxTA<GxCurve*>& curves, double tolerance) {
  // The answer shares its type with the failures: 1 for a hit, 0 for none, and the status of a
  // failed call is passed on, so callers have to tell them apart. Null entries are skipped.
  for (uint32_t i = 0; i < curves.GetCount(); ++i) {
    const GxCurve* curve = curves[i];
    if (curve == nullptr) continue;
    bool found = false;
    double t = 0.0, distance = 0.0;
    GxExtent1d interval;
    // The search reaches ten tolerances and the tests below narrow it by case. With a tolerance of
    // 0.001, a point 0.008 away counts inside an open curve, but a closed curve takes it only up
    // to 0.004 and an end of an open curve up to 0.001.
    GxStatus status = NearestOnCurve(*curve, x, 10.0 * tolerance, &found, &t, &distance, &interval);
    if (status != kGxSuccess) return status;
    if (!found) continue;
    // A closed curve has no ends.
    const bool closed = curve->IsClosed(interval, tolerance);
    const bool atEnd = !closed && (std::fabs(t - interval.m_dMin) <= 1e-6 || std::fabs(t - interval.m_dMax) <= 1e-6);
    if (!atEnd) {
      if (closed && distance > 4.0 * tolerance) continue;
      return 1;
    }
    if (distance > tolerance) continue;
    if (tangent == nullptr) return 1;
    GxVector3d d[2];
    if ((status = curve->Evaluate(t, 1, true, d)) != kGxSuccess) return status;
    double angle = 0.0;
    // When no angle can be computed the curve does not count and the search goes on. At 90 degrees
    // or more the branch runs against the curve, so meeting its end does not make them the same.
    if (d[1].AngleBetween(*tangent, &angle) == kGxSuccess && angle < kPi / 2.0) return 1;
  }
  return 0;
}

}  // namespace

GxStatus GxSurfaceIntersector::IsPointOnCurves(const GxVector3d& point, const GxTA<GxCurve*>& curves) {
  return OnCurves(point, nullptr, curves, m_dTolerance);
}

GxStatus GxSurfaceIntersector::HitsFoundCurve(const GxTsectPnt* q, const GxTA<GxCurve*>& curves) {
  return OnCurves(q->point, &q->tangent, curves, m_dTolerance);
}

// Answers 1 when s lies on the step from p to q, 0 when not, otherwise a failure status. The step
// is modelled as a cubic Hermite arc over 0 to 1, so the tangents are multiplied by h, the step's
// difference in s.
GxStatus GxIsPointOnMarchingStep(const GxTsectPnt& s, const GxTsectPnt& p, const GxTsectPnt& q, double tolerance) {
  const double h = q.s - p.s;
  const GxHermiteCurve arc(p.point, h * p.tangent, q.point, h * q.tangent, 3);
  GxExtent3d box;
  GxStatus status = arc.ComputeBoundingVolume(GxExtent1d{0.0, 1.0}, &box, nullptr);
  if (status != kGxSuccess) return status;
  box.Enlarge(2.0 * tolerance);
  const GxVector3d& x = s.point;
  if (x.x < box.m_oMin.x || x.x > box.m_oMax.x || x.y < box.m_oMin.y || x.y > box.m_oMax.y || x.z < box.m_oMin.z ||
      x.z > box.m_oMax.z)
    return 0;
  for (uint32_t k = 0; k < 2; ++k) {
    const double* a = p.UV(k);
    const double* b = q.UV(k);
    const GxHermiteCurve uvArc({a[0], a[1], 0.0}, {h * p.DUV(k)[0], h * p.DUV(k)[1], 0.0}, {b[0], b[1], 0.0},
                               {h * q.DUV(k)[0], h * q.DUV(k)[1], 0.0}, 2);
    GxExtent3d uvBox;
    if ((status = uvArc.ComputeBoundingVolume(GxExtent1d{0.0, 1.0}, &uvBox, nullptr)) != kGxSuccess) return status;
    // The margin is the box's own diagonal: a box of 0.03 by 0.04 is enlarged by 0.05. This test
    // drops points that are near in space but far away in the parameters of a surface.
    uvBox.Enlarge((uvBox.m_oMax - uvBox.m_oMin).Length());
    const double* w = s.UV(k);
    if (w[0] < uvBox.m_oMin.x || w[0] > uvBox.m_oMax.x || w[1] < uvBox.m_oMin.y || w[1] > uvBox.m_oMax.y) return 0;
  }
  uint32_t found = 0;
  GxSolution near{};
  status = arc.SolvePointCurveLocally(GxExtent1d{0.0, 1.0}, kGxProblemNearest, x, &tolerance, nullptr, nullptr, 0.5,
                                      &found, &near);
  if (status != kGxSuccess) return status;
  return found != 0 && near.a.value < 3.0 * tolerance ? 1 : 0;
}

GxStatus GxSnapStepToPoint(const GxTsectPnt& p, GxTsectPnt* q, const GxTsectPnt& s,
                           GxSurfaceIntersector& intersector) {
  // Chord and arc length have to be read before q is recomputed at the parameters of s. The new
  // arc length keeps their ratio: with chord 2, arc 2.1 and a new chord of 1, q ends up at p.s +
  // 1.05.
  const double d = (p.point - q->point).Length();
  const double ds = q->s - p.s;
  const double uv[4] = {s.uv1[0], s.uv1[1], s.uv2[0], s.uv2[1]};
  const GxStatus status = intersector.ComputeMarchingDirection(uv, q, &p, nullptr);
  if (status != kGxSuccess) return status;
  q->s = d > 0.0 ? p.s + (p.point - q->point).Length() * ds / d : p.s + ds;
  return kGxSuccess;
}

// Tests the step from the branch's last point to q before q is appended. Closing on the start
// point comes first and may move q; then a crossing and leaving a domain are tried.
GxStatus GxSurfaceIntersector::CheckStopConditions(GxTsectPnt* q, uint32_t* stop) {
  *stop = 0;
  GxTsectPnt* p = m_oBranch.Last();
  if (p == nullptr) return kGxSuccess;
  // A step that begins at the start point contains it trivially, so that step and the one after it
  // cannot close the branch.
  if (m_pStartPoint != nullptr && p != m_pStartPoint && p != m_pStartPoint->next) {
    const GxStatus on = GxIsPointOnMarchingStep(*m_pStartPoint, *p, *q, m_dTolerance);
    if (on != 0 && on != 1) return on;
    if (on == 1) {
      const GxStatus status = GxSnapStepToPoint(*p, q, *m_pStartPoint, *this);
      if (status != kGxSuccess) return status;
      m_uiClosed = 1;
      *stop = 1;
      return kGxSuccess;
    }
  }
  if (q->kind == kGxTsectCrossing) {
    *stop = 1;
    return kGxSuccess;
  }
  double e[2];
  bool leaving = false;
  for (uint32_t k = 0; k < 2; ++k) {
    const GxExtent2d& d = GetDomain(k);
    // For bounds up to 1 in size the band is 2 * 1e-12 * 100 = 2e-10. The same number is the least
    // outward speed below, so a branch running along a bound is not stopped.
    e[k] = (LargestBound(d) + 1.0) * 1e-12 * 100.0;
    const double lo[2] = {d.UMin(), d.VMin()}, hi[2] = {d.UMax(), d.VMax()};
    for (int c = 0; c < 2; ++c) {
      // Only a direction out of the domain leaves it: a branch starting on
      // a bound goes inward and may stay within the band of its first steps.
      const double x = q->UV(k)[c], dx = q->DUV(k)[c];
      if ((std::fabs(x - lo[c]) <= e[k] && dx < -e[k]) || (std::fabs(x - hi[c]) <= e[k] && dx > e[k])) leaving = true;
    }
  }
  if (!leaving) return kGxSuccess;
  *stop = 1;
  // The seeds at this boundary point have been used by the branch.
  GxTsectPnt* seed = m_oSeeds.Head();
  uint32_t count = m_oSeeds.GetCount();
  for (uint32_t i = 0; i < count; ++i) {
    GxTsectPnt* next = seed->next;
    const double a0 = seed->uv1[0] - q->uv1[0], a1 = seed->uv1[1] - q->uv1[1];
    const double b0 = seed->uv2[0] - q->uv2[0], b1 = seed->uv2[1] - q->uv2[1];
    // Both parameter pairs have to match q; a seed that agrees on one surface only stays in the
    // list.
    if (a0 * a0 + a1 * a1 <= e[0] && b0 * b0 + b1 * b1 <= e[1]) m_oSeeds.Remove(seed);
    seed = next;
  }
  return kGxSuccess;
}

// Extends the branch from its last point, or begins it at start when it is empty, by one accepted
// step per round. A branch whose step shrinks to nothing still returns kGxSuccess and keeps the
// points it has.
GxStatus GxSurfaceIntersector::TraceBranch(GxTsectPnt* start, const GxTA<GxCurve*>& curves) {
  bool started = false;
  m_uiSteps = 0;
  GxStatus status = kGxSuccess;
  if (m_oBranch.IsEmpty()) {
    started = true;
    start->s = 0.0;
    start->deviation = 0.0;
    if (start->kind == kGxTsectIsolated || start->kind == kGxTsectUndecided) {
      const GxStatus hit = HitsFoundCurve(start, curves);
      if (hit != 0) return kGxSuccess;
      AppendToBranch(start);
      m_uiClosed = 1;
      return kGxSuccess;
    }
    AppendToBranch(start);
    // A probe 1e-6 along the direction shows whether the start heads outward. At u = 1 on an upper
    // bound of 1, du = 1 probes 1.000001 and turns the branch round, while du = 1e-6 passes the
    // bound by only 1e-12 and is kept.
    if (!InWidened(m_oDomain1, start->uv1, start->duv1, 1e-6, 1e-11) ||
        !InWidened(m_oDomain2, start->uv2, start->duv2, 1e-6, 1e-11)) {
      m_dDirectionSign = -m_dDirectionSign;
      if ((status = ReverseBranch()) != kGxSuccess) return status;
    }
  }
  m_uiClosed = 0;
  double h = 0.0;
  for (;;) {
    GxTsectPnt* p = m_oBranch.Last();
    GetInitialStep(p, h, &h);
    GxTsectPnt* q = NewPoint();
    if (q == nullptr) return kGxOutOfMemory;
    GxMarchOutcome step;
    if ((status = MarchStep(p, h, q, &step)) != kGxSuccess) return status;
    if (step.stop != 0) return kGxSuccess;
    bool shortened = false;
    while (step.accepted == 0) {
      h /= 1.5;
      if (h < 1e-10) return kGxSuccess;
      // After a cut the growing below is skipped, since 1.5 times this length has just been
      // rejected.
      shortened = true;
      *q = GxTsectPnt{};
      if ((status = MarchStep(p, h, q, &step)) != kGxSuccess) return status;
      if (step.stop != 0) return kGxSuccess;
    }
    if (!InDomain(0, q->uv1) || !InDomain(1, q->uv2)) return kGxBadArgument;
    // A stop met while growing ends the branch once the first-step test
    // below has been made.
    uint32_t stop = 0;
    bool checked = false;
    // Growing is tried only with ample room left: for a tolerance of 0.008 the deviation has to be
    // under 0.001, and the angle under a quarter of its limit.
    if (step.clipped == 0 && !shortened && step.deviation < m_dTolerance / 8.0 && step.angle < m_dMaxAngle / 4.0) {
      double s0 = q->s;
      // Longer steps while they pass, each tried in a record of its own.
      for (uint32_t grow = 0; grow < kGxMaxMarchSteps && step.clipped == 0; ++grow) {
        GxTsectPnt* longer = NewPoint();
        if (longer == nullptr) return kGxOutOfMemory;
        GxMarchOutcome trial;
        if ((status = MarchStep(p, 1.5 * h, longer, &trial)) != kGxSuccess) return status;
        if (trial.accepted == 0 || trial.stop != 0) break;
        if (!InDomain(0, longer->uv1) || !InDomain(1, longer->uv2)) return kGxBadArgument;
        if (longer->s <= s0 + 1e-12) break;
        h *= 1.5;
        q = longer;
        step = trial;
        s0 = q->s;
        // Tested at each growth, so that a longer step does not run on past the start point or a
        // bound. The checked flag then prevents a second test, which could alter q and the seeds
        // again.
        if ((status = CheckStopConditions(q, &stop)) != kGxSuccess) return status;
        checked = true;
        if (stop != 0) break;
      }
    }
    const double m = std::max({std::fabs(p->point.x), std::fabs(p->point.y), std::fabs(p->point.z)});
    // The least chord scales with the coordinates: around 999 it is 1000 * 1e-10 = 1e-7. A shorter
    // step makes no progress, so q is dropped and the branch ends.
    if (h < 1e-10 || (q->point - p->point).Length() < (m + 1.0) * 1e-10) return kGxSuccess;
    if (started && m_uiSteps == 0 && q->kind != kGxTsectCrossing) {
      const GxStatus hit = HitsFoundCurve(q, curves);
      if (hit != 0) {
        // A clipped step may end at a point that a different curve reaches too, so its end alone
        // does not show a repeated branch; the middle of the step has to lie on a found curve as
        // well.
        if (step.clipped == 0) return kGxSuccess;
        const double hs = q->s - p->s;
        const GxHermiteCurve arc(p->point, hs * p->tangent, q->point, hs * q->tangent, 3);
        GxVector3d middle;
        if ((status = arc.EvaluatePoint(0.5, &middle)) != kGxSuccess) return status;
        if (IsPointOnCurves(middle, curves) != 0) return kGxSuccess;
      }
    }
    if (!checked && (status = CheckStopConditions(q, &stop)) != kGxSuccess) return status;
    q->deviation = step.deviation;
    AppendToBranch(q);
    // The point is already appended, so a limit of 100 returns with the 101st step kept in the
    // branch.
    if (++m_uiSteps > m_uiStepLimit) {
      m_bStepLimitReached = true;
      return kGxStepLimitReached;
    }
    // Acted on only after the append, so that the closing, crossing or boundary point becomes the
    // last point of the branch.
    if (stop != 0) return kGxSuccess;
  }
}
