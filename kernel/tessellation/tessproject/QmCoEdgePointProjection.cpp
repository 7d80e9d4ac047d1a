/*
 * Gives each boundary point of a co-edge its UV by walking the points in order, so that every
 * choice leans on the one before. A point's UV comes from the UV curve if that lands on the 3D
 * point, else from the UV already stored, else from projection, which may offer several candidates
 * where a seam gives one 3D point two UVs. The chosen UV becomes the next point's guess and
 * reference, unless a UV curve value that missed replaces it, so the order of the points matters.
 * Blends whose curve carries the UVs and gap filling on closed surfaces branch off before that
 * walk.
 */
#include "tessellation/tessproject/QmCoEdgePointProjection.h"

#include <algorithm>
#include <cmath>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgIntersectionCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "tessellation/QmSurfaceClosureTable.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "tessellation/tessproject/QmCurveSideMatch.h"
#include "tessellation/tessproject/QmSeamAwareProjection.h"
#include "topology/QmCoEdge.h"

namespace {
double Distance(const QmgVector3d& a, const QmgVector3d& b) {
  return std::sqrt((a.m_dX - b.m_dX) * (a.m_dX - b.m_dX) + (a.m_dY - b.m_dY) * (a.m_dY - b.m_dY) +
                   (a.m_dZ - b.m_dZ) * (a.m_dZ - b.m_dZ));
}
double Squared(const QmgVector2d& a, const QmgVector2d& b) {
  return (a.m_dX - b.m_dX) * (a.m_dX - b.m_dX) + (a.m_dY - b.m_dY) * (a.m_dY - b.m_dY);
}

// A candidate on a bound of a closed direction has a twin on the opposite
// bound (the same 3D point).
void AddWithTwins(const QmgSurface& surface, const QmgDomain& domain, const QmgVector2d& uv,
                  QmUVCandidates& candidates) {
  candidates.Append(uv);
  const double pu = domain.m_max.m_dX - domain.m_min.m_dX, pv = domain.m_max.m_dY - domain.m_min.m_dY;
  // The tolerance follows the extent: a direction running from 0 to 6.28 counts a coordinate
  // within about 6e-9 of a bound as on it.
  const double eu = 1e-9 * std::fabs(pu), ev = 1e-9 * std::fabs(pv);
  // The bounds first: whether a direction is closed costs evaluations of
  // the surface.
  const bool atMinU = std::fabs(uv.m_dX - domain.m_min.m_dX) <= eu;
  // With a zero extent both tests would hold; excluding the lower bound here keeps that case to
  // one twin.
  const bool atMaxU = !atMinU && std::fabs(uv.m_dX - domain.m_max.m_dX) <= eu;
  if ((atMinU || atMaxU) && QmSurfaceClosureTable::IsClosed(surface, true))
    candidates.Append(QmgVector2d(atMinU ? domain.m_max.m_dX : domain.m_min.m_dX, uv.m_dY));
  const bool atMinV = std::fabs(uv.m_dY - domain.m_min.m_dY) <= ev;
  const bool atMaxV = !atMinV && std::fabs(uv.m_dY - domain.m_max.m_dY) <= ev;
  if ((atMinV || atMaxV) && QmSurfaceClosureTable::IsClosed(surface, false))
    candidates.Append(QmgVector2d(uv.m_dX, atMinV ? domain.m_max.m_dY : domain.m_min.m_dY));
}

// The point's UV candidates: the foot the Newton projection reaches from
// the guess, or the global projection's. A foot farther from the point
// than the tolerance (and the granularity) may be no foot of it: Newton
// stops at a singular point too (a sphere's pole, whose every u is the same
// point), where a guess near the pole takes it. It stands only when the
// global projection finds nothing nearer.
int32_t ProjectOnce(const QmgSurface& surface, const QmgVector3d& point, double tolerance, const QmgVector2d* guess,
                    QmUVCandidates& candidates) {
  // Emptied on every call, so a retry never adds to what a failed first pass left behind.
  candidates.m_uiCount = 0;
  const QmgDomain domain = surface.GetDomain();
  bool local = false;
  QmgSurfacePointResult result;
  if (guess != nullptr) {
    uint8_t found = 0;
    local = surface.ProjectPointLocalOfSize(QmSurfaceClosureTable::CharacteristicSize(surface), &domain, point, *guess,
                                            &tolerance, &found, &result) == 0 &&
            found != 0;
    // Written as a negated comparison, so a distance that is NaN also passes and the local foot is
    // kept.
    if (local && !(result.m_dDistance > std::max(tolerance, *GetTessGranularityRef()))) {
      AddWithTwins(surface, domain, QmgVector2d(result.m_dU, result.m_dV), candidates);
      return 0;
    }
  }
  QmgArray<QmgSurfacePointResult> results;
  const uint32_t status = surface.ProjectPoint(point, true, nullptr, &tolerance, 0, &results);
  // Means something only when the local projection succeeded, as only then was the distance in
  // result filled by it. With a local foot at 0.5 and a tolerance of 0.01, the global foot has to
  // lie closer than 0.49 to win.
  const bool nearer = status == 0 && results.Count() != 0 && results[0].m_dDistance < result.m_dDistance - tolerance;
  // The local foot also stands when the global projection fails or returns nothing, so a usable if
  // distant foot is not turned into an error.
  if (local && !nearer) {
    AddWithTwins(surface, domain, QmgVector2d(result.m_dU, result.m_dV), candidates);
    return 0;
  }
  if (status != 0) return static_cast<int32_t>(status);
  for (uint32_t i = 0; i < results.Count(); ++i)
    AddWithTwins(surface, domain, QmgVector2d(results[i].m_dU, results[i].m_dV), candidates);
  // A projection that succeeds without finding a point is reported as 20, which makes the caller
  // retry.
  return candidates.GetCount() != 0 ? 0 : 20;
}
}  // namespace

int32_t ProjectPointWithRetry(const QmgSurface& surface, const QmgVector3d& point, double projectionTolerance,
                              double /*tolerance*/, bool /*localFlag*/, const QmgVector2d* guess, bool useGuessOnly,
                              QmUVCandidates& candidates) {
  candidates.m_uiCount = 0;
  if (useGuessOnly && guess != nullptr) {
    candidates.Append(*guess);
    return 0;
  }
  // A zero, negative or NaN tolerance is replaced by 1e-9, since ten times zero would make the
  // retry identical to the first pass.
  const double first = projectionTolerance > 0.0 ? projectionTolerance : 1e-9;
  if (ProjectOnce(surface, point, first, guess, candidates) == 0) return 0;
  return ProjectOnce(surface, point, first * 10.0, guess, candidates);
}

int32_t EvaluateUVCurveAtPoint(uint32_t i, const QmgCurve& uvCurve, bool sameSense, const QmgInterval& interval,
                               const QmgDomain& domain, bool closedU, bool closedV, const QmEdgeTessPointArray& points,
                               QmgVector2d& outUV) {
  const uint32_t n = points.m_uiCount;
  if (n == 0 || i >= n) return -1;
  const double p0 = points[0].m_dParameter, pn = points[n - 1].m_dParameter;
  // Points that start and end at one parameter would make the mapping below divide by zero.
  if (pn == p0) return -1;
  // Linear map from the points' parameter range to the curve's interval. With points from 2 to 6
  // and an interval of 0 to 1, a point at 3 gives s = 0.25, so t is 0.25, or 0.75 when the senses
  // differ.
  const double s = (interval.m_dMax - interval.m_dMin) * (points[i].m_dParameter - p0) / (pn - p0);
  const double t = sameSense ? interval.m_dMin + s : interval.m_dMax - s;
  QmgVector3d value;
  const uint32_t status = uvCurve.Evaluate(t, 5e-9, 0, &value);
  if (status != 0) return static_cast<int32_t>(status);
  double u = value.m_dX, v = value.m_dY;
  auto wrap = [](double x, double lo, double hi) {
    const double p = hi - lo;
    if (p == 0.0) return x;
    // Takes off whole multiples of three periods, which leaves x between lo - p and lo + 2p, so
    // that one shift by p below is enough. For bounds 0 and 1, 7.3 becomes 1.3 here and then 0.3,
    // while -0.4 passes unchanged and then becomes 0.6.
    x -= std::floor((x - (lo - p)) / (3 * p)) * 3 * p;
    // The slack of a millionth of the period keeps a value that is on a bound but for rounding at
    // that bound; without it, such a value could jump to the opposite side of the seam.
    if (lo > x + 1e-6 * p) x += p;
    if (x - 1e-6 * p > hi) x -= p;
    return x;
  };
  if (closedU) u = wrap(u, domain.m_min.m_dX, domain.m_max.m_dX);
  if (closedV) v = wrap(v, domain.m_min.m_dY, domain.m_max.m_dY);
  outUV = QmgVector2d(u, v);
  return 0;
}

bool ClampToDomainWithTolerance(const QmgDomain& domain, QmgVector2d& uv) {
  const double e = 1e-6 * (domain.m_max.m_dX - domain.m_min.m_dX);
  // The return value says that x was out of its bounds at all, whereas outside is set only when it
  // was too far out to snap. For bounds 0 and 2 in u, 2.000001 is moved to 2, but 2.1 stays as it
  // is and sets outside.
  auto clamp = [e](double& x, double lo, double hi, bool& outside) {
    if (x < lo) {
      if (lo - x <= e) x = lo;
      else outside = true;
      return true;
    }
    if (x > hi) {
      if (x - hi <= e) x = hi;
      else outside = true;
      return true;
    }
    return false;
  };
  bool outside = false;
  if (clamp(uv.m_dX, domain.m_min.m_dX, domain.m_max.m_dX, outside)) return outside;
  clamp(uv.m_dY, domain.m_min.m_dY, domain.m_max.m_dY, outside);
  return outside;
}

// The list must not be empty, as its first entry is read unchecked. The distance is the plain one
// in UV with no wrapping over a seam, which is why the twins have to be in the list: for a
// reference at u = 6.2 and candidates at 0 and 6.28, the second wins.
QmgVector2d NearestCandidate(const QmgVector2d& reference, const QmUVCandidates& candidates) {
  QmgVector2d best = candidates[0];
  double bestDistance = Squared(reference, best);
  for (uint32_t i = 1; i < candidates.GetCount(); ++i) {
    const double d = Squared(reference, candidates[i]);
    if (d < bestDistance) {
      bestDistance = d;
      best = candidates[i];
    }
  }
  return best;
}

int32_t ProjectCoEdgePoints(const QmCoEdge* coEdge, bool dirFlag, bool loopOrientIs1, double tolerance,
                            const QmgSurface& surface, const QmgDomain& domain, bool closedU, bool closedV,
                            const QmgCurve* curve, const QmgVector2d* previousEndUV, bool gapFilling,
                            bool uvCurveAvailable, QmEdgeTessPointArray& points, uint8_t* outNoSplit,
                            bool sameSurface) {
  // Set before any return, so the caller reads a defined value on every path; only the branch for
  // one closed direction can change it.
  if (outNoSplit != nullptr) *outNoSplit = 0;
  // A curve lying on this blend surface carries its points' UVs on it: no
  // projection (which the geometry library cannot make on blends).
  if (!uvCurveAvailable && curve != nullptr && surface.GetType() == kQmgTypeBlendXt) {
    const QmgCurve* behind = IntersectionCurveBehind(curve);
    const auto* onTwo = static_cast<const QmgIntersectionCurve*>(behind);
    const int side = onTwo == nullptr                                             ? -1
                     : IsSameSurfaceIdentity(&surface, onTwo->GetFirstSurface())  ? 0
                     : IsSameSurfaceIdentity(&surface, onTwo->GetSecondSurface()) ? 1
                                                                                  : -1;
    if (side >= 0) {
      for (uint32_t i = 0; i < points.m_uiCount; ++i) {
        // The point's parameter is used directly as the curve's, so here the points must be
        // parameterised on this curve. On failure the points before this one already have their
        // new UVs.
        if (CurveSideParameters(*curve, points[i].m_dParameter, side, points[i].m_oUV) != 0) return -1;
        points[i].m_oUV = OwnToSurfaceParameters(surface, points[i].m_oUV);
      }
      return 0;
    }
  }
  if (gapFilling && closedU && closedV)
    return ProjectPointsBothClosed(coEdge, dirFlag, loopOrientIs1, tolerance, surface, domain, closedU, closedV,
                                   uvCurveAvailable ? curve : nullptr, previousEndUV, points, sameSurface);
  // When both directions are closed the branch above has already returned, so exactly one is
  // closed here.
  if (gapFilling && (closedU || closedV)) {
    uint8_t noSplit = 0;
    const int32_t status =
        ProjectPointsOneClosed(coEdge, dirFlag, loopOrientIs1, tolerance, surface, domain, closedU, closedV,
                               uvCurveAvailable ? curve : nullptr, previousEndUV, points, noSplit, sameSurface);
    if (outNoSplit != nullptr) *outNoSplit = noSplit;
    return status;
  }
  const bool useCurve = uvCurveAvailable && curve != nullptr;
  QmgInterval interval(0.0, 1.0);
  bool sameSense = true;
  if (useCurve) {
    interval = curve->GetInterval();
    // The curve is run backwards when the co-edge's orientation differs from that of its UV curve;
    // without a co-edge it runs forwards.
    if (coEdge != nullptr) sameSense = coEdge->GetOrientation() == coEdge->GetUVOrientation();
  }
  const double seamTol = SeamTolerance(surface, tolerance, domain, closedU, closedV);
  const double projectionTolerance = GetTessContextFlag() != 0 ? tolerance : seamTol;
  const uint32_t n = points.m_uiCount;
  if (n == 0) return 0;
  bool haveGuess = previousEndUV != nullptr;
  QmgVector2d guess = haveGuess ? *previousEndUV : QmgVector2d();
  QmgVector2d step(0.0, 0.0), uvC(0.0, 0.0), firstUVC(0.0, 0.0);
  bool firstFix = false;
  QmUVCandidates candidates;
  for (uint32_t i = 0; i < n; ++i) {
    bool useGuessOnly = false;
    bool evaluated = false;
    bool fromCurve = false;
    if (useCurve) {
      const int32_t status = EvaluateUVCurveAtPoint(i, *curve, sameSense, interval, domain, closedU, closedV, points, uvC);
      if (status != 0) return status;
      evaluated = true;
      const bool outside = ClampToDomainWithTolerance(domain, uvC);
      QmgVector3d onSurface;
      const uint32_t evaluation = surface.Evaluate(uvC, &onSurface);
      if (evaluation != 0) {
        QmKGeomTraceError(evaluation, u"tessellation/tessproject", 3577, 0);
        return static_cast<int32_t>(evaluation);
      }
      // Only a curve UV that reproduces the 3D point within the granularity is taken without
      // projection.
      if (Distance(onSurface, points[i].m_oPoint) <= *GetTessGranularityRef()) {
        candidates.m_uiCount = 0;
        candidates.Append(uvC);
        fromCurve = true;
      } else {
        // The missed curve value of the first point is remembered, because a choice between it and
        // the projection needs the points that follow.
        if (i == 0) {
          firstFix = true;
          firstUVC = uvC;
        }
        // The curve value, though off the point, replaces the previous UV as the guess, and step
        // is then measured from it. If it lies outside the domain, it is itself the only candidate
        // when projection is asked.
        guess = uvC;
        haveGuess = true;
        useGuessOnly = outside;
      }
    }
    if (!fromCurve) {
      if (sameSurface) {
        candidates.m_uiCount = 0;
        candidates.Append(points[i].m_oUV);
      } else if (ProjectPointWithRetry(surface, points[i].m_oPoint, projectionTolerance, tolerance, gapFilling,
                                       haveGuess ? &guess : nullptr, useGuessOnly, candidates) != 0) {
        return -1;
      }
      if (candidates.GetCount() == 0) return -1;
    }
    QmgVector2d chosen = candidates[0];
    // The last point is compared with an extrapolation instead of the previous UV, as it often
    // ends on a seam. With a guess of 0.45, a step of 0.35 and candidates 0 and 1, the prediction
    // 0.8 picks 1, where the nearest to the guess would be 0.
    if (i == n - 1 && haveGuess) {
      const QmgVector2d prediction(guess.m_dX + step.m_dX, guess.m_dY + step.m_dY);
      chosen = NearestCandidate(prediction, candidates);
      if (evaluated && Squared(uvC, prediction) < Squared(chosen, prediction)) chosen = uvC;
    } else if (candidates.GetCount() > 1 && haveGuess) {
      chosen = NearestCandidate(guess, candidates);
    }
    if (haveGuess) step = QmgVector2d(chosen.m_dX - guess.m_dX, chosen.m_dY - guess.m_dY);
    points[i].m_oUV = chosen;
    guess = chosen;
    haveGuess = true;
  }
  // Extends the line through the second and third points back to the first: u values of 0.2 and
  // 0.4 predict 0. If projection gave 1 and the curve 0.01, the curve's UV is taken; it also wins
  // a tie. Three points are needed for this.
  if (firstFix && n >= 3) {
    const QmgVector2d x(2 * points[1].m_oUV.m_dX - points[2].m_oUV.m_dX,
                        2 * points[1].m_oUV.m_dY - points[2].m_oUV.m_dY);
    if (!(Squared(points[0].m_oUV, x) < Squared(firstUVC, x))) points[0].m_oUV = firstUVC;
  }
  return 0;
}
