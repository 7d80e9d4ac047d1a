// Curve/surface intersection over an extent and a curve interval. Where
// the surface has an evaluation cache of exact patches, the intersection
// solvers run on it (a line on the line solver, another curve on the
// curve/surface solver over the curve's cache) and their finds are joined
// into one record per place and into ranges; the stretches where a line
// or a degree-1 segment lies in the surface are sought along it, and a
// curve lying in the surface over a long stretch is dropped on it for the
// ranges' ends. Otherwise the curve is
// sampled; each sample's nearest foot on the surface (from one
// grid of the surface) gives its distance and its side of the surface.
// A change of side is a crossing, refined by Newton's method on
// C(t) = S(u, v); a local minimum of the distance that reaches the
// tolerance is a tangential contact, refined by a bounded golden-section
// search on the distance; a run of samples within the tolerance is a part
// of the curve lying in the surface. Samples too far from the surface's
// grid for the curve beside them to reach it are not projected. Every loop
// is bounded.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxLineBoxClip.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/surfaces/GxSurfaceGrid.h"
#include "geomlib/surfaces/GxSurfaceSolveCache.h"
#include "geomlib/surfaces/GxCurveSurfaceHitMerge.h"
#include "geomlib/surfaces/GxCurveSurfaceOverlapRefine.h"
#include "geomlib/surfaces/GxCurveSurfaceLineOverlaps.h"
#include "geomlib/solvers/GxSurfaceGlobalSolvers.h"
#include "geomlib/cache/GxCache.h"
#include "geomlib/cache/GxCurveCache.h"
#include "geomlib/cache/GxSurfaceCache.h"

namespace {

constexpr uint32_t kCurveSamples = 65;
constexpr uint32_t kNewtonSteps = 60;
constexpr uint32_t kSearchSteps = 90;

bool Finite(const GxVector3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

struct Sample {
  double t = 0.0;
  GxPointSolveResult foot;
  double side = 0.0;  // (C - S) . N at the foot
  // Too far from the surface for the pieces of the curve beside it to
  // reach it: no foot sought, the distance that of the nearest grid point.
  bool far = false;
};

struct Context {
  const GxSurface* surface;
  const GxCurve* curve;
  const GxSurfaceGrid* grid;
  GxExtent1d interval;
  double tol;
};

// The sample at t. From a hint (the foot of a sample nearby) the local
// projection runs alone, unless its foot is farther than a grid point: then
// the grid's search decides. nearest: the distance of the nearest grid
// point when the caller knows it (negative: not known).
GxStatus SampleAt(const Context& c, double t, Sample* s, const GxPointSolveResult* hint = nullptr,
                  double nearest = -1.0) {
  GxVector3d p;
  GxStatus status = c.curve->EvaluatePoint(t, &p);
  if (status != kGxSuccess) return status;
  bool settled = false;
  if (hint != nullptr) {
    bool found = false;
    status = c.surface->ProjectPointLocally(c.grid->Extent(), p, hint->u, hint->v, &found, &s->foot);
    if (status != kGxSuccess) return status;
    settled = found && s->foot.distance <= (nearest >= 0.0 ? nearest : c.grid->NearestSampleDistance(p)) + c.tol;
  }
  if (!settled) {
    std::vector<GxPointSolveResult> feet;
    status = c.grid->Project(p, c.tol, nullptr, false, &feet);
    if (status != kGxSuccess) return status;
    if (feet.empty()) return kGxBadArgument;
    s->foot = feet[0];
  }
  s->t = t;
  GxVector3d n = s->foot.normal;
  if (n.SquaredLength() == 0.0) {
    status = c.surface->ComputeUnitNormal(s->foot.u, s->foot.v, 1, 1, &n);
    if (status != kGxSuccess) return status;
  }
  s->side = Dot(p - s->foot.point, n);
  return kGxSuccess;
}

// Newton's method on F(t, u, v) = C(t) - S(u, v), kept in the interval and
// the extent; true with the refined values when |F| ends within the
// tolerance.
bool Refine(const Context& c, double* t, double* u, double* v, double* distance) {
  const GxExtent2d& e = c.grid->Extent();
  for (uint32_t step = 0; step < kNewtonSteps; ++step) {
    GxVector3d cd[2], sd[4];
    if (c.curve->Evaluate(*t, 1, true, cd) != kGxSuccess || c.surface->Evaluate(*u, *v, 1, 1, 1, 1, 0, sd) != kGxSuccess) {
      return false;
    }
    const GxVector3d f = cd[0] - sd[0];
    *distance = f.Length();
    if (*distance <= 1e-3 * c.tol) return true;
    // J (dt, du, dv) = -F with J = [C', -Su, -Sv], by Cramer's rule.
    const GxVector3d a = cd[1], b = -1.0 * sd[2], d = -1.0 * sd[1], r = -1.0 * f;
    const double det = TripleProduct(a, b, d);
    if (!(std::fabs(det) > 1e-300)) break;
    const double dt = TripleProduct(r, b, d) / det, du = TripleProduct(a, r, d) / det, dv = TripleProduct(a, b, r) / det;
    if (!std::isfinite(dt) || !std::isfinite(du) || !std::isfinite(dv)) break;
    const double nt = std::clamp(*t + dt, c.interval.m_dMin, c.interval.m_dMax);
    const double nu = std::clamp(*u + du, e.UMin(), e.UMax()), nv = std::clamp(*v + dv, e.VMin(), e.VMax());
    const bool still = nt == *t && nu == *u && nv == *v;
    *t = nt, *u = nu, *v = nv;
    if (still) break;
  }
  GxVector3d p, q;
  if (c.curve->EvaluatePoint(*t, &p) != kGxSuccess || c.surface->EvaluatePoint(*u, *v, &q) != kGxSuccess) return false;
  *distance = (p - q).Length();
  return *distance <= c.tol;
}

void AddPoint(GxSolutionArray& out, const GxSurface* surface, const GxCurve* curve, double t, double u, double v,
              double distance) {
  GxSolution s = GxCurveSurfacePoint(distance, t, u, v);
  s.curve1 = curve;
  s.curve2 = surface;
  out.Add(s);
}

// The sampled form, for operands without evaluation caches.
GxStatus IntersectBySamples(const GxSurface* self, const GxExtent2d& extent, const GxCurve& curve,
                            const GxExtent1d& interval, double tolerance, GxSolutionArray& solutions) {
  GxSurfaceGrid grid;
  GxStatus status = grid.Build(*self, extent);
  if (status != kGxSuccess) return status;
  const Context c{self, &curve, &grid, interval, tolerance};
  std::vector<Sample> samples(kCurveSamples);
  std::vector<GxVector3d> at(kCurveSamples);
  double chord = 0.0;
  for (uint32_t i = 0; i < kCurveSamples; ++i) {
    samples[i].t = i + 1 == kCurveSamples ? interval.m_dMax
                                          : interval.m_dMin + interval.Length() * i / (kCurveSamples - 1);
    status = curve.EvaluatePoint(samples[i].t, &at[i]);
    if (status != kGxSuccess) return status;
    if (i > 0) chord = std::max(chord, (at[i] - at[i - 1]).Length());
  }
  // Every point of the surface lies within about a grid edge of a grid
  // point, every point of the curve within a chord of a sample.
  const double farLimit = chord + 2.0 * grid.Cell() + 10.0 * c.tol;
  for (uint32_t i = 0; i < kCurveSamples; ++i) {
    const double nearest = grid.NearestSampleDistance(at[i]);
    if (nearest > farLimit) {
      samples[i].far = true;
      samples[i].foot.distance = nearest;
      continue;
    }
    status = SampleAt(c, samples[i].t, &samples[i], i > 0 && !samples[i - 1].far ? &samples[i - 1].foot : nullptr,
                      nearest);
    if (status != kGxSuccess) return status;
  }
  const auto near = [&](const Sample& s) { return s.foot.distance <= c.tol; };
  std::vector<GxSolution> found;
  GxSolutionArray points;
  uint32_t i = 0;
  while (i < kCurveSamples) {
    // A run of samples on the surface, its midpoints too: the curve lies in
    // it there.
    uint32_t j = i;
    while (j + 1 < kCurveSamples && near(samples[j]) && near(samples[j + 1])) {
      Sample mid;
      if (SampleAt(c, 0.5 * (samples[j].t + samples[j + 1].t), &mid, &samples[j].foot) != kGxSuccess || !near(mid)) {
        break;
      }
      ++j;
    }
    if (j > i) {
      GxSolution s{};
      s.kind = kGxSolutionRange;
      s.a = {samples[i].foot.distance, samples[i].t, samples[i].foot.u, {samples[i].foot.v, 0.0}};
      s.b = {samples[j].foot.distance, samples[j].t, samples[j].foot.u, {samples[j].foot.v, 0.0}};
      s.curve1 = &curve;
      s.curve2 = self;
      solutions.Add(s);
      i = j + 1;
      continue;
    }
    ++i;
  }
  const auto inRange = [&](double t) {
    for (uint32_t k = 0; k < solutions.GetCount(); ++k)
      if (t >= solutions[k].a.t1 - 1e-12 && t <= solutions[k].b.t1 + 1e-12) return true;
    return false;
  };
  for (uint32_t k = 0; k < kCurveSamples; ++k) {
    const Sample& s = samples[k];
    if (inRange(s.t)) continue;
    // A crossing between this sample and the next.
    if (s.far) continue;
    if (k + 1 < kCurveSamples && !samples[k + 1].far && !inRange(samples[k + 1].t) &&
        (s.side > 0.0) != (samples[k + 1].side > 0.0)) {
      const Sample& n = samples[k + 1];
      const double w = std::fabs(s.side) / (std::fabs(s.side) + std::fabs(n.side));
      double t = s.t + (std::isfinite(w) ? w : 0.5) * (n.t - s.t);
      const GxPointSolveResult& start = w < 0.5 ? s.foot : n.foot;
      double u = start.u, v = start.v, distance = 0.0;
      if (Refine(c, &t, &u, &v, &distance)) AddPoint(points, self, &curve, t, u, v, distance);
    }
    // A local minimum of the distance: a touch, or the curve's end on it.
    const double before = k > 0 ? samples[k - 1].foot.distance : HUGE_VAL;
    const double after = k + 1 < kCurveSamples ? samples[k + 1].foot.distance : HUGE_VAL;
    // A touch deeper than the chord between the neighbours would have shown
    // as a change of side.
    const double reach = (at[k + 1 < kCurveSamples ? k + 1 : k] - at[k > 0 ? k - 1 : k]).Length() + 10.0 * c.tol;
    // Next to a change of side the crossing stands for it.
    const bool crossed = (k > 0 && !samples[k - 1].far && (samples[k - 1].side > 0.0) != (s.side > 0.0)) ||
                         (k + 1 < kCurveSamples && !samples[k + 1].far && (samples[k + 1].side > 0.0) != (s.side > 0.0));
    if (!crossed && s.foot.distance <= before && s.foot.distance <= after && s.foot.distance <= reach) {
      double lo = k > 0 ? samples[k - 1].t : s.t, hi = k + 1 < kCurveSamples ? samples[k + 1].t : s.t;
      Sample best = s;
      const double g = 0.5 * (std::sqrt(5.0) - 1.0);
      Sample x1, x2;
      double a = lo, b = hi;
      bool ok = b > a && SampleAt(c, b - g * (b - a), &x1, &s.foot) == kGxSuccess &&
                SampleAt(c, a + g * (b - a), &x2, &s.foot) == kGxSuccess;
      for (uint32_t step = 0; ok && step < kSearchSteps && b - a > 1e-15 * (1.0 + std::fabs(a)); ++step) {
        if (x1.foot.distance < x2.foot.distance) {
          b = x2.t, x2 = x1;
          ok = SampleAt(c, b - g * (b - a), &x1, &x2.foot) == kGxSuccess;
        } else {
          a = x1.t, x1 = x2;
          ok = SampleAt(c, a + g * (b - a), &x2, &x1.foot) == kGxSuccess;
        }
      }
      for (const Sample* candidate : {&x1, &x2})
        if (ok && candidate->foot.distance < best.foot.distance) best = *candidate;
      if (best.foot.distance <= 10.0 * c.tol) {
        double t = best.t, u = best.foot.u, v = best.foot.v, distance = best.foot.distance;
        if (best.foot.distance <= c.tol || Refine(c, &t, &u, &v, &distance)) {
          if (distance > best.foot.distance) {
            t = best.t, u = best.foot.u, v = best.foot.v, distance = best.foot.distance;
          }
          AddPoint(points, self, &curve, t, u, v, distance);
        }
      }
    }
  }
  // One point per place along the curve, the nearest kept.
  std::vector<GxSolution> sorted;
  for (uint32_t k = 0; k < points.GetCount(); ++k) sorted.push_back(points[k]);
  std::sort(sorted.begin(), sorted.end(), [](const GxSolution& a, const GxSolution& b) { return a.a.t1 < b.a.t1; });
  const double same = 1e-9 * (1.0 + interval.Length());
  for (std::size_t k = 0; k < sorted.size(); ++k) {
    if (inRange(sorted[k].a.t1)) continue;
    if (!found.empty() && sorted[k].a.t1 - found.back().a.t1 <= same) {
      if (sorted[k].a.value < found.back().a.value) found.back() = sorted[k];
      continue;
    }
    found.push_back(sorted[k]);
  }
  // Ranges and points together in the order of the curve.
  for (const GxSolution& s : found) solutions.Add(s);
  std::vector<GxSolution> all;
  for (uint32_t k = 0; k < solutions.GetCount(); ++k) all.push_back(solutions[k]);
  std::sort(all.begin(), all.end(), [](const GxSolution& a, const GxSolution& b) { return a.a.t1 < b.a.t1; });
  solutions.Empty();
  for (const GxSolution& s : all) solutions.Add(s);
  return kGxSuccess;
}

// Only the first point (by the line parameter) and the ranges.
GxStatus KeepFirstHit(GxSolutionArray& solutions);

// The line P + t D over the interval on the surface's patches.
GxStatus IntersectLineOnCache(const GxSurface& surface, GxSurfaceCache* cache, const GxExtent2d& extent,
                              const GxVector3d& point, const GxVector3d& direction, const GxExtent1d& interval,
                              const GxCurve& line, double tolerance, GxSolutionArray& solutions) {
  if (!GxHasFiniteTree(*cache)) return kGxBadArgument;
  GxLSIGlobalSolver solver(cache, &extent, point, direction, &interval, 0, tolerance);
  GxStatus status = solver.Run(0, 1, tolerance, kGxNoBound, nullptr, &solutions);
  if (status == kGxSuccess) status = GxMergeCurveSurfaceHits(surface, extent, line, tolerance, solutions);
  if (status == kGxSuccess)
    status = GxAddLineSurfaceOverlaps(surface, extent, line, cache->GetTree()->GetRoot()->m_oBox, point, direction,
                                      interval, tolerance, solutions);
  return status;
}

// The origin and derivative of a polynomial B-spline of degree 1 with two
// control points, a line in its own parameter; false for another curve.
bool GetSegmentForm(const GxCurve& curve, GxVector3d* origin, GxVector3d* derivative, GxStatus* status) {
  *status = kGxSuccess;
  if (!curve.IsKindOf(kGxClassBSplineCurve)) return false;
  const auto& bspline = static_cast<const GxBSplineCurve&>(curve);
  if (bspline.GetDegree() != 1 || bspline.GetControlPointCount() != 2 || bspline.IsRational()) return false;
  GxExtent1d natural;
  bspline.GetNaturalInterval(&natural);
  if (!(natural.Length() > 0.0)) return false;
  GxVector3d a, b;
  if ((*status = curve.EvaluatePoint(natural.m_dMin, &a)) != kGxSuccess ||
      (*status = curve.EvaluatePoint(natural.m_dMax, &b)) != kGxSuccess)
    return true;
  *derivative = (1.0 / natural.Length()) * (b - a);
  *origin = a - natural.m_dMin * *derivative;
  return true;
}

}  // namespace

GxStatus GxSurface::IntersectCurve(const GxExtent2d& extent, const GxCurve& curve, const GxExtent1d& interval,
                                   double tolerance, GxSolutionArray& solutions) const {
  solutions.Empty();
  if (!GxIsUsableExtent(extent) || interval.IsEmpty() || !std::isfinite(interval.m_dMin) ||
      !std::isfinite(interval.m_dMax) || interval.Length() >= 1e15) {
    return kGxBadArgument;
  }
  const double tol = tolerance > 0.0 && std::isfinite(tolerance) ? tolerance : 1e-9;
  GxSurfaceCache* cache = GxGetSolveCache(*this, extent);
  if (cache == nullptr) return IntersectBySamples(this, extent, curve, interval, tol, solutions);
  GxStatus status = kGxSuccess;
  GxVector3d origin, derivative;
  if (curve.IsKindOf(kGxClassLine)) {
    // A line needs no cache of its own: its points are P + t D.
    if ((status = static_cast<const GxLine&>(curve).GetOriginAndDerivative(&origin, &derivative)) != kGxSuccess)
      return status;
    if (!Finite(origin) || !Finite(derivative) || derivative.SquaredLength() < 1e-24) return kGxBadArgument;
    status = IntersectLineOnCache(*this, cache, extent, origin, derivative, interval, curve, tol, solutions);
  } else {
    GxCurveCacheEntry* entry = nullptr;
    GxCurveCache* curveCache = nullptr;
    if (GxCurveCache::GetForCurve(const_cast<GxCurve*>(&curve), &entry, &curveCache) != kGxSuccess ||
        curveCache->GetInterval().m_dMin > interval.m_dMin || curveCache->GetInterval().m_dMax < interval.m_dMax)
      return IntersectBySamples(this, extent, curve, interval, tol, solutions);
    if (!GxHasFiniteTree(*cache)) return kGxBadArgument;
    GxCacheInUseMark mark(entry);
    GxCSIGlobalSolver solver(curveCache->GetTree(), curveCache, cache, 0, &interval, &extent);
    status = solver.Run(0, 1, tol, kGxNoBound, nullptr, &solutions);
    if (status == kGxSuccess) status = GxMergeCurveSurfaceHits(*this, extent, curve, tol, solutions);
    if (status == kGxSuccess) status = GxRefineCurveSurfaceOverlaps(*this, extent, curve, interval, tol, solutions);
    // A segment may lie in the surface as a line does.
    if (status == kGxSuccess && GetSegmentForm(curve, &origin, &derivative, &status) && status == kGxSuccess &&
        Finite(origin) && Finite(derivative))
      status = GxAddLineSurfaceOverlaps(*this, extent, curve, cache->GetTree()->GetRoot()->m_oBox, origin, derivative,
                                        interval, tol, solutions);
  }
  if (status != kGxSuccess) solutions.Empty();
  return status;
}

GxStatus GxSurface::IntersectLine(const GxVector3d& point, const GxVector3d& direction, const GxExtent1d* interval,
                                  bool firstHit, const GxExtent2d& extent, double tolerance,
                                  GxSolutionArray& solutions) const {
  solutions.Empty();
  if (!(direction.SquaredLength() >= 1e-24)) return kGxDegenerate;
  GxExtent1d range;
  range.m_dMin = interval != nullptr ? interval->m_dMin : -kGxUnboundedLineEnd;
  range.m_dMax = interval != nullptr ? interval->m_dMax : kGxUnboundedLineEnd;
  if (range.IsEmpty() || !Finite(point) || !Finite(direction)) return kGxBadArgument;
  GxStatus status = kGxSuccess;
  if (GxSurfaceCache* cache = GxGetSolveCache(*this, extent); cache != nullptr && GxIsUsableExtent(extent)) {
    const double tol = tolerance > 0.0 && std::isfinite(tolerance) ? tolerance : 1e-9;
    const GxLine line(point, direction, range, 1.0, 3);
    status = IntersectLineOnCache(*this, cache, extent, point, direction, range, line, tol, solutions);
    if (status != kGxSuccess) solutions.Empty();
    if (status != kGxSuccess || !firstHit) return status;
    return KeepFirstHit(solutions);
  }
  // Only the part of the line inside the box of the surface can meet it.
  GxSurfaceGrid grid;
  if ((status = grid.Build(*this, extent)) != kGxSuccess) return status;
  GxExtent3d box;
  grid.GetBox(&box.m_oMin, &box.m_oMax);
  if (!GxClipLineToBox(box, point, direction, &range.m_dMin, &range.m_dMax)) return kGxSuccess;
  if (range.IsEmpty()) return kGxSuccess;
  // The line's parameter runs in units of the direction as given.
  const GxLine line(point, direction, 3, false);
  status = IntersectCurve(extent, line, range, tolerance, solutions);
  if (status != kGxSuccess || !firstHit) return status;
  return KeepFirstHit(solutions);
}

namespace {

GxStatus KeepFirstHit(GxSolutionArray& solutions) {
  std::vector<GxSolution> kept;
  bool havePoint = false;
  for (uint32_t k = 0; k < solutions.GetCount(); ++k) {
    if (solutions[k].kind == kGxSolutionPoint) {
      if (havePoint) continue;
      havePoint = true;
    }
    kept.push_back(solutions[k]);
  }
  solutions.Empty();
  for (const GxSolution& s : kept) solutions.Add(s);
  return kGxSuccess;
}

}  // namespace
