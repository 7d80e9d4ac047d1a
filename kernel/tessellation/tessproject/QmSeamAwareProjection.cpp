/*
 * Chooses one UV for each point of a co-edge on a surface closed in one or both directions, where
 * a point on a seam can have several. Both entry points walk the points in order: candidates come
 * from the stored UV or from a projection, and a point on a bound takes its side from the travel,
 * the previous point or the projected middle of the step. The first point has nothing before it,
 * so its UV is held aside and settled after the walk. The array is rewritten in place, so a
 * failure part way leaves earlier points already changed.
 */
#include "tessellation/tessproject/QmSeamAwareProjection.h"

#include <algorithm>
#include <cmath>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmSurfaceClosureTable.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "tessellation/tessproject/QmCoEdgePointProjection.h"
#include "tessellation/tessproject/QmSeamSideRules.h"
#include "topology/QmCoEdge.h"

namespace {
double Distance(const QmgVector3d& a, const QmgVector3d& b) {
  return std::sqrt((a.m_dX - b.m_dX) * (a.m_dX - b.m_dX) + (a.m_dY - b.m_dY) * (a.m_dY - b.m_dY) +
                   (a.m_dZ - b.m_dZ) * (a.m_dZ - b.m_dZ));
}
QmgVector3d Middle(const QmgVector3d& a, const QmgVector3d& b) {
  return QmgVector3d(0.5 * (a.m_dX + b.m_dX), 0.5 * (a.m_dY + b.m_dY), 0.5 * (a.m_dZ + b.m_dZ));
}
double& At(QmgVector2d& uv, bool u) { return u ? uv.m_dX : uv.m_dY; }
double Of(const QmgVector2d& uv, bool u) { return u ? uv.m_dX : uv.m_dY; }

// The projection answers parameters in the surface's own range. A face
// whose domain runs past that range in a closed direction (a band across
// the seam of v, written from 300 to 420 degrees) holds the same points a
// whole period on: each candidate outside the domain is moved by whole
// periods into it where it fits there, so that the walk compares the
// points of the face where the face has them.
void IntoDomainByPeriods(const QmgSurface& surface, const QmgDomain& domain, QmUVCandidates& candidates) {
  const QmgDomain own = surface.GetDomain();
  for (const bool u : {true, false}) {
    // A candidate outside the domain first: whether the direction is closed
    // costs evaluations of the surface.
    const double below = u ? domain.m_min.m_dX : domain.m_min.m_dY, above = u ? domain.m_max.m_dX : domain.m_max.m_dY;
    bool outside = false;
    for (uint32_t k = 0; k < candidates.GetCount() && !outside; ++k) {
      const double x = u ? candidates[k].m_dX : candidates[k].m_dY;
      outside = std::isfinite(x) && !(x >= below && x <= above);
    }
    if (!outside || !QmSurfaceClosureTable::IsClosed(surface, u)) continue;
    const double period = u ? own.m_max.m_dX - own.m_min.m_dX : own.m_max.m_dY - own.m_min.m_dY;
    const double lo = u ? domain.m_min.m_dX : domain.m_min.m_dY, hi = u ? domain.m_max.m_dX : domain.m_max.m_dY;
    if (!(period > 0.0) || !std::isfinite(period) || !(hi >= lo) || !std::isfinite(hi - lo)) continue;
    // The slack leaves a parameter that misses a bound by rounding where it is, instead of moving
    // it a whole period.
    const double slack = 1e-9 * period;
    for (uint32_t k = 0; k < candidates.GetCount(); ++k) {
      double& x = u ? candidates[k].m_dX : candidates[k].m_dY;
      if (!std::isfinite(x) || (x >= lo - slack && x <= hi + slack)) continue;
      // Adds the whole number of periods that brings x to lo or first above it. With a domain of
      // 300 to 420 and a period of 360, 10 moves to 370; 200 would land on 560, past hi, so it
      // stays at 200.
      const double moved = x + std::ceil((lo - slack - x) / period) * period;
      if (moved >= lo - slack && moved <= hi + slack) x = moved;
    }
  }
}

// The candidates of point i: its stored UV, or the projection.
bool Candidates(const QmgSurface& surface, const QmgDomain& domain, const QmEdgeTessPoint& point, double tolerance,
                const QmgVector2d* guess, bool sameSurface, QmUVCandidates& out) {
  // A stored UV is the only candidate and is taken as it stands, without a move by periods, and
  // the guess has no effect. A projection that succeeds but finds nothing counts as a failure,
  // which the callers return as -1.
  out.m_uiCount = 0;
  if (sameSurface) {
    out.Append(point.m_oUV);
    return true;
  }
  if (ProjectPointWithRetry(surface, point.m_oPoint, tolerance, tolerance, true, guess, false, out) != 0 ||
      out.GetCount() == 0)
    return false;
  IntoDomainByPeriods(surface, domain, out);
  return true;
}

bool Project(const QmgSurface& surface, const QmgDomain& domain, const QmgVector3d& point, double tolerance,
             const QmgVector2d* guess, QmUVCandidates& out) {
  if (ProjectPointWithRetry(surface, point, tolerance, tolerance, true, guess, false, out) != 0 ||
      out.GetCount() == 0)
    return false;
  IntoDomainByPeriods(surface, domain, out);
  return true;
}
}  // namespace

int32_t ProjectPointsBothClosed(const QmCoEdge* /*coEdge*/, bool dirFlag, bool loopOrientIs1, double tolerance,
                                const QmgSurface& surface, const QmgDomain& domain, bool /*closedU*/,
                                bool /*closedV*/, const QmgCurve* /*uvCurve*/, const QmgVector2d* previousEndUV,
                                QmEdgeTessPointArray& points, bool sameSurface) {
  const uint32_t n = points.m_uiCount;
  if (n == 0) return 0;
  const double seamTol = SeamTolerance(surface, tolerance, domain, true, true);
  // Relates travel to the loop's orientation: 1 when the two flags agree, otherwise -1, which
  // swaps the bounds in the choices made from travel.
  const double sense = dirFlag == loopOrientIs1 ? 1.0 : -1.0;
  const double uMin = domain.m_min.m_dX, uMax = domain.m_max.m_dX, vMin = domain.m_min.m_dY, vMax = domain.m_max.m_dY;
  const double pu = uMax - uMin, pv = vMax - vMin;
  QmUVCandidates c0, c, mid;
  if (!Candidates(surface, domain, points[0], tolerance, nullptr, sameSurface, c0)) return -1;
  bool onU0 = false, onV0 = false;
  CandidatesOnBounds(c0, domain, onU0, onV0, seamTol);
  // A provisional UV: the walk needs it as the point before point 1, and the block after the loop
  // may still change its side.
  QmgVector2d held = c0[0];
  if (onU0 || onV0) {
    if (onU0 && onV0 && n >= 2) {
      if (!Candidates(surface, domain, points[1], tolerance, nullptr, sameSurface, c)) return -1;
      bool onU1 = false, onV1 = false;
      CandidatesOnBounds(c, domain, onU1, onV1, seamTol);
      // At a corner the second point tells along which seam the co-edge leaves. If it lies on the
      // u seam only, the travel is in v, so the corner takes the v bound nearer to it: with v from
      // 0 to 1 and a second v of 0.1, the corner's v is 0.
      if (onU1 && !onV1) held.m_dY = NearerBound(c[0].m_dY, vMin, vMax);
      else if (onV1 && !onU1) held.m_dX = NearerBound(c[0].m_dX, uMin, uMax);
    }
    if (previousEndUV != nullptr && c0.GetCount() >= 2) {
      auto d = [&](const QmgVector2d& a) {
        return (a.m_dX - previousEndUV->m_dX) * (a.m_dX - previousEndUV->m_dX) +
               (a.m_dY - previousEndUV->m_dY) * (a.m_dY - previousEndUV->m_dY);
      };
      if (d(c0[1]) < d(held)) held = c0[1];
    }
  }
  bool prevOnBound = onU0 || onV0, prevOnU = onU0, prevOnV = onV0;
  QmgVector2d prev = held;
  // The side of a bound in one direction (u when isU): from the shift
  // along the other direction, the previous point's side, or the midpoint.
  auto decide = [&](bool isU, bool skipShift, double shiftTarget, const QmgVector2d& cand, uint32_t i,
                    double& out) -> bool {
    // Travel is measured along the other coordinate, so deciding the side in u needs the period of
    // v.
    const double period = isU ? pv : pu;
    const double lo = isU ? uMin : vMin, hi = isU ? uMax : vMax;
    // u: a positive travel in v puts the point on maximum u; v: a positive
    // travel in u puts it on minimum v.
    const double positive = isU ? hi : lo, negative = isU ? lo : hi;
    const double shift = PeriodShift(period, Of(prev, !isU), shiftTarget);
    double bound = 0.0;
    // Travel decides only if the previous point was on a bound too and the shift exceeds the
    // tolerance. With u from 0 to 1 and a shift of +0.2 in v, u becomes 1 for sense 1 and 0 for
    // sense -1. A smaller shift keeps the side of the previous point, since its sign could be
    // noise.
    if (!skipShift && prevOnBound && std::fabs(shift) > tolerance) {
      out = shift * sense >= 0 ? positive : negative;
    } else if (prevOnBound) {
      out = NearerBound(Of(prev, isU), lo, hi);
    } else if (ChooseNearerBound(Of(prev, isU), lo, hi, seamTol, bound)) {
      out = bound;
    } else {
      if (!Project(surface, domain, Middle(points[i].m_oPoint, points[i - 1].m_oPoint), tolerance, &prev, mid))
        return false;
      bool mu = false, mv = false;
      CandidatesOnBounds(mid, domain, mu, mv, seamTol);
      if (!(isU ? mu : mv)) {
        out = Of(mid[0], isU);
      } else {
        const double s = PeriodShift(period, Of(mid[0], !isU), Of(cand, !isU));
        out = std::fabs(s) <= 1e-12 ? Of(mid[0], isU) : (s * sense >= 0 ? positive : negative);
      }
    }
    return true;
  };
  for (uint32_t i = 1; i < n; ++i) {
    if (!Candidates(surface, domain, points[i], tolerance, &prev, sameSurface, c)) return -1;
    bool onU = false, onV = false;
    CandidatesOnBounds(c, domain, onU, onV, seamTol);
    const QmgVector2d cand = c[0];
    QmgVector2d uv = cand;
    if (onU && !onV) {
      if (!decide(true, false, cand.m_dY, cand, i, uv.m_dX)) return -1;
    } else if (onV && !onU) {
      if (!decide(false, false, cand.m_dX, cand, i, uv.m_dY)) return -1;
    } else if (onU && onV) {
      double targetV = cand.m_dY, targetU = cand.m_dX;
      if (!prevOnV && std::fabs(prev.m_dY - cand.m_dY) <= pv / 2) targetV = pv - cand.m_dY;
      if (!prevOnU && std::fabs(prev.m_dX - cand.m_dX) <= pu / 2) targetU = pu - cand.m_dX;
      // If the previous point lay on a v bound, the travel in v is skipped and decide takes the u
      // bound nearer to the previous u. The second call does the same with the roles swapped. Both
      // read prev, so it must not change until they are done.
      if (!decide(true, prevOnV, targetV, cand, i, uv.m_dX)) return -1;
      if (!decide(false, prevOnU, targetU, cand, i, uv.m_dY)) return -1;
    }
    points[i].m_oUV = uv;
    prevOnBound = onU || onV;
    prevOnU = onU;
    prevOnV = onV;
    prev = uv;
  }
  // The first point, settled from its neighbour.
  if ((onU0 || onV0) && n >= 2) {
    const QmgVector2d& next = points[1].m_oUV;
    // When the middle is on the bound as well, the travel is measured from it to the last point
    // but one: with five points, point 3.
    const QmgVector2d& reference = points[n >= 3 ? n - 2 : 1].m_oUV;
    for (const bool isU : {true, false}) {
      if (!(isU ? onU0 : onV0)) continue;
      const double lo = isU ? uMin : vMin, hi = isU ? uMax : vMax;
      const double positive = isU ? hi : lo, negative = isU ? lo : hi;
      double bound = 0.0;
      if (ChooseNearerBound(Of(next, isU), lo, hi, seamTol, bound)) {
        At(held, isU) = bound;
        continue;
      }
      if (!Project(surface, domain, Middle(points[0].m_oPoint, points[1].m_oPoint), tolerance, &next, mid)) return -1;
      bool mu = false, mv = false;
      CandidatesOnBounds(mid, domain, mu, mv, seamTol);
      if (!(isU ? mu : mv)) {
        At(held, isU) = Of(mid[0], isU);
      } else {
        const double s = PeriodShift(isU ? pv : pu, Of(mid[0], !isU), Of(reference, !isU));
        At(held, isU) = std::fabs(s) <= 1e-12 ? Of(mid[0], isU) : (s * sense < 0 ? negative : positive);
      }
    }
  }
  points[0].m_oUV = held;
  return 0;
}

// Expects exactly one closed direction: with closedU false, v is taken as the closed coordinate.
// The other coordinate serves to measure travel along the seam.
int32_t ProjectPointsOneClosed(const QmCoEdge* coEdge, bool dirFlag, bool loopOrientIs1, double tolerance,
                               const QmgSurface& surface, const QmgDomain& domain, bool closedU, bool closedV,
                               const QmgCurve* uvCurve, const QmgVector2d* previousEndUV, QmEdgeTessPointArray& points,
                               uint8_t& outNoSplit, bool sameSurface) {
  outNoSplit = 0;
  const uint32_t n = points.m_uiCount;
  if (n == 0) return 0;
  const bool isU = closedU;  // the closed coordinate c
  const double ref = GetTessContextFlag() != 0 ? *GetTessGranularityRef() : *GetTessSmallestFaceThicknessRef();
  double eps[2] = {tolerance, tolerance};
  const uint32_t status = ParametricTolerances(surface, tolerance, domain, eps[0], eps[1]);
  if (status != 0) return static_cast<int32_t>(status);
  const double seamTol = SeamTolerance(surface, tolerance, domain, closedU, closedV);
  const double sense = dirFlag == loopOrientIs1 ? 1.0 : -1.0;
  const double lo = isU ? domain.m_min.m_dX : domain.m_min.m_dY;
  const double hi = isU ? domain.m_max.m_dX : domain.m_max.m_dY;
  const double period = hi - lo;
  // The bound of c for a travel of the other coordinate of the given sign.
  auto boundFor = [&](double delta) {
    // A zero travel would still return a bound, hi for u and lo for v, so the callers first test
    // its size. With a range of 0 to 1, sense 1 and a delta of +0.3, a closed u gives 1 and a
    // closed v gives 0.
    if (isU) return delta * sense < 0 ? lo : hi;
    return delta * sense < 0 ? hi : lo;
  };
  if (n < 4 && n >= 2 && ref != 0.0 && tolerance / ref < 2.0) {
    const double d = Distance(points[0].m_oPoint, points[1].m_oPoint);
    // Two or three points with a short first step get a finer projection tolerance: 0.01 with a
    // step of 0.05 becomes 0.0005. eps and seamTol are computed before this, so the seam tests
    // keep the wider value.
    if (d < 0.1) tolerance = std::max(1e-12, tolerance * d);
  }
  auto onSeam = [&](const QmUVCandidates& list) { return AnyCandidateOnSeam(list, closedU, closedV, domain, eps); };
  QmUVCandidates c, mid;
  // Point 0, guessed from the UV curve when there is one.
  QmgVector2d curveGuess;
  bool haveCurveGuess = false;
  if (uvCurve != nullptr && coEdge != nullptr) {
    haveCurveGuess = EvaluateUVCurveAtPoint(0, *uvCurve, coEdge->GetOrientation() == coEdge->GetUVOrientation(),
                                            uvCurve->GetInterval(), domain, closedU, closedV, points, curveGuess) == 0;
  }
  if (!Candidates(surface, domain, points[0], tolerance, haveCurveGuess ? &curveGuess : nullptr, sameSurface, c))
    return -1;
  bool firstOnSeam = onSeam(c);
  QmgVector2d held = c[0];
  // With five or more candidates, one lying over half a period from the first makes the point
  // count as on the seam whatever the seam test said: 0.02 and 0.98 on a period of 1 are 0.96
  // apart. The low side is provisional, because firstOnSeam sends the point to the settling step.
  if (c.GetCount() >= 5) {
    for (uint32_t k = 1; k < c.GetCount(); ++k)
      if (std::hypot(c[k].m_dX - c[0].m_dX, c[k].m_dY - c[0].m_dY) > period / 2) {
        At(held, isU) = lo;
        firstOnSeam = true;
        break;
      }
  }
  const QmgVector2d none(kQmNoUV, kQmNoUV);
  // Point 0 stays marked as unset until the end. The loop uses held in its place, and a failure
  // from here on returns with the mark still in the array.
  points[0].m_oUV = none;
  QmgVector2d prev = held;
  bool prevOnSeam = firstOnSeam;
  bool point1OnSeam = false;
  uint32_t seamCount = firstOnSeam ? 1 : 0;
  const double granularity = *GetTessGranularityRef();
  for (uint32_t i = 1; i < n; ++i) {
    QmEdgeTessPoint& point = points[i];
    bool predicted = false, taken = false;
    QmgVector2d prediction;
    double predictionDistance = 0.0;
    // The last point is first predicted by repeating the previous step in UV, which carries the
    // side of the seam along. That needs two settled points, so when point 0 is on the seam and
    // there are three points, it works only if point 1 is on the seam too and lends its side to
    // point 0.
    if (i == n - 1 && i >= 2) {
      QmgVector2d w = i - 2 == 0 ? (firstOnSeam ? none : held) : points[i - 2].m_oUV;
      bool usable = !(w.m_dX == none.m_dX && w.m_dY == none.m_dY);
      if (!usable && n == 3 && point1OnSeam && firstOnSeam) {
        w = held;
        At(w, isU) = Of(points[1].m_oUV, isU);
        usable = true;
      }
      if (usable) {
        const QmgVector2d from = points[i - 1].m_oUV;
        const QmgVector2d d(from.m_dX - w.m_dX, from.m_dY - w.m_dY);
        // The largest fraction of the step that stays inside the domain.
        double t = 1.0;
        auto clip = [&t](double x, double dx, double a, double b) {
          // One fraction scales both coordinates, so the prediction stays on the line of the last
          // step: from 0.9 with a step of 0.2 and a bound at 1, t becomes 0.5 and the prediction
          // lands on 1.
          if (dx > 0 && x + t * dx > b) t = std::max(0.0, (b - x) / dx);
          if (dx < 0 && x + t * dx < a) t = std::max(0.0, (a - x) / dx);
        };
        clip(from.m_dX, d.m_dX, domain.m_min.m_dX, domain.m_max.m_dX);
        clip(from.m_dY, d.m_dY, domain.m_min.m_dY, domain.m_max.m_dY);
        prediction = QmgVector2d(std::clamp(from.m_dX + t * d.m_dX, domain.m_min.m_dX, domain.m_max.m_dX),
                                 std::clamp(from.m_dY + t * d.m_dY, domain.m_min.m_dY, domain.m_max.m_dY));
        QmgVector3d at;
        const uint32_t e = surface.Evaluate(prediction, &at);
        if (e != 0) {
          QmKGeomTraceError(e, u"tessellation/tessproject", 2442, 0);
          return static_cast<int32_t>(e);
        }
        predicted = true;
        predictionDistance = Distance(at, point.m_oPoint);
        taken = predictionDistance <= granularity;
      }
    }
    QmgVector2d uv = prediction;
    bool onSeamHere = false;
    if (!taken) {
      if (!Candidates(surface, domain, point, tolerance, &prev, sameSurface, c)) return -1;
      if (predicted) {
        for (uint32_t k = 0; k < c.GetCount() && !taken; ++k) {
          QmgVector3d at;
          const uint32_t e = surface.Evaluate(c[k], &at);
          if (e != 0) {
            QmKGeomTraceError(e, u"tessellation/tessproject", 2500, 0);
            return static_cast<int32_t>(e);
          }
          // The prediction is kept unless every candidate is less than half as far from the point,
          // give or take 1e-8. With the prediction 0.05 away, a candidate 0.03 away keeps it,
          // while a lone candidate 0.01 away replaces it.
          taken = 2.0 * Distance(at, point.m_oPoint) - predictionDistance > -1e-8;
        }
      }
    }
    if (taken) {
      onSeamHere = IsOnDomainBound(uv, closedU, closedV, domain, eps);
    } else if (!onSeam(c)) {
      uv = c[0];
      if (i == n - 1 && previousEndUV != nullptr && !dirFlag) {
        // True when moving a by one period brings it nearer to b, so the plain step goes the long
        // way round: with a period of 1, 0.9 to 0.1 measures 0.8, but 0.2 after the move.
        auto shorter = [&](const QmgVector2d& a, const QmgVector2d& b, bool u) {
          const double p = u ? domain.m_max.m_dX - domain.m_min.m_dX : domain.m_max.m_dY - domain.m_min.m_dY;
          const double d = std::fabs(Of(b, u) - Of(a, u));
          return d > std::fabs(Of(b, u) - (Of(a, u) + p)) || d > std::fabs(Of(b, u) - (Of(a, u) - p));
        };
        // Both steps going the long way means this point is on the other side from its two
        // neighbours: with u at 0.9 before it, 0.1 here and 0.95 at the previous end, u goes to
        // the bound at 1.
        if (shorter(prev, uv, true) && shorter(uv, *previousEndUV, true))
          uv.m_dX = NearerBound(previousEndUV->m_dX, domain.m_min.m_dX, domain.m_max.m_dX);
        else if (shorter(prev, uv, false) && shorter(uv, *previousEndUV, false))
          uv.m_dY = NearerBound(previousEndUV->m_dY, domain.m_min.m_dY, domain.m_max.m_dY);
      }
    } else {
      ++seamCount;
      onSeamHere = true;
      uv = c[0];
      const double delta = Of(c[0], !isU) - Of(prev, !isU);
      // A seam in v asks for ten times the travel before the sign of delta is used; below that the
      // previous point's side is kept.
      const double threshold = isU ? ref : 10.0 * ref;
      double bound = 0.0;
      if (prevOnSeam && std::fabs(delta) > threshold) {
        At(uv, isU) = boundFor(delta);
      } else if (prevOnSeam) {
        At(uv, isU) = NearerBound(Of(prev, isU), lo, hi);
      } else if (ChooseNearerBound(Of(prev, isU), lo, hi, seamTol, bound)) {
        At(uv, isU) = bound;
      } else {
        if (!Project(surface, domain, Middle(point.m_oPoint, points[i - 1].m_oPoint), tolerance, &prev, mid)) return -1;
        const double deltaMid = Of(c[0], !isU) - Of(mid[0], !isU);
        if (onSeam(mid) && std::fabs(deltaMid) > ref) {
          const double side = boundFor(deltaMid);
          At(uv, isU) = side;
          // With the middle on the seam too, the previous point is treated as part of the same run
          // and gets the same side. For point 0 this goes into held, because its array entry is
          // overwritten at the end.
          if (i - 1 == 0) At(held, isU) = side;
          else At(points[i - 1].m_oUV, isU) = side;
        } else {
          At(uv, isU) = Of(mid[0], isU);
        }
      }
    }
    point.m_oUV = uv;
    prev = uv;
    prevOnSeam = onSeamHere;
    if (i == 1) point1OnSeam = onSeamHere;
  }
  // The first point, settled from its neighbour.
  if (previousEndUV != nullptr && seamCount == n && n >= 3) {
    // The whole co-edge runs along the seam, so the first point shares the side the walk gave to
    // point 1.
    if (firstOnSeam) At(held, isU) = Of(points[1].m_oUV, isU);
  } else if (firstOnSeam && n >= 2) {
    const QmgVector2d& next = points[1].m_oUV;
    double bound = 0.0;
    if (IsOnDomainBound(next, closedU, closedV, domain, eps)) {
      At(held, isU) = Of(next, isU);
    } else if (ChooseNearerBound(Of(next, isU), lo, hi, seamTol, bound)) {
      At(held, isU) = bound;
    } else {
      if (!Project(surface, domain, Middle(points[0].m_oPoint, points[1].m_oPoint), tolerance, &next, mid)) return -1;
      if (!onSeam(mid)) {
        At(held, isU) = Of(mid[0], isU);
        outNoSplit = 1;
      } else {
        const double difference = Of(next, !isU) - Of(mid[0], !isU);
        if (std::fabs(difference) > ref) At(held, isU) = boundFor(difference);
        else At(held, !isU) = Of(mid[0], !isU);
      }
    }
  }
  points[0].m_oUV = held;
  return 0;
}
