// The curve/surface and surface/surface distance solves over whole
// extents: the curve/surface and surface/surface solvers on the operands'
// evaluation caches, their records one per pair of points, nearest first.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geomlib/base/GxNearPointSet.h"
#include "geomlib/cache/GxCache.h"
#include "geomlib/cache/GxCurveCache.h"
#include "geomlib/cache/GxSurfaceCache.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/solvers/GxSurfaceGlobalSolvers.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/surfaces/GxSurfaceGrid.h"
#include "geomlib/surfaces/GxSurfaceSolveCache.h"

namespace {

bool UsableInterval(const GxExtent1d& i) {
  return std::isfinite(i.m_dMin) && std::isfinite(i.m_dMax) && i.m_dMin <= i.m_dMax && i.Length() < 1e15;
}

bool UsableRequest(uint32_t type, double tolerance, const double* distance) {
  return (type == 3 || type == 4 || type == 5) && tolerance >= 0.0 && std::isfinite(tolerance) &&
         (distance == nullptr || (*distance >= 0.0 && std::isfinite(*distance)));
}

// The records nearest first, one per pair of points (the same pair found
// on two neighbouring patches, within the tolerance), the solver's fields
// cleared.
template <typename Evaluate>
GxStatus KeepDistinct(GxSolutionArray& solutions, double tolerance, const double* distance, bool all, bool farthest,
                      const void* tag1, const void* tag2, Evaluate evaluate) {
  std::vector<GxSolution> records;
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
    GxSolution s = solutions[i];
    if (distance != nullptr && (farthest ? s.a.value < *distance - tolerance : s.a.value > *distance + tolerance))
      continue;
    s.paramCount = 0;
    for (const void*& n : s.nodes) n = nullptr;
    s.curveCount = 2;
    s.curve1 = tag1;
    s.curve2 = tag2;
    records.push_back(s);
  }
  std::stable_sort(records.begin(), records.end(), [farthest](const GxSolution& a, const GxSolution& b) {
    return farthest ? a.a.value > b.a.value : a.a.value < b.a.value;
  });
  solutions.Empty();
  GxNearPointSet seen(tolerance);
  for (const GxSolution& s : records) {
    GxVector3d a, b;
    const GxStatus status = evaluate(s, &a, &b);
    if (status != kGxSuccess) return status;
    if (!seen.AddIfNew(a, b)) continue;
    solutions.Add(s);
    if (!all) break;
  }
  return kGxSuccess;
}

}  // namespace

GxStatus GxSurface::SolveCurveDistance(const GxExtent2d& extent, const GxCurve& curve, const GxExtent1d& interval,
                                       uint32_t type, double tolerance, const double* distance, bool allSolutions,
                                       GxSolutionArray& solutions) const {
  solutions.Empty();
  if (!UsableRequest(type, tolerance, distance) || !GxIsUsableExtent(extent) || !UsableInterval(interval))
    return kGxBadArgument;
  GxSurfaceCache* cache = GxGetSolveCache(*this, extent, false);
  GxCurveCacheEntry* entry = nullptr;
  GxCurveCache* curveCache = nullptr;
  if (cache == nullptr || GxCurveCache::GetForCurve(const_cast<GxCurve*>(&curve), &entry, &curveCache) != kGxSuccess)
    return kGxOutOfMemory;
  if (!GxHasFiniteTree(*cache)) return kGxBadArgument;
  GxCacheInUseMark mark(entry);
  GxCSGlobalSolver solver(curveCache->GetTree(), curveCache, cache, &interval, &extent);
  const double bound = type != 5 && distance != nullptr ? *distance * *distance : kGxNoBound;
  GxStatus status = solver.Run(type, allSolutions ? 1 : 0, tolerance, bound, nullptr, &solutions);
  if (status == kGxSuccess)
    status = KeepDistinct(solutions, tolerance, distance, allSolutions, type == 4, &curve, this,
                          [&](const GxSolution& s, GxVector3d* a, GxVector3d* b) {
                            const GxStatus st = curve.EvaluatePoint(s.a.t1, a);
                            return st != kGxSuccess ? st : EvaluatePoint(s.a.t2, s.a.extra[0], b);
                          });
  if (status != kGxSuccess) solutions.Empty();
  return status;
}

GxStatus GxSurface::SolveSurfaceDistance(const GxExtent2d& extent, const GxSurface& other, const GxExtent2d& otherExtent,
                                         uint32_t type, double tolerance, const double* distance, bool allSolutions,
                                         GxSolutionArray& solutions) const {
  solutions.Empty();
  // The farthest points of two surfaces are not solved here.
  if (type == 4 || !UsableRequest(type, tolerance, distance) || !GxIsUsableExtent(extent) ||
      !GxIsUsableExtent(otherExtent))
    return kGxBadArgument;
  GxSurfaceCache* cache1 = GxGetSolveCache(*this, extent, false);
  GxSurfaceCache* cache2 = GxGetSolveCache(other, otherExtent, false);
  if (cache1 == nullptr || cache2 == nullptr) return kGxOutOfMemory;
  if (!GxHasFiniteTree(*cache1) || !GxHasFiniteTree(*cache2)) return kGxBadArgument;
  GxSSGlobalSolver solver(cache1, cache2, &extent, &otherExtent);
  const double bound = type == 3 && distance != nullptr ? *distance * *distance : kGxNoBound;
  GxStatus status = solver.Run(type, allSolutions ? 1 : 0, tolerance, bound, nullptr, &solutions);
  if (status == kGxSuccess)
    status = KeepDistinct(solutions, tolerance, distance, allSolutions, false, this, &other,
                          [&](const GxSolution& s, GxVector3d* a, GxVector3d* b) {
                            const GxStatus st = EvaluatePoint(s.a.t1, s.a.t2, a);
                            return st != kGxSuccess ? st : other.EvaluatePoint(s.a.extra[0], s.a.extra[1], b);
                          });
  if (status != kGxSuccess) solutions.Empty();
  return status;
}
