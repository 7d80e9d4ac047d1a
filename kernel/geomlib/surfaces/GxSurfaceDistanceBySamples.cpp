/*
 * Searches for the nearest places between a curve and a surface, or between two surfaces, by
 * alternating projection. The first operand of each pair to be sampled is ranked against a grid of
 * points on the other, and each local minimum of those distances becomes a start. From there the
 * foot on one operand is projected back onto the other until the pair hardly moves, a projection
 * fails or the steps run out. Each start leaves one record, and those close enough to the smallest
 * distance are added to the caller's array, which is not emptied here. Two starts may settle on
 * one place and both be added.
 */
#include "geomlib/surfaces/GxSurfaceDistanceBySamples.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/surfaces/GxSurfaceGrid.h"

namespace {

// Counts steps, not points: the loop runs to 64 inclusive and takes 65 samples.
constexpr int kCurveSamples = 64;
constexpr uint32_t kSurfaceSamples = 17;
// Steps of the alternating projections before a pair is taken as it is.
constexpr int kMaxSteps = 60;

// The nearest foot of the point on the grid's surface.
GxStatus Foot(const GxSurfaceGrid& grid, const GxVector3d& point, double tolerance, GxPointSolveResult* foot) {
  std::vector<GxPointSolveResult> feet;
  const GxStatus status = grid.Project(point, tolerance, nullptr, false, &feet);
  if (status != kGxSuccess) return status;
  // Having no foot is an error here, so after success a caller can rely on the foot being set.
  if (feet.empty()) return kGxDegenerate;
  *foot = feet.front();
  return kGxSuccess;
}

// The foot of the point on the grid's surface near the last one (the
// local projection from it), or the nearest over the grid when that does
// not settle.
GxStatus NextFoot(const GxSurfaceGrid& grid, const GxSurface& surface, const GxVector3d& point, double tolerance,
                  GxPointSolveResult* foot) {
  bool found = false;
  GxPointSolveResult next;
  // The result goes to a separate variable, so a failed attempt leaves the last foot intact. An
  // error status also leads to the grid search and is not returned.
  const GxStatus status = surface.ProjectPointLocally(grid.Extent(), point, foot->u, foot->v, &found, &next);
  if (status == kGxSuccess && found) {
    *foot = next;
    return kGxSuccess;
  }
  return Foot(grid, point, tolerance, foot);
}

// The records within the tolerance of the nearest.
void KeepNearest(std::vector<GxSolution>& records, double tolerance, GxSolutionArray& solutions) {
  // The smallest distance must be known before any record is added, hence two passes. With
  // distances 2.0, 2.004 and 2.5 and a tolerance of 0.01, the first two are kept.
  double nearest = HUGE_VAL;
  for (const GxSolution& s : records) nearest = std::min(nearest, s.a.value);
  for (const GxSolution& s : records)
    if (s.a.value <= nearest + tolerance) solutions.Add(s);
}

// The indexes whose value is not above any neighbour's (the ends count).
std::vector<size_t> LocalMinima(const std::vector<double>& values) {
  // Equal neighbours all count: 3, 1, 1, 2 gives indexes 1 and 2. A curve at constant distance
  // therefore starts a search from every sample.
  std::vector<size_t> minima;
  for (size_t k = 0; k < values.size(); ++k) {
    const bool belowPrevious = k == 0 || values[k] <= values[k - 1];
    const bool belowNext = k + 1 == values.size() || values[k] <= values[k + 1];
    if (belowPrevious && belowNext) minima.push_back(k);
  }
  return minima;
}

}  // namespace

GxStatus GxNearestCurveSurfaceBySamples(const GxSurface& surface, const GxExtent2d& extent, const GxCurve& curve,
                                        const GxExtent1d& interval, double tolerance, GxSolutionArray& solutions) {
  if (interval.IsEmpty() || !std::isfinite(interval.m_dMin) || !std::isfinite(interval.m_dMax))
    return kGxBadArgument;
  GxSurfaceGrid grid;
  GxStatus status = grid.Build(surface, extent);
  if (status != kGxSuccess) return status;
  // The samples' distances to the grid's points pick the starts.
  std::vector<double> ts, distances;
  std::vector<GxVector3d> points;
  for (int k = 0; k <= kCurveSamples; ++k) {
    // Rounding could carry the last parameter just past the interval's end, so it is capped.
    const double t = std::min(interval.m_dMin + interval.Length() * k / kCurveSamples, interval.m_dMax);
    GxVector3d p;
    if ((status = curve.EvaluatePoint(t, &p)) != kGxSuccess) return status;
    ts.push_back(t);
    points.push_back(p);
    distances.push_back(grid.NearestSampleDistance(p));
  }
  std::vector<GxSolution> records;
  for (const size_t k : LocalMinima(distances)) {
    double t = ts[k];
    GxVector3d p = points[k];
    GxPointSolveResult foot;
    if ((status = Foot(grid, p, tolerance, &foot)) != kGxSuccess) return status;
    for (int step = 0; step < kMaxSteps; ++step) {
      uint32_t found = 0;
      double next = t;
      // The search on the curve begins at the current parameter and stays in the interval. If it
      // fails, the last complete pair still becomes a record.
      if (GxCurve::ProjectPointNewton(curve, foot.point, t, 1e-3 * tolerance, &found, &next, false, false, &interval) !=
              kGxSuccess ||
          found == 0)
        break;
      next = std::clamp(next, interval.m_dMin, interval.m_dMax);
      GxVector3d q;
      // Seeds the local projection. Parameter, point and foot are replaced together only once both
      // projections succeed, so a record never mixes two steps.
      GxPointSolveResult nextFoot = foot;
      if (curve.EvaluatePoint(next, &q) != kGxSuccess || NextFoot(grid, surface, q, tolerance, &nextFoot) != kGxSuccess)
        break;
      const double moved = (q - p).Length();
      t = next;
      p = q;
      foot = nextFoot;
      if (moved <= 1e-3 * tolerance) break;
    }
    records.push_back(GxCurveSurfacePoint((foot.point - p).Length(), t, foot.u, foot.v));
  }
  KeepNearest(records, tolerance, solutions);
  return kGxSuccess;
}

GxStatus GxNearestSurfaceSurfaceBySamples(const GxSurface& surface, const GxExtent2d& extent, const GxSurface& other,
                                          const GxExtent2d& otherExtent, double tolerance,
                                          GxSolutionArray& solutions) {
  GxSurfaceGrid own, far;
  GxStatus status = own.Build(surface, extent);
  if (status == kGxSuccess) status = far.Build(other, otherExtent);
  if (status != kGxSuccess) return status;
  const uint32_t n = kSurfaceSamples;
  // Row i runs along u and column j along v, so sample (i, j) sits at i * n + j.
  std::vector<GxVector3d> points(n * n);
  if ((status = surface.EvaluateGrid(extent, n, n, points.data())) != kGxSuccess) return status;
  // The samples' distances to the other grid's points pick the starts.
  std::vector<double> distances(n * n);
  for (uint32_t i = 0; i < n * n; ++i) distances[i] = far.NearestSampleDistance(points[i]);
  std::vector<GxSolution> records;
  for (uint32_t i = 0; i < n; ++i) {
    for (uint32_t j = 0; j < n; ++j) {
      const double d = distances[i * n + j];
      bool minimum = true;
      for (int di = -1; di <= 1 && minimum; ++di)
        for (int dj = -1; dj <= 1 && minimum; ++dj) {
          // Signed 64-bit indexes let i - 1 go below zero at the border instead of wrapping;
          // neighbours off the grid are skipped.
          const int64_t a = int64_t{i} + di, b = int64_t{j} + dj;
          if ((di == 0 && dj == 0) || a < 0 || b < 0 || a >= n || b >= n) continue;
          minimum = d <= distances[a * n + b];
        }
      if (!minimum) continue;
      // Alternating feet, from the sample and its foot on the other.
      GxPointSolveResult here{};
      // The parameters must match the sampled point because they seed the first local projection.
      // For u from 0 to 4, i = 4 gives 4 * 4 / 16 = 1.
      here.u = extent.UMin() + (extent.UMax() - extent.UMin()) * i / (n - 1);
      here.v = extent.VMin() + (extent.VMax() - extent.VMin()) * j / (n - 1);
      here.point = points[i * n + j];
      GxPointSolveResult there;
      if ((status = Foot(far, here.point, tolerance, &there)) != kGxSuccess) return status;
      for (int step = 0; step < kMaxSteps; ++step) {
        GxPointSolveResult nextHere = here, nextThere = there;
        if (NextFoot(own, surface, there.point, tolerance, &nextHere) != kGxSuccess ||
            NextFoot(far, other, nextHere.point, tolerance, &nextThere) != kGxSuccess)
          break;
        // Both points must come to rest, so their movements are added before the test.
        const double moved = (nextHere.point - here.point).Length() + (nextThere.point - there.point).Length();
        here = nextHere;
        there = nextThere;
        if (moved <= 1e-3 * tolerance) break;
      }
      GxSolution s{};
      s.kind = kGxSolutionPoint;
      // The first surface's parameters go in t1 and t2, the other's in extra.
      s.a.value = (there.point - here.point).Length();
      s.a.t1 = here.u;
      s.a.t2 = here.v;
      s.a.extra[0] = there.u;
      s.a.extra[1] = there.v;
      records.push_back(s);
    }
  }
  KeepNearest(records, tolerance, solutions);
  return kGxSuccess;
}
