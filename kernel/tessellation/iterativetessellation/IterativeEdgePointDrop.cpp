/*
 * Finds a surface position for a 3D point in two stages: a local projection from the hint, then,
 * if that is missing or refused, a choice among all global projections. Both stages pass their
 * results through the same fold and clamp, in that order, before a position is used. Whichever
 * stage wins, the last step compares its distance with the caller's edge tolerance and may raise
 * it, so one drop affects the limits of later drops that share that tolerance.
 */
#include "tessellation/iterativetessellation/IterativeEdgePointDrop.h"

#include <algorithm>
#include <cmath>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/iterativetessellation/IterativeDebugEvent.h"
#include "tessellation/iterativetessellation/IterativeFaceTessellation.h"

namespace {

constexpr char16_t kSource[] = u"tessellation/iterativetessellation/iterativetessellation";
constexpr double kProjection = 5e-9;

// A failed evaluation gives HUGE_VAL, which the callers' finiteness and tolerance tests then
// reject without a separate status.
double DistanceTo(const QmgSurface& s, double u, double v, const QmgVector3d& p) {
  QmgVector3d q;
  if (s.EvaluatePoint(QmgVector2d(u, v), &q) != 0) return HUGE_VAL;
  return std::sqrt((q - p).SquaredLength());
}

// The difference a - b in a direction, the short way round a period.
double Difference(double a, double b, bool periodic, double period) {
  // For a = 350, b = 10 and period 360, d = 340 rounds to one period and becomes -20.
  double d = a - b;
  if (periodic && period > 0.0) {
    const double k = std::round(d / period);
    if (std::isfinite(k) && std::fabs(k) < 1e6) d -= k * period;
  }
  return d;
}

// How far (u, v) lies outside the domain (0 inside).
double OutsideDomain(const QmgDomain& d, double u, double v) {
  const double du = std::max({d.m_min.m_dX - u, u - d.m_max.m_dX, 0.0});
  const double dv = std::max({d.m_min.m_dY - v, v - d.m_max.m_dY, 0.0});
  return std::hypot(du, dv);
}

}  // namespace

void FoldIntoClosedPeriod(const IterativeFaceFrame& frame, double uv[2]) {
  for (int d = 0; d < 2; ++d) {
    const double period = frame.closurePeriod[d];
    if (!frame.closed[d] || frame.periodic[d] || !(period > 0.0) || !std::isfinite(period)) continue;
    const double middle = 0.5 * (frame.domainLow[d] + frame.domainHigh[d]);
    if (!std::isfinite(middle)) continue;
    // The comparison is strict, so both ends of a domain one period long stay where they are. With
    // domain 0 to 10 and period 10, 10.3 lies 5.3 past the middle and becomes 0.3, while 10 stays
    // 10.
    if (uv[d] - middle > 0.5 * period)
      uv[d] -= period;
    else if (middle - uv[d] > 0.5 * period)
      uv[d] += period;
  }
}

bool ClampToDegenerateSides(const IterativeFaceFrame& frame, double uv[2]) {
  bool changed = false;
  const auto clamp = [&](bool atMax, bool isV) {
    const int d = isV ? 1 : 0;
    if (frame.periodic[d]) return;
    const double side = atMax ? frame.domainHigh[d] : frame.domainLow[d];
    if (!std::isfinite(side)) return;
    // A position exactly on the side counts as unchanged, which spares the caller a new distance
    // measurement.
    if (atMax ? uv[d] > side : uv[d] < side) uv[d] = side, changed = true;
  };
  if (frame.minSideDegenerate) clamp(false, frame.minSideIsV);
  if (frame.maxSideDegenerate) clamp(true, frame.maxSideIsV);
  return changed;
}

bool DropIterativePointOnFace(const IterativeFaceFrame& frame, const QmgVector3d& p, const double* hintUV,
                              double dropTolerance, double& edgeTolerance, IterativeDrop& out) {
  out = IterativeDrop();
  if (frame.surface == nullptr) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return false;
  }
  const QmgSurface& s = *frame.surface;
  bool chosen = false;
  // The started projection's distance, kept even when it lands too far.
  double started = -1.0;
  if (hintUV != nullptr) {
    uint8_t found = 0;
    QmgSurfacePointResult r;
    const double tol = kProjection;
    if (s.ProjectPointLocal(nullptr, p, QmgVector2d(hintUV[0], hintUV[1]), &tol, 0, 0, &found, &r) == 0 &&
        found != 0 && std::isfinite(r.m_dU) && std::isfinite(r.m_dV)) {
      const double d = DistanceTo(s, r.m_dU, r.m_dV, p);
      if (std::isfinite(d)) {
        started = d;
        double uv[2] = {r.m_dU, r.m_dV};
        FoldIntoClosedPeriod(frame, uv);
        // Put onto a collapsed side, the position must still be the point.
        const bool clamped = ClampToDegenerateSides(frame, uv);
        // Only a clamp moves the position to a different surface point, so only then is the
        // distance measured again; a fold by a closure period keeps d.
        const double at = clamped ? DistanceTo(s, uv[0], uv[1], p) : d;
        if (d <= dropTolerance && (!clamped || at < kProjection))
          out.u = uv[0], out.v = uv[1], out.distance = at, chosen = true;
      }
    }
  }
  if (!chosen) {
    QmgArray<QmgSurfacePointResult> all;
    for (const double t : {5e-9, 5e-8, 5e-7, 5e-6})
      if (s.ProjectPointAll(p, &t, &all) == 0 && all.Count() != 0) break;
    // Candidates with a usable position only.
    struct Candidate {
      double u, v, distance;
    };
    std::vector<Candidate> candidates;
    for (uint32_t i = 0; i < all.Count(); ++i)
      if (std::isfinite(all[i].m_dU) && std::isfinite(all[i].m_dV) && std::isfinite(all[i].m_dDistance)) {
        double uv[2] = {all[i].m_dU, all[i].m_dV};
        FoldIntoClosedPeriod(frame, uv);
        double distance = all[i].m_dDistance;
        // The projection's own distance no longer holds after a clamp. If the surface cannot be
        // evaluated there, the distance is infinite and the candidate is left out.
        if (ClampToDegenerateSides(frame, uv)) distance = DistanceTo(s, uv[0], uv[1], p);
        if (std::isfinite(distance)) candidates.push_back({uv[0], uv[1], distance});
      }
    if (candidates.empty()) {
      QmKGeomTraceError(200, kSource, __LINE__, 0);
      return false;
    }
    // The first candidate is the fallback when there is no hint and none is closer than
    // dropTolerance; its larger distance is then handled as an overrun at the end.
    size_t pick = 0;
    if (hintUV == nullptr) {
      const QmgDomain domain = s.GetDomain();
      const double widen = 5e-9;
      bool inDomain = false;
      for (size_t i = 0; i < candidates.size() && !inDomain; ++i)
        if (candidates[i].distance < dropTolerance && OutsideDomain(domain, candidates[i].u, candidates[i].v) <= widen)
          pick = i, inDomain = true;
      if (!inDomain) {
        double nearest = HUGE_VAL;
        for (size_t i = 0; i < candidates.size(); ++i) {
          if (!(candidates[i].distance < dropTolerance)) continue;
          const double outside = OutsideDomain(domain, candidates[i].u, candidates[i].v);
          if (outside < nearest) nearest = outside, pick = i;
        }
      }
    } else {
      const double limit = std::max(dropTolerance, edgeTolerance);
      bool anyClose = false;
      for (const Candidate& c : candidates) anyClose = anyClose || c.distance < limit;
      // With dropTolerance 0.01, edgeTolerance 0.02 and candidates at 0.05 and 0.3, none is close,
      // so the threshold is 0.1 and only the first qualifies. If the started projection had landed
      // at 0.3, the threshold would rise to 0.33 and both would qualify, leaving the choice to
      // nearness to the hint.
      double threshold = anyClose ? dropTolerance : 2.0 * candidates.front().distance;
      if (started >= 0.0)
        for (const Candidate& c : candidates)
          if (std::fabs(c.distance - started) <= edgeTolerance) threshold = std::max(threshold, 1.1 * started);
      const double bound = std::max(threshold, edgeTolerance);
      std::vector<size_t> eligible;
      for (size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i].distance <= bound) eligible.push_back(i);
      if (!eligible.empty()) {
        // Weighted by the surface's speeds when they are comparable at
        // every eligible candidate, in plain parameter units otherwise.
        std::vector<double> su(candidates.size(), 1.0), sv(candidates.size(), 1.0);
        bool weighted = true;
        // One failed evaluation or one lopsided speed ratio turns the weighting off for the whole
        // set, because weighted and plain distances cannot be ranked against each other. Near a
        // collapsed side one speed approaches zero, and weighting by it would make offsets in that
        // direction count for almost nothing.
        for (const size_t i : eligible) {
          QmgVector3d der[4];
          if (s.EvaluateDerivatives(QmgVector2d(candidates[i].u, candidates[i].v), 1, nullptr, der) != 0) {
            weighted = false;
            break;
          }
          // der[2] supplies the speed along u and der[1] the speed along v; swapping them would
          // scale each offset by the other direction's speed.
          su[i] = std::sqrt(der[2].SquaredLength());
          sv[i] = std::sqrt(der[1].SquaredLength());
          const double ratio = sv[i] > 0.0 ? su[i] / sv[i] : HUGE_VAL;
          if (!(ratio >= 0.001 && ratio <= 1000.0)) weighted = false;
        }
        double best = HUGE_VAL;
        for (const size_t i : eligible) {
          // Only directions marked periodic are compared the short way round; closed ones that are
          // not periodic rely on the earlier fold.
          const double du = Difference(candidates[i].u, hintUV[0], frame.periodic[0], frame.period[0]);
          const double dv = Difference(candidates[i].v, hintUV[1], frame.periodic[1], frame.period[1]);
          const double d = weighted ? std::hypot(su[i] * du, sv[i] * dv) : std::hypot(du, dv);
          if (d < best) best = d, pick = i;
        }
      }
    }
    out.u = candidates[pick].u, out.v = candidates[pick].v, out.distance = candidates[pick].distance;
  }
  // This also applies to an accepted started projection, since dropTolerance may be larger than
  // edgeTolerance. The tolerance only grows: 0.02 with a distance of 0.05 becomes 0.05, and the
  // drop still succeeds.
  if (out.distance > edgeTolerance) {
    RecordIterativeEvent("QMKERNEL_TESS_ITERATIVE_UV_DROP_TOLERANCE_OVERRUN", &out.distance);
    edgeTolerance = out.distance;
    out.overrun = true;
  }
  return true;
}
