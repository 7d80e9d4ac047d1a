// Projection of points onto surfaces: a damped Newton solve on the squared
// distance with the parameters kept in the extent (a parameter held at a
// bound while the descent pushes outward is fixed), and the solve over a
// whole extent: the point/surface solver on the patches of the surface's
// evaluation cache, or, for a surface without one, the local solve started
// from the local minima of a sample grid.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "geomlib/base/GxNearPointSet.h"
#include "geomlib/cache/GxBorderSearchScope.h"
#include "geomlib/cache/GxPruningPause.h"
#include "geomlib/cache/GxSurfaceCache.h"
#include "geomlib/cache/GxTrimSrfCache.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/solvers/GxSurfaceGlobalSolvers.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/surfaces/GxSurfaceGrid.h"
#include "geomlib/surfaces/GxSurfaceSolveCache.h"

namespace {

constexpr uint32_t kMaxNewtonSteps = 100;
constexpr uint32_t kMaxGridSamples = 129;
constexpr std::size_t kMaxStarts = 16;
// Parameters of two places of a point on the surface closer than this part
// of their size are one place.
constexpr double kSamePlace = 1e-9;
// A refused step shorter than this part of the extent's width in both
// parameters ends its mode of the Newton solve: further damping only
// shortens it, and no answer moves by so little.
constexpr double kNegligibleStep = 1e-12;

bool Finite(const GxVector3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

struct Local {
  double u, v;
  GxVector3d d[9];  // orders (2, 2) up to a total order of 2 (d[5], d[7], d[8] unused)
  double f;
};

GxStatus EvaluateAt(const GxSurface& s, double u, double v, const GxVector3d& target, Local* at) {
  at->u = u;
  at->v = v;
  GxStatus status = s.Evaluate(u, v, 2, 2, 1, 1, 1, at->d);
  if (status != kGxSuccess) {
    // On a pole, where a surface such as an offset has no partials of its
    // own: the point itself with the partials from just inside the domain.
    const GxExtent2d n = s.GetNaturalUVDomain();
    const auto inside = [](double c, double lo, double hi) {
      return std::fabs(lo - c) < 1e-8 ? c + 1e-8 * (hi - lo) : c - 1e-8 * (hi - lo);
    };
    GxVector3d point;
    if (s.EvaluatePoint(u, v, &point) != kGxSuccess ||
        s.Evaluate(inside(u, n.UMin(), n.UMax()), inside(v, n.VMin(), n.VMax()), 2, 2, 1, 1, 1, at->d) != kGxSuccess)
      return status;
    at->d[0] = point;
  }
  if (!Finite(at->d[0])) return kGxBadArgument;
  at->f = (at->d[0] - target).SquaredLength();
  return std::isfinite(at->f) ? kGxSuccess : kGxBadArgument;
}

// The value alone at a trial point, which the solve evaluates whole only
// once it takes the step: false when the point cannot be evaluated so
// (the whole evaluation then decides, with its fallback at a pole).
bool TrialValue(const GxSurface& s, double u, double v, const GxVector3d& target, double* f) {
  GxVector3d p;
  if (s.Evaluate(u, v, 0, 0, 1, 1, 1, &p) != kGxSuccess || !Finite(p)) return false;
  *f = (p - target).SquaredLength();
  return std::isfinite(*f);
}

// The bounded damped Newton solve on Sign |S - P|^2: the nearest point for
// Sign 1, the farthest for -1.
template <int Sign>
GxStatus SolveLocalExtremum(const GxSurface& surface, const GxExtent2d& extent, const GxVector3d& point, double u0,
                            double v0, bool* found, GxPointSolveResult* result) {
  *found = false;
  if (!GxIsUsableExtent(extent) || !Finite(point) || !std::isfinite(u0) || !std::isfinite(v0)) return kGxBadArgument;
  const double lo[2] = {extent.UMin(), extent.VMin()}, hi[2] = {extent.UMax(), extent.VMax()};
  Local at;
  GxStatus status = EvaluateAt(surface, std::clamp(u0, lo[0], hi[0]), std::clamp(v0, lo[1], hi[1]), point, &at);
  if (status != kGxSuccess) return status;
  const GxVector3d start = at.d[0];
  double lambda = 0.0;
  uint32_t steps = 0;
  bool settled = false;
  while (steps < kMaxNewtonSteps && !settled) {
    ++steps;
    const GxVector3d r = at.d[0] - point;
    const GxVector3d &su = at.d[3], &sv = at.d[1];
    const double g[2] = {Sign * Dot(su, r), Sign * Dot(sv, r)};
    double h[2][2] = {{Sign * (Dot(su, su) + Dot(at.d[6], r)), Sign * (Dot(su, sv) + Dot(at.d[4], r))},
                      {0.0, Sign * (Dot(sv, sv) + Dot(at.d[2], r))}};
    h[1][0] = h[0][1];
    const double x[2] = {at.u, at.v};
    // A parameter at a bound whose descent points outward stays there.
    bool fixed[2];
    for (int i = 0; i < 2; ++i) {
      const double width = hi[i] - lo[i];
      fixed[i] = width <= 0.0 || (x[i] <= lo[i] && g[i] > 0.0) || (x[i] >= hi[i] && g[i] < 0.0);
    }
    if (fixed[0] && fixed[1]) {
      settled = true;
      break;
    }
    const double scale = std::max({std::fabs(h[0][0]), std::fabs(h[1][1]), 1e-300});
    // The coupled step first; where it finds no descent (at a crease of a
    // surface that is only C0, say) each parameter alone.
    bool accepted = false, converged = false;
    for (int mode = fixed[0] || fixed[1] ? 0 : -1; mode <= 1 && !accepted; ++mode) {
      bool hold[2] = {fixed[0], fixed[1]};
      if (mode >= 0 && !fixed[0] && !fixed[1]) hold[1 - mode] = true;
      if (mode >= 0 && (fixed[0] || fixed[1]) && mode == 1) break;
      double damping = mode < 0 ? lambda : 0.0;
      for (int tries = 0; tries < 64 && !accepted; ++tries) {
        const double a = h[0][0] + damping * scale, d = h[1][1] + damping * scale, b = h[0][1];
        double step[2] = {0.0, 0.0};
        if (hold[0] || hold[1]) {
          const int i = hold[0] ? 1 : 0;
          const double hii = i == 0 ? a : d;
          if (hii > 0.0) step[i] = -g[i] / hii;
        } else {
          const double det = a * d - b * b;
          if (a > 0.0 && det > 0.0) {
            step[0] = (-g[0] * d + g[1] * b) / det;
            step[1] = (-g[1] * a + g[0] * b) / det;
          }
        }
        const double nu = std::clamp(x[0] + step[0], lo[0], hi[0]), nv = std::clamp(x[1] + step[1], lo[1], hi[1]);
        const bool moved = nu != x[0] || nv != x[1];
        const bool definite = step[0] != 0.0 || step[1] != 0.0;
        Local next;
        double trial = 0.0;
        // The first step of a mode is mostly taken: it is evaluated whole
        // at once. The steps tried after a refusal are mostly refused, on
        // the value alone. (Where the point does not depend on the order
        // evaluated, as a B-spline's does not, both ways take or refuse
        // the same steps.)
        const bool refused =
            tries > 0 && moved && TrialValue(surface, nu, nv, point, &trial) && !(Sign * trial <= Sign * at.f);
        if (moved && !refused && EvaluateAt(surface, nu, nv, point, &next) == kGxSuccess &&
            Sign * next.f <= Sign * at.f) {
          const double du = std::fabs(nu - x[0]) / std::max(hi[0] - lo[0], 1e-300);
          const double dv = std::fabs(nv - x[1]) / std::max(hi[1] - lo[1], 1e-300);
          const double gain = Sign * (at.f - next.f);
          at = next;
          if (mode < 0) lambda = damping * 0.25;
          accepted = true;
          converged = (du < 1e-15 && dv < 1e-15) || gain <= 1e-30 * (1.0 + at.f) || (Sign > 0 && at.f == 0.0);
          break;
        }
        if (!moved && definite) break;
        // A refused step of no length that matters: this mode is done.
        if (moved && std::fabs(nu - x[0]) < kNegligibleStep * std::max(hi[0] - lo[0], 1e-300) &&
            std::fabs(nv - x[1]) < kNegligibleStep * std::max(hi[1] - lo[1], 1e-300))
          break;
        // No descent at this damping: toward gradient descent.
        damping = damping == 0.0 ? 1e-9 : damping * 8.0;
      }
    }
    if (!accepted || converged) settled = true;
  }
  *found = settled;
  result->u = at.u;
  result->v = at.v;
  result->point = at.d[0];
  result->start = start;
  result->normal = Cross(at.d[3], at.d[1]);
  if (result->normal.SquaredLength() < 1e-24 || result->normal.Normalize() != kGxSuccess) result->normal = {};
  result->distance = std::sqrt(at.f);
  result->iterations = steps;
  return kGxSuccess;
}

}  // namespace

GxStatus GxSurface::ProjectPointLocally(const GxExtent2d& extent, const GxVector3d& point, double u0, double v0,
                                        bool* found, GxPointSolveResult* result) const {
  return SolveLocalExtremum<1>(*this, extent, point, u0, v0, found, result);
}

GxStatus GxSurface::FindFarthestPointLocally(const GxExtent2d& extent, const GxVector3d& point, double u0, double v0,
                                             bool* found, GxPointSolveResult* result) const {
  return SolveLocalExtremum<-1>(*this, extent, point, u0, v0, found, result);
}

GxStatus GxSurface::EvaluateGrid(const GxExtent2d& extent, uint32_t nu, uint32_t nv, GxVector3d* points) const {
  if (nu < 2 || nv < 2) return kGxBadArgument;
  const double du = (extent.UMax() - extent.UMin()) / (nu - 1), dv = (extent.VMax() - extent.VMin()) / (nv - 1);
  for (uint32_t i = 0; i < nu; ++i)
    for (uint32_t j = 0; j < nv; ++j) {
      const GxStatus status = EvaluatePoint(i + 1 == nu ? extent.UMax() : extent.UMin() + i * du,
                                            j + 1 == nv ? extent.VMax() : extent.VMin() + j * dv,
                                            &points[std::size_t{i} * nv + j]);
      if (status != kGxSuccess) return status;
    }
  return kGxSuccess;
}

void GxSurface::GetSearchGrid(const GxExtent2d&, uint32_t* samplesU, uint32_t* samplesV) const {
  *samplesU = 33;
  *samplesV = 33;
}

namespace {

// The sampled form, for a surface whose solves have no evaluation cache:
// the grid's local minima refined by the local projection.
GxStatus SolvePointBySamples(const GxSurface& surface, const GxExtent2d& extent, const GxVector3d& point, double tol,
                             const double* distanceBound, bool allSolutions, GxSolutionArray& solutions) {
  GxSurfaceGrid grid;
  GxStatus status = grid.Build(surface, extent);
  if (status != kGxSuccess) return status;
  std::vector<GxPointSolveResult> feet;
  status = grid.Project(point, tol, distanceBound, allSolutions, &feet);
  if (status != kGxSuccess) return status;
  for (const GxPointSolveResult& r : feet) {
    GxSolution s{};
    s.kind = kGxSolutionPoint;
    s.a.value = r.distance;
    s.a.t1 = r.u;
    s.a.t2 = r.v;
    s.curve1 = &surface;
    solutions.Add(s);
  }
  return kGxSuccess;
}

// The records one per surface point (within the tolerance): nearest
// first, farthest first for type 4, as found for type 6; the first alone
// unless all are asked for (types 9 and 5 keep every one).
GxStatus KeepOnePerPoint(const GxSurface& surface, uint32_t type, double tol, bool allSolutions,
                         std::vector<GxSolution>& kept, GxSolutionArray& solutions, bool ordered = false) {
  const bool farthest = type == 4;
  if (type != 6 && !ordered)
    std::stable_sort(kept.begin(), kept.end(), [farthest](const GxSolution& a, const GxSolution& b) {
      return farthest ? a.a.value > b.a.value : a.a.value < b.a.value;
    });
  GxNearPointSet at(tol);
  for (const GxSolution& s : kept) {
    GxVector3d p;
    const GxStatus status = surface.EvaluatePoint(s.a.t1, s.a.t2, &p);
    if (status != kGxSuccess) return status;
    if (!at.AddIfNew(p)) continue;
    solutions.Add(s);
    if (!allSolutions && type != 9 && type != 5) break;
  }
  return kGxSuccess;
}

// The places of a point on the surface (type 0): the records in the order
// of their parameters, one per parameter pair, so that a point on a seam or
// at a pole keeps each pair it has; the first alone unless all are asked
// for.
GxStatus KeepOnePerPlace(bool allSolutions, std::vector<GxSolution>& kept, GxSolutionArray& solutions) {
  std::stable_sort(kept.begin(), kept.end(), [](const GxSolution& a, const GxSolution& b) {
    return a.a.t1 < b.a.t1 || (a.a.t1 == b.a.t1 && a.a.t2 < b.a.t2);
  });
  std::vector<GxSolution> places;
  for (const GxSolution& s : kept) {
    bool known = false;
    for (const GxSolution& other : places)
      known = known || (std::fabs(other.a.t1 - s.a.t1) <= (std::fabs(s.a.t1) + 1.0) * kSamePlace &&
                        std::fabs(other.a.t2 - s.a.t2) <= (std::fabs(s.a.t2) + 1.0) * kSamePlace);
    if (known) continue;
    places.push_back(s);
    solutions.Add(s);
    if (!allSolutions) break;
  }
  return kGxSuccess;
}

// The closed form of the surface's kind for the nearest point (type 3, the
// global one alone) and the places of the point (type 0), brought to the
// records of the general solve: inside the extent, within the bound (type
// 3) or the tolerance (type 0), one per surface point (per parameter pair
// for type 0), nearest first. answered stays false where the kind has no
// closed form, every local minimum is asked for, the solve is kept to a
// face (the closed form knows nothing of its trimming), or the closed form's
// nearest point does not lie in the extent; the general solve answers
// then.
GxStatus SolvePointInClosedForm(const GxSurface& surface, const GxSurfaceCache* cache, const GxExtent2d& extent,
                                uint32_t type, const GxVector3d& point, double tol, const double* distanceBound,
                                bool allSolutions, bool* answered, GxSolutionArray& solutions) {
  *answered = false;
  // Every local minimum includes those the extent's border holds, which a
  // closed form along the point's meridian does not give.
  if (type == 3 && allSolutions) return kGxSuccess;
  if (cache != nullptr && cache->IsKindOf(kGxClassTrimSrfCache)) {
    const GxTrimFlags& trim = cache->GetTrimFlags();
    if ((trim.m_uiSwitched != 0 && trim.m_uiUntrimmed == 0) || cache->KeepsToFace()) return kGxSuccess;
  }
  GxSolutionArray found;
  if (surface.SolvePointDistanceAnalytically(extent, type, point, nullptr, tol, type == 0 ? nullptr : distanceBound,
                                             allSolutions, found) != kGxSuccess)
    return kGxSuccess;
  const double eu = (std::fabs(extent.UMin()) + std::fabs(extent.UMax()) + 1.0) * 1e-12;
  const double ev = (std::fabs(extent.VMin()) + std::fabs(extent.VMax()) + 1.0) * 1e-12;
  std::vector<GxSolution> kept;
  for (uint32_t i = 0; i < found.GetCount(); ++i) {
    GxSolution s = found[i];
    if (!std::isfinite(s.a.value) || !std::isfinite(s.a.t1) || !std::isfinite(s.a.t2)) return kGxSuccess;
    if (s.a.t1 < extent.UMin() - eu || s.a.t1 > extent.UMax() + eu || s.a.t2 < extent.VMin() - ev ||
        s.a.t2 > extent.VMax() + ev) {
      // A nearest point beyond the extent: the extent's own lies elsewhere.
      if (type == 3) return kGxSuccess;
      continue;
    }
    if (type == 0 && !(s.a.value <= tol)) continue;
    if (type == 3 && distanceBound != nullptr && s.a.value > *distanceBound + tol) continue;
    s.kind = kGxSolutionPoint;
    s.a.t1 = std::clamp(s.a.t1, extent.UMin(), extent.UMax());
    s.a.t2 = std::clamp(s.a.t2, extent.VMin(), extent.VMax());
    s.curve1 = &surface;
    s.curveCount = 0;
    s.paramCount = 0;
    for (const void*& n : s.nodes) n = nullptr;
    // Nearest first as the general solve orders them: equal distances (a
    // point at a seam, on an axis) by their parameters.
    auto at = kept.begin();
    while (at != kept.end() && (std::fabs(at->a.value - s.a.value) < 1e-12
                                    ? at->a.t1 < s.a.t1 || (at->a.t1 == s.a.t1 && at->a.t2 <= s.a.t2)
                                    : at->a.value < s.a.value))
      ++at;
    kept.insert(at, s);
  }
  // A closed form without a nearest point leaves the question to the
  // general solve.
  if (type == 3 && kept.empty()) return kGxSuccess;
  *answered = true;
  return type == 0 ? KeepOnePerPlace(allSolutions, kept, solutions)
                   : KeepOnePerPoint(surface, type, tol, allSolutions, kept, solutions, true);
}

// The sampled form of the farthest points (type 4), every extremum (types
// 9 and 5) and the points at the distance (type 6): the grid's searches, one
// record per surface point, ordered as on the cache.
GxStatus SolvePointExtremaBySamples(const GxSurface& surface, const GxExtent2d& extent, uint32_t type,
                                    const GxVector3d& point, double tol, const double* distanceBound,
                                    bool allSolutions, GxSolutionArray& solutions) {
  GxSurfaceGrid grid;
  GxStatus status = grid.Build(surface, extent);
  if (status != kGxSuccess) return status;
  std::vector<GxPointSolveResult> found;
  std::vector<bool> maximum;
  if (type == 6) {
    status = grid.FindAtDistance(point, *distanceBound, tol, &found);
    maximum.assign(found.size(), false);
  } else {
    status = grid.FindExtrema(point, tol, type == 9 || type == 5, true, &found, &maximum);
  }
  if (status != kGxSuccess) return status;
  std::vector<GxSolution> kept;
  for (std::size_t k = 0; k < found.size(); ++k) {
    const GxPointSolveResult& r = found[k];
    if (type == 4 && distanceBound != nullptr && r.distance < *distanceBound - tol) continue;
    GxSolution s{};
    s.kind = kGxSolutionPoint;
    s.kind2 = maximum[k] ? 1 : 0;
    s.a.value = r.distance;
    s.a.t1 = r.u;
    s.a.t2 = r.v;
    s.curve1 = &surface;
    kept.push_back(s);
  }
  return KeepOnePerPoint(surface, type, tol, allSolutions, kept, solutions);
}

// The global solve on the patches of the cache, then one record per
// surface point: the nearest points (type 3) or every local minimum, the
// farthest (type 4) or every local maximum, every extremum (types 9, 5), the
// points at the distance (type 6).
GxStatus SolvePointOnCache(const GxSurface& surface, GxSurfaceCache* cache, const GxExtent2d& extent, uint32_t type,
                           const GxVector3d& point, double tol, const double* distanceBound, bool allSolutions,
                           GxSolutionArray& solutions, bool* unsearchedBorders = nullptr) {
  if (!GxHasFiniteTree(*cache)) return kGxBadArgument;
  GxTreeNode pointNode{};
  GxTree pointTree(point, 0.0, &pointNode, nullptr);
  // The nearest points refine the patches their search reaches.
  GxSPGlobalSolver solver(&pointTree, cache, &extent, type == 3 && !allSolutions);
  const bool farthest = type == 4;
  uint32_t runType = 3, keepAll = 0;
  double bound = kGxNoBound;
  if (type == 0) {
    runType = 0, keepAll = allSolutions ? 1 : 0;
  } else if (type == 6) {
    runType = 6, keepAll = 1;
    solver.SetTargetDistance(*distanceBound);
  } else if (type == 9 || type == 5 || allSolutions) {
    runType = 5, keepAll = 1;
    solver.SetExtremaSought(type == 9 || type == 5 ? GxSPGlobalSolver::kGxSeekMinima | GxSPGlobalSolver::kGxSeekMaxima
                            : farthest  ? GxSPGlobalSolver::kGxSeekMaxima
                                        : GxSPGlobalSolver::kGxSeekMinima);
    // Every local minimum within the bound: the search skips the patches
    // beyond it, whose minima the bound drops below anyway.
    if (type == 3 && distanceBound != nullptr) bound = *distanceBound * *distanceBound;
  } else {
    runType = farthest ? 4 : 3;
    if (distanceBound != nullptr) bound = *distanceBound * *distanceBound;
  }
  GxSolutionArray found;
  GxStatus status = solver.Run(runType, keepAll, tol, bound, nullptr, &found);
  if (unsearchedBorders != nullptr) *unsearchedBorders = solver.ReachedUnsearchedBorders();
  if (status != kGxSuccess) return status;
  std::vector<GxSolution> kept;
  for (uint32_t i = 0; i < found.GetCount(); ++i) {
    GxSolution s = found[i];
    if (type == 0 && !(s.a.value <= tol)) continue;
    if (type != 0 && type != 6 && type != 9 && type != 5 && distanceBound != nullptr &&
        (farthest ? s.a.value < *distanceBound - tol : s.a.value > *distanceBound + tol))
      continue;
    s.curve1 = &surface;
    s.curveCount = 0;
    s.paramCount = 0;
    for (const void*& n : s.nodes) n = nullptr;
    kept.push_back(s);
  }
  return type == 0 ? KeepOnePerPlace(allSolutions, kept, solutions)
                   : KeepOnePerPoint(surface, type, tol, allSolutions, kept, solutions);
}

// In a solve for the face of a trusted, pruning trimmed cache: the nearest
// (farthest for type 4) point of the face's boundary within the extent, as the answer when
// none was found, or in place of a single answer it betters.
GxStatus AddFaceBoundaryExtremum(const GxSurface& surface, GxSurfaceCache* cache, const GxExtent2d& extent,
                                 uint32_t type, const GxVector3d& point, bool allSolutions,
                                 GxSolutionArray& solutions) {
  if (!cache->IsKindOf(kGxClassTrimSrfCache)) return kGxSuccess;
  if (!cache->KeepsToFace()) return kGxSuccess;
  if (solutions.GetCount() > 0 && allSolutions) return kGxSuccess;
  const bool farthest = type == 4;
  bool found = false;
  double u = 0.0, v = 0.0, distance = 0.0;
  const GxStatus status =
      static_cast<const GxTrimSrfCache*>(cache)->FindBoundaryExtremum(point, farthest, &found, &u, &v, &distance);
  if (status != kGxSuccess || !found) return status;
  const double eu = 1e-12 * (1.0 + std::fabs(u)), ev = 1e-12 * (1.0 + std::fabs(v));
  if (u < extent.UMin() - eu || u > extent.UMax() + eu || v < extent.VMin() - ev || v > extent.VMax() + ev)
    return kGxSuccess;
  if (solutions.GetCount() > 0 &&
      (farthest ? distance <= solutions[0].a.value : distance >= solutions[0].a.value))
    return kGxSuccess;
  GxSolution s{};
  s.kind = kGxSolutionPoint;
  s.a.value = distance;
  s.a.t1 = std::clamp(u, extent.UMin(), extent.UMax());
  s.a.t2 = std::clamp(v, extent.VMin(), extent.VMax());
  s.curve1 = &surface;
  solutions.Empty();
  solutions.Add(s);
  return kGxSuccess;
}

}  // namespace

GxStatus GxSurface::SolvePointDistance(const GxExtent2d& extent, uint32_t type, const GxVector3d& point,
                                       double tolerance, const double* distanceBound, bool allSolutions,
                                       GxSolutionArray& solutions) const {
  solutions.Empty();
  if ((type != 0 && type != 3 && type != 4 && type != 5 && type != 6 && type != 9) || !GxIsUsableExtent(extent) ||
      !Finite(point))
    return kGxBadArgument;
  if (distanceBound != nullptr && !(*distanceBound >= 0.0)) return kGxBadArgument;
  if (type == 6 && (distanceBound == nullptr || !std::isfinite(*distanceBound))) return kGxBadArgument;
  const double tol = tolerance > 0.0 && std::isfinite(tolerance) ? tolerance : 1e-9;
  // The point's places on the surface take no distance.
  if (type == 0) distanceBound = nullptr;
  if (type == 0 || type == 3) {
    // The closed form reads only the cache's trimming state: the patch
    // tree is built only when the general solve needs it.
    GxObject* entry = GetEvalCache();
    const auto* held = entry != nullptr && entry->IsKindOf(kGxClassSurfaceCache)
                           ? static_cast<const GxSurfaceCache*>(entry)
                           : nullptr;
    bool answered = false;
    const GxStatus status = SolvePointInClosedForm(*this, held, extent, type, point, tol, distanceBound,
                                                   allSolutions, &answered, solutions);
    if (status != kGxSuccess || answered) {
      if (status != kGxSuccess) solutions.Empty();
      return status;
    }
    solutions.Empty();
  }
  GxSurfaceCache* cache = GxGetSolveCache(*this, extent, false, type == 3 && !allSolutions);
  if (cache == nullptr) {
    GxStatus status = kGxSuccess;
    if (type == 0) {
      // The sampled nearest points, those on the surface kept.
      GxSolutionArray nearest;
      status = SolvePointBySamples(*this, extent, point, tol, nullptr, true, nearest);
      std::vector<GxSolution> kept;
      for (uint32_t i = 0; status == kGxSuccess && i < nearest.GetCount(); ++i)
        if (nearest[i].a.value <= tol) kept.push_back(nearest[i]);
      if (status == kGxSuccess) status = KeepOnePerPlace(allSolutions, kept, solutions);
    } else {
      status = type == 3
                   ? SolvePointBySamples(*this, extent, point, tol, distanceBound, allSolutions, solutions)
                   : SolvePointExtremaBySamples(*this, extent, type, point, tol, distanceBound, allSolutions, solutions);
    }
    if (status != kGxSuccess) solutions.Empty();
    return status;
  }
  bool unsearchedBorders = false;
  GxStatus status = SolvePointOnCache(*this, cache, extent, type, point, tol, distanceBound, allSolutions, solutions,
                                      &unsearchedBorders);
  if (status == kGxSuccess && solutions.GetCount() == 0 && type == 0 && unsearchedBorders) {
    // A point on the border of the domain, where the run's border search
    // was off. A point farther than the tolerance from every patch, or
    // one the border search already served, has no other answer.
    GxBorderSearchScope borders;
    status = SolvePointOnCache(*this, cache, extent, type, point, tol, distanceBound, allSolutions, solutions);
  }
  const bool alwaysExists = distanceBound == nullptr && (type == 3 || type == 4);
  if (status == kGxSuccess && solutions.GetCount() == 0 && alwaysExists) {
    // The nearest and the farthest point of a compact surface always
    // exist: when the interior holds neither (the border search being off
    // for the run), the border holds it.
    GxBorderSearchScope borders;
    status = SolvePointOnCache(*this, cache, extent, type, point, tol, distanceBound, allSolutions, solutions);
  }
  // Where a face's pruning keeps the solve to the face, the face's border
  // is its trimming: the nearest or farthest point lies inside it or there.
  if (status == kGxSuccess && alwaysExists)
    status = AddFaceBoundaryExtremum(*this, cache, extent, type, point, allSolutions, solutions);
  if (status == kGxSuccess && solutions.GetCount() == 0 && alwaysExists) {
    // Neither inside the face nor on its boundary (a face without parameter
    // curves, an extent off it): the whole surface holds it.
    GxPruningPause whole(this);
    status = SolvePointOnCache(*this, cache, extent, type, point, tol, distanceBound, allSolutions, solutions);
  }
  if (status != kGxSuccess) solutions.Empty();
  return status;
}

GxStatus GxSurface::SolvePointDistanceAnalytically(const GxExtent2d&, uint32_t, const GxVector3d&, const GxVector3d*,
                                                   double, const double*, bool, GxSolutionArray& solutions) const {
  solutions.Empty();
  return kGxBadArgument;
}

bool GxIsUsableExtent(const GxExtent2d& e) {
  return std::isfinite(e.UMin()) && std::isfinite(e.UMax()) && std::isfinite(e.VMin()) && std::isfinite(e.VMax()) &&
         e.UMin() <= e.UMax() && e.VMin() <= e.VMax() && e.UMax() - e.UMin() < 1e15 && e.VMax() - e.VMin() < 1e15;
}

GxStatus GxSurfaceGrid::Build(const GxSurface& surface, const GxExtent2d& extent) {
  if (!GxIsUsableExtent(extent)) return kGxBadArgument;
  m_pSurface = &surface;
  m_oExtent = extent;
  surface.GetSearchGrid(extent, &m_uiU, &m_uiV);
  m_uiU = std::clamp<uint32_t>(m_uiU, 2, kMaxGridSamples);
  m_uiV = std::clamp<uint32_t>(m_uiV, 2, kMaxGridSamples);
  m_dStepU = (extent.UMax() - extent.UMin()) / (m_uiU - 1);
  m_dStepV = (extent.VMax() - extent.VMin()) / (m_uiV - 1);
  m_aPoints.assign(std::size_t{m_uiU} * m_uiV, GxVector3d{});
  const GxStatus status = surface.EvaluateGrid(extent, m_uiU, m_uiV, m_aPoints.data());
  if (status != kGxSuccess) return status;
  for (const GxVector3d& p : m_aPoints)
    if (!Finite(p)) return kGxBadArgument;
  m_dCell = 0.0;
  for (uint32_t i = 0; i < m_uiU; ++i)
    for (uint32_t j = 0; j < m_uiV; ++j) {
      const GxVector3d& p = m_aPoints[std::size_t{i} * m_uiV + j];
      if (i + 1 < m_uiU) m_dCell = std::max(m_dCell, (m_aPoints[std::size_t{i + 1} * m_uiV + j] - p).Length());
      if (j + 1 < m_uiV) m_dCell = std::max(m_dCell, (m_aPoints[std::size_t{i} * m_uiV + j + 1] - p).Length());
    }
  m_aBlocks.clear();
  for (uint32_t i0 = 0; i0 < m_uiU; i0 += kBlock)
    for (uint32_t j0 = 0; j0 < m_uiV; j0 += kBlock) {
      Block b{i0, std::min(i0 + kBlock, m_uiU), j0, std::min(j0 + kBlock, m_uiV), {HUGE_VAL, HUGE_VAL, HUGE_VAL},
              {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL}};
      for (uint32_t i = b.i0; i < b.i1; ++i)
        for (uint32_t j = b.j0; j < b.j1; ++j) {
          const GxVector3d& p = m_aPoints[std::size_t{i} * m_uiV + j];
          b.low = {std::min(b.low.x, p.x), std::min(b.low.y, p.y), std::min(b.low.z, p.z)};
          b.high = {std::max(b.high.x, p.x), std::max(b.high.y, p.y), std::max(b.high.z, p.z)};
        }
      m_aBlocks.push_back(b);
    }
  return kGxSuccess;
}

void GxSurfaceGrid::GetBox(GxVector3d* low, GxVector3d* high) const {
  const double margin = 2.0 * m_dCell;
  *low = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
  *high = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (const GxVector3d& p : m_aPoints) {
    low->x = std::min(low->x, p.x - margin), low->y = std::min(low->y, p.y - margin), low->z = std::min(low->z, p.z - margin);
    high->x = std::max(high->x, p.x + margin), high->y = std::max(high->y, p.y + margin),
    high->z = std::max(high->z, p.z + margin);
  }
}

double GxSurfaceGrid::NearestSampleDistance(const GxVector3d& point) const {
  // The blocks nearest by their boxes first; a block whose box lies
  // farther than the best point found holds no nearer one.
  const auto boxDistance = [&](const Block& b) {
    const double dx = std::max({b.low.x - point.x, 0.0, point.x - b.high.x});
    const double dy = std::max({b.low.y - point.y, 0.0, point.y - b.high.y});
    const double dz = std::max({b.low.z - point.z, 0.0, point.z - b.high.z});
    return dx * dx + dy * dy + dz * dz;
  };
  constexpr std::size_t kInlineBlocks = 400;  // 129 x 129 points in blocks of 8 x 8 need 289
  std::pair<double, uint32_t> order[kInlineBlocks];
  const std::size_t n = std::min(m_aBlocks.size(), kInlineBlocks);
  double best = HUGE_VAL;
  if (n < m_aBlocks.size()) {
    for (const GxVector3d& p : m_aPoints) best = std::min(best, (p - point).SquaredLength());
    return std::sqrt(best);
  }
  for (std::size_t k = 0; k < n; ++k) order[k] = {boxDistance(m_aBlocks[k]), static_cast<uint32_t>(k)};
  std::sort(order, order + n);
  for (std::size_t k = 0; k < n && order[k].first < best; ++k) {
    const Block& b = m_aBlocks[order[k].second];
    for (uint32_t i = b.i0; i < b.i1; ++i) {
      const GxVector3d* row = &m_aPoints[std::size_t{i} * m_uiV];
      for (uint32_t j = b.j0; j < b.j1; ++j) best = std::min(best, (row[j] - point).SquaredLength());
    }
  }
  return std::sqrt(best);
}

GxStatus GxSurfaceGrid::Project(const GxVector3d& point, double tol, const double* bound, bool all,
                                std::vector<GxPointSolveResult>* feet) const {
  feet->clear();
  if (m_pSurface == nullptr || !Finite(point)) return kGxBadArgument;
  const uint32_t nu = m_uiU, nv = m_uiV;
  std::vector<double> f(m_aPoints.size());
  for (std::size_t k = 0; k < f.size(); ++k) f[k] = (m_aPoints[k] - point).SquaredLength();
  // Starts: the grid's local minima, nearest first.
  std::vector<std::pair<double, std::size_t>> starts;
  for (uint32_t i = 0; i < nu; ++i)
    for (uint32_t j = 0; j < nv; ++j) {
      const double value = f[std::size_t{i} * nv + j];
      bool minimum = true;
      for (int a = -1; a <= 1 && minimum; ++a)
        for (int b = -1; b <= 1; ++b) {
          const int64_t ii = int64_t{i} + a, jj = int64_t{j} + b;
          if ((a == 0 && b == 0) || ii < 0 || jj < 0 || ii >= nu || jj >= nv) continue;
          if (f[static_cast<std::size_t>(ii) * nv + static_cast<std::size_t>(jj)] < value) {
            minimum = false;
            break;
          }
        }
      if (minimum) starts.emplace_back(value, std::size_t{i} * nv + j);
    }
  std::sort(starts.begin(), starts.end());
  // Grid points that are one point of the surface (a pole's row, a
  // collapsed side) count as one start: each is tried, as the way off the
  // point depends on the parameters it is started from, but the starts at
  // other points are not crowded out (at most a grid line more).
  std::vector<std::pair<double, std::size_t>> kept;
  std::size_t distinct = 0;
  const double same = 1e-12 * (1.0 + m_dCell);
  for (const auto& start : starts) {
    bool known = false;
    for (const auto& other : kept)
      known = known || (m_aPoints[other.second] - m_aPoints[start.second]).SquaredLength() <= same * same;
    if (known ? kept.size() >= kMaxStarts + kMaxGridSamples : distinct == kMaxStarts) continue;
    if (!known) ++distinct;
    kept.push_back(start);
  }
  starts.swap(kept);
  double nearest = HUGE_VAL;
  for (const auto& start : starts) {
    if (!all && std::sqrt(start.first) - m_dCell > nearest) break;
    const uint32_t i = static_cast<uint32_t>(start.second / nv), j = static_cast<uint32_t>(start.second % nv);
    bool found = false;
    GxPointSolveResult r;
    const GxStatus status = m_pSurface->ProjectPointLocally(
        m_oExtent, point, m_oExtent.UMin() + i * m_dStepU, m_oExtent.VMin() + j * m_dStepV, &found, &r);
    if (status != kGxSuccess) return status;
    if (bound != nullptr && r.distance > *bound + tol) continue;
    nearest = std::min(nearest, r.distance);
    bool known = false;
    for (GxPointSolveResult& other : *feet) {
      if ((other.point - r.point).SquaredLength() <= tol * tol) {
        if (r.distance < other.distance) other = r;
        known = true;
        break;
      }
    }
    if (!known) feet->push_back(r);
  }
  std::sort(feet->begin(), feet->end(),
            [](const GxPointSolveResult& a, const GxPointSolveResult& b) { return a.distance < b.distance; });
  if (!all && feet->size() > 1) feet->resize(1);
  return kGxSuccess;
}
