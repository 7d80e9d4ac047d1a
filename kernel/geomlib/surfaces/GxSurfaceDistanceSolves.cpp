// The curve/surface and surface/surface distance solves over whole
// extents: the curve/surface and surface/surface solvers on the operands'
// evaluation caches, their records one per pair of points, nearest first;
// and the points at a given distance, where the distance to the other
// operand crosses or touches it along the curve or along the sides of the
// surface's patches.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geomlib/base/GxNearPointSet.h"
#include "geomlib/cache/GxCache.h"
#include "geomlib/cache/GxCurveCache.h"
#include "geomlib/cache/GxSurfaceCache.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/nurbs/GwPoints.h"
#include "geomlib/nurbs/GwRecords.h"
#include "geomlib/surfaces/GxCurveSurfaceSight.h"
#include "geomlib/solvers/GxGlobalSolver.h"
#include "geomlib/solvers/GxLevelCrossings.h"
#include "geomlib/solvers/GxSurfaceGlobalSolvers.h"
#include "geomlib/solvers/GxSurfacePatchPreparation.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/surfaces/GxSurfaceGrid.h"
#include "geomlib/surfaces/GxSurfaceSolveCache.h"

namespace {

bool UsableInterval(const GxExtent1d& i) {
  return std::isfinite(i.m_dMin) && std::isfinite(i.m_dMax) && i.m_dMin <= i.m_dMax && i.Length() < 1e15;
}

// meetings: whether type 0 (the meetings) is known.
bool UsableRequest(uint32_t type, double tolerance, const double* distance, bool meetings = false) {
  const bool known = type == 3 || type == 4 || type == 5 || type == 9 || (type == 6 && distance != nullptr) ||
                     (type == 0 && meetings);
  return known && tolerance >= 0.0 && std::isfinite(tolerance) &&
         (distance == nullptr || (*distance >= 0.0 && std::isfinite(*distance)));
}

// The tolerance of the points at a distance: a place is kept where the
// gap is within it, so a zero one would keep none of the converged ones.
double CrossingTolerance(double tolerance) { return tolerance > 0.0 ? tolerance : 1e-9; }

// Samples of the curve's interval for the points at a distance: four per
// degree and span, 64 to 1024.
constexpr uint32_t kMinCurveSamples = 64;
constexpr uint32_t kMaxCurveSamples = 1024;
// Samples of a patch side for the points of a surface at a distance.
constexpr uint32_t kSideSamples = 16;
// The deepest patch tree walked.
constexpr uint32_t kMaxTreeDepth = 200;

// The extrema among the records of a type-5 run on extrema: a record is
// a local minimum (kind2 0) where no probe a ten-thousandth of each range
// away (along each parameter and each diagonal, kept in the ranges) is
// nearer beyond a slack, a local maximum (kind2 1) where none is farther;
// a saddle is dropped. pointsAt(x, &a, &b) gives the operands' points at
// the n parameters x (t1, t2, extra[0], extra[1] in order).
template <typename PointsAt>
GxStatus KeepExtrema(GxSolutionArray& solutions, uint32_t n, const double* lo, const double* hi, PointsAt pointsAt) {
  const auto distanceAt = [&pointsAt](const double* x, double* d) {
    GxVector3d a, b;
    const GxStatus st = pointsAt(x, &a, &b);
    *d = (a - b).Length();
    return st;
  };
  std::vector<GxSolution> kept;
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
    GxSolution s = solutions[i];
    const double x[4] = {s.a.t1, s.a.t2, s.a.extra[0], s.a.extra[1]};
    double d = 0.0;
    GxStatus status = distanceAt(x, &d);
    if (status != kGxSuccess) return status;
    const double slack = (d + 1.0) * 1e-10;
    bool nearer = false, farther = false;
    const uint32_t diagonals = 1u << n;
    for (uint32_t probe = 0; probe < 2 * n + diagonals && !(nearer && farther); ++probe) {
      double y[4] = {x[0], x[1], x[2], x[3]};
      for (uint32_t k = 0; k < n; ++k) {
        const double h = 1e-4 * (hi[k] - lo[k]);
        const double step = probe < 2 * n ? (probe / 2 == k ? (probe % 2 == 0 ? h : -h) : 0.0)
                                          : (((probe - 2 * n) >> k) & 1u ? h : -h);
        y[k] = std::clamp(x[k] + step, lo[k], hi[k]);
      }
      double e = 0.0;
      if ((status = distanceAt(y, &e)) != kGxSuccess) return status;
      nearer = nearer || e < d - slack;
      farther = farther || e > d + slack;
    }
    if (nearer && farther) continue;
    s.kind2 = nearer ? 1 : 0;
    s.a.value = d;
    kept.push_back(s);
  }
  solutions.Empty();
  for (const GxSolution& s : kept) solutions.Add(s);
  return kGxSuccess;
}

// The distance from the point to the surface over the extent (its
// nearest point) less the wanted distance, and the foot.
GxStatus GapToSurface(const GxSurface& surface, const GxExtent2d& extent, const GxVector3d& point, double tolerance,
                      double distance, double* gap, GxSolution* foot) {
  GxSolutionArray near;
  const GxStatus status = surface.SolvePointDistance(extent, 3, point, tolerance, nullptr, false, near);
  if (status != kGxSuccess) return status;
  if (near.GetCount() == 0) return kGxBadArgument;
  *gap = near[0].a.value - distance;
  if (foot != nullptr) *foot = near[0];
  return kGxSuccess;
}

// The curve's points at the distance from the surface, in the order of
// the curve: where the distance to the surface's nearest point crosses
// or touches it. Records (t, u, v), the distance as value.
GxStatus CurvePointsAtDistance(const GxSurface& surface, const GxExtent2d& extent, const GxCurve& curve,
                               const GxExtent1d& interval, double distance, double tolerance,
                               std::vector<GxSolution>* records) {
  const int64_t spans = std::max<int64_t>(curve.GetKnotCount() - 1, 1);
  const int64_t wanted = 4 * (std::max<int64_t>(curve.GetDegree(), 1) + 1) * spans;
  const uint32_t samples = static_cast<uint32_t>(
      std::clamp<int64_t>(wanted, int64_t{kMinCurveSamples}, int64_t{kMaxCurveSamples}));
  auto at = [&](double t, double* gap) {
    GxVector3d c;
    const GxStatus status = curve.EvaluatePoint(t, &c);
    return status != kGxSuccess ? status : GapToSurface(surface, extent, c, tolerance, distance, gap, nullptr);
  };
  std::vector<double> places;
  auto keep = [&](double t, double) { places.push_back(t); };
  bool crossed = false;
  GxStatus status = GxFindLevelCrossings(at, interval.m_dMin, interval.m_dMax, samples, tolerance, kGxLevelTouches,
                                         keep, &crossed);
  for (std::size_t i = 0; status == kGxSuccess && i < places.size(); ++i) {
    GxVector3d c;
    double gap = 0.0;
    GxSolution foot{};
    if ((status = curve.EvaluatePoint(places[i], &c)) != kGxSuccess ||
        (status = GapToSurface(surface, extent, c, tolerance, distance, &gap, &foot)) != kGxSuccess)
      break;
    records->push_back(GxCurveSurfacePoint(distance + gap, places[i], foot.a.t1, foot.a.t2));
  }
  return status;
}

// The points of the first surface at the distance from the second, where
// the curves of such points cross or touch the sides of the first
// surface's patches (the lower sides, and the upper ones on the domain's
// border, so that a shared side is searched once), in the order of the
// patch tree. Records (u1, v1, u2, v2), the distance as value.
GxStatus SurfacePointsAtDistance(const GxSurface& first, GxSurfaceCache* cache, const GxExtent2d& extent,
                                 const GxSurface& second, const GxExtent2d& otherExtent, double distance,
                                 double tolerance, std::vector<GxSolution>* records) {
  std::vector<std::pair<const GxTreeNode*, uint32_t>> stack;
  if (cache->GetTree() == nullptr || cache->GetTree()->GetRoot() == nullptr) return kGxOutOfMemory;
  stack.emplace_back(cache->GetTree()->GetRoot(), 0);
  GxStatus status = kGxSuccess;
  while (!stack.empty()) {
    const auto [node, depth] = stack.back();
    stack.pop_back();
    if (depth > kMaxTreeDepth) return kGxBadArgument;
    if (node->HasChildren() &&
        (node->m_uiKind != kGxSurfaceBezierLeaf || node->m_pLeft->m_uiKind == kGxSurfaceBezierLeaf)) {
      if (node->m_pRight != nullptr) stack.emplace_back(node->m_pRight, depth + 1);
      stack.emplace_back(node->m_pLeft, depth + 1);
      continue;
    }
    GxPreparedPatch patch;
    bool usable = false;
    if ((status = GxPrepareCachePatch(cache, node, &extent, &patch, &usable)) != kGxSuccess) return status;
    if (!usable) continue;
    const GxExtent2d& E = patch.extent;
    for (uint32_t k = 0; k < 4; ++k) {
      if (k % 2 == 1 && patch.sides[k] != kGxSideOnBorder) continue;
      const bool fixedU = k < 2;
      const double fixed = k == 0 ? E.UMin() : k == 1 ? E.UMax() : k == 2 ? E.VMin() : E.VMax();
      const double lo = fixedU ? E.VMin() : E.UMin(), hi = fixedU ? E.VMax() : E.UMax();
      const auto uv = [&](double s, double* u, double* v) { *u = fixedU ? fixed : s, *v = fixedU ? s : fixed; };
      auto at = [&](double s, double* gap) {
        double u = 0.0, v = 0.0;
        uv(s, &u, &v);
        GxVector3d p;
        const GxStatus st = first.EvaluatePoint(u, v, &p);
        return st != kGxSuccess ? st : GapToSurface(second, otherExtent, p, tolerance, distance, gap, nullptr);
      };
      std::vector<double> places;
      auto keep = [&](double s, double) { places.push_back(s); };
      bool crossed = false;
      if ((status = GxFindLevelCrossings(at, lo, hi, kSideSamples, tolerance, kGxLevelTouches, keep, &crossed)) !=
          kGxSuccess)
        return status;
      for (const double s : places) {
        double u = 0.0, v = 0.0, gap = 0.0;
        uv(s, &u, &v);
        GxVector3d p;
        GxSolution foot{};
        if ((status = first.EvaluatePoint(u, v, &p)) != kGxSuccess ||
            (status = GapToSurface(second, otherExtent, p, tolerance, distance, &gap, &foot)) != kGxSuccess)
          return status;
        GxSolution r{};
        r.kind = kGxSolutionPoint;
        r.a.value = distance + gap;
        r.a.t1 = u, r.a.t2 = v, r.a.extra[0] = foot.a.t1, r.a.extra[1] = foot.a.t2;
        records->push_back(r);
      }
    }
  }
  return kGxSuccess;
}

// The records nearest first (farthest first for type 4, as found for type
// 6), one per pair of points (the same pair found on two neighbouring
// patches, within the tolerance), the solver's fields cleared.
template <typename Evaluate>
GxStatus KeepDistinct(GxSolutionArray& solutions, double tolerance, const double* distance, bool all, uint32_t type,
                      const void* tag1, const void* tag2, Evaluate evaluate) {
  const bool farthest = type == 4;
  std::vector<GxSolution> records;
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
    GxSolution s = solutions[i];
    if (distance != nullptr && type != 6 &&
        (farthest ? s.a.value < *distance - tolerance : s.a.value > *distance + tolerance))
      continue;
    s.paramCount = 0;
    for (const void*& n : s.nodes) n = nullptr;
    s.curveCount = 2;
    s.curve1 = tag1;
    s.curve2 = tag2;
    records.push_back(s);
  }
  // The points at a distance and the meetings stay in the order they were
  // found in.
  if (type != 6 && type != 0)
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

// The directions a direction-measured type reads from its type data (A and
// B for types 10 to 12, D for 13 and 14), all finite, and a usable
// tolerance.
bool UsableDirections(uint32_t type, const double* typeData, double tolerance) {
  if (typeData == nullptr || !(tolerance >= 0.0 && std::isfinite(tolerance))) return false;
  const uint32_t count = type <= 12 ? 6 : 3;
  for (uint32_t i = 0; i < count; ++i)
    if (!std::isfinite(typeData[i])) return false;
  return true;
}

// The one record a direction-measured solve gives, between its two
// operands; nothing when the solve found no pair (or failed: its status).
GxStatus AddDirectionMeasured(GxStatus status, bool found, GxSolution best, const void* first, const void* second,
                              GxSolutionArray& solutions) {
  if (status != kGxSuccess || !found) return status;
  best.curveCount = 2;
  best.curve1 = first;
  best.curve2 = second;
  solutions.Add(best);
  return kGxSuccess;
}

// The Bernstein values of degree n at each of count fractions k / (count -
// 1), row by row.
std::vector<double> BernsteinRows(uint32_t n, int count) {
  std::vector<double> rows;
  for (int k = 0; k < count; ++k) {
    const double s = double(k) / (count - 1);
    std::vector<double> b(n + 1, 0.0);
    b[0] = 1.0;
    for (uint32_t d = 1; d <= n; ++d)
      for (uint32_t i = d + 1; i-- > 0;) b[i] = (1.0 - s) * b[i] + (i > 0 ? s * b[i - 1] : 0.0);
    rows.insert(rows.end(), b.begin(), b.end());
  }
  return rows;
}

// The points of a Bezier patch at the fractions i / (grid - 1) of its
// parameters each way, and for a grid of 2 its centre too; the sums on the
// homogeneous points.
void AddNetGridPoints(const GwPointMatrix& net, int grid, std::vector<GxVector3d>* out) {
  const uint32_t p = net.lastRow, q = net.lastColumn;
  const int count = grid == 2 ? 3 : grid;
  const std::vector<double> bu = BernsteinRows(p, count), bv = BernsteinRows(q, count);
  const auto at = [&](int i, int j) {
    double sum[4] = {0.0, 0.0, 0.0, 0.0};
    for (uint32_t a = 0; a <= p; ++a)
      for (uint32_t b = 0; b <= q; ++b) {
        const double f = bu[i * (p + 1) + a] * bv[j * (q + 1) + b];
        if (f == 0.0) continue;
        const GwPoint& c = net.rows[a][b];
        // A rational point is stored weighted, a non-rational one as it is.
        sum[0] += f * c.x;
        sum[1] += f * c.y;
        sum[2] += f * (c.z == kGwPlanarZ ? 0.0 : c.z);
        sum[3] += f * (c.w == kGwNonRationalW ? 1.0 : c.w);
      }
    const GxVector3d point{sum[0] / sum[3], sum[1] / sum[3], sum[2] / sum[3]};
    if (std::isfinite(point.SquaredLength())) out->push_back(point);
  };
  // A grid of 2 is the corners and the centre of the 3 x 3 one.
  const int last = count - 1, stride = grid == 2 ? 2 : 1;
  for (int i = 0; i <= last; i += stride)
    for (int j = 0; j <= last; j += stride) at(i, j);
  if (grid == 2) at(1, 1);
}

// Points of the surface a nearest-point run may answer with: a grid over
// each leaf patch of its cache (cut to the extent), of about kSamples
// points in all, from 9 x 9 on one leaf down to the corners and the centre
// of each leaf on many, and of every few leaves on more. None in a solve
// kept to a face or to a trace's view of it (its runs answer inside the
// face or on its trimming). The walks visit each node of the tree once.
void CollectLeafSamples(const GxSurface& surface, GxSurfaceCache* cache, const GxExtent2d& extent,
                        std::vector<GxVector3d>* out) {
  constexpr int kSamples = 300;
  const GxTrimFlags& trim = cache->GetTrimFlags();
  if ((trim.m_uiSwitched != 0 && trim.m_uiUntrimmed == 0) || cache->KeepsToFace()) return;
  // The tree as it stands: a deferred leaf is sampled whole.
  const GxTree* tree = cache->GetSearchTree();
  if (tree == nullptr || tree->GetRoot() == nullptr) return;
  std::vector<const GxSrfPatch*> leaves;
  std::vector<const GxTreeNode*> stack{tree->GetRoot()};
  while (!stack.empty()) {
    const GxTreeNode* node = stack.back();
    stack.pop_back();
    if (GxIsSplittableNode(node)) {
      stack.push_back(node->m_pLeft);
      if (node->m_pRight != nullptr) stack.push_back(node->m_pRight);
      continue;
    }
    if (const GxSrfPatch* patch = GxSurfaceCache::GetPatch(node)) leaves.push_back(patch);
  }
  if (leaves.empty()) return;
  const int grid = std::clamp(static_cast<int>(std::sqrt(kSamples / static_cast<double>(leaves.size()))), 2, 9);
  const bool exact = cache->HasExactPatches();
  const auto add = [&](double u, double v) {
    GxVector3d p;
    if (surface.EvaluatePoint(u, v, &p) == kGxSuccess && std::isfinite(p.SquaredLength())) out->push_back(p);
  };
  // Past kSamples / 4 leaves (the four corners of each), every step-th
  // leaf: the samples only bound the run from above, and the nearest-pair
  // scan over two surfaces' samples stays within kSamples squared.
  const size_t step = 4 * leaves.size() > kSamples ? (4 * leaves.size() + kSamples - 1) / kSamples : 1;
  for (size_t at = 0; at < leaves.size(); at += step) {
    const GxSrfPatch* patch = leaves[at];
    const GxExtent2d box = patch->GetBox();
    const double u0 = std::max(box.UMin(), extent.UMin()), u1 = std::min(box.UMax(), extent.UMax());
    const double v0 = std::max(box.VMin(), extent.VMin()), v1 = std::min(box.VMax(), extent.VMax());
    if (!(u0 <= u1 && v0 <= v1)) continue;
    // A whole patch of the surface's own net: its points are the Bernstein
    // sums of its control points (at the corners, the corner points).
    const GwSurface* bezier = patch->m_pBezier;
    if (exact && bezier != nullptr && bezier->net != nullptr && u0 == box.UMin() && u1 == box.UMax() &&
        v0 == box.VMin() && v1 == box.VMax()) {
      AddNetGridPoints(*bezier->net, grid, out);
      continue;
    }
    for (int i = 0; i < grid; ++i)
      for (int j = 0; j < grid; ++j) add(u0 + (u1 - u0) * i / (grid - 1), v0 + (v1 - v0) * j / (grid - 1));
    if (grid == 2) add(0.5 * (u0 + u1), 0.5 * (v0 + v1));
  }
}

// The smallest distance between two sets of points that lie on the two
// operands (an upper bound of their nearest distance); 1e20 when a set is
// empty.
// The second set is taken in runs of neighbouring samples (they come leaf
// by leaf), each with its box; a run whose box lies farther from the point
// than the best so far is passed over. The squared gaps to a box are no
// larger, term by term, than those to any point it holds, as computed, so
// the minimum is the same as over all pairs.
double NearestSampleDistance(const std::vector<GxVector3d>& a, const std::vector<GxVector3d>& b) {
  if (a.empty() || b.empty()) return kGxNoBound;
  constexpr size_t kRun = 16;
  struct Run {
    GxVector3d lo, hi;
    size_t first, end;
  };
  std::vector<Run> runs;
  for (size_t first = 0; first < b.size(); first += kRun) {
    Run r{b[first], b[first], first, std::min(first + kRun, b.size())};
    for (size_t k = first + 1; k < r.end; ++k) {
      r.lo = {std::min(r.lo.x, b[k].x), std::min(r.lo.y, b[k].y), std::min(r.lo.z, b[k].z)};
      r.hi = {std::max(r.hi.x, b[k].x), std::max(r.hi.y, b[k].y), std::max(r.hi.z, b[k].z)};
    }
    runs.push_back(r);
  }
  const auto gap = [](double x, double lo, double hi) { return x < lo ? lo - x : x > hi ? x - hi : 0.0; };
  double best = kGxNoBound;
  size_t hint = 0;
  for (const GxVector3d& p : a) {
    // The run that held the last point's nearest first: neighbouring
    // points have near neighbours.
    const size_t start = hint;
    for (size_t n = 0; n < runs.size(); ++n) {
      const size_t at = n == 0 ? start : n <= start ? n - 1 : n;
      const Run& r = runs[at];
      const double gx = gap(p.x, r.lo.x, r.hi.x), gy = gap(p.y, r.lo.y, r.hi.y), gz = gap(p.z, r.lo.z, r.hi.z);
      if (gx * gx + gy * gy + gz * gz > best) continue;
      for (size_t k = r.first; k < r.end; ++k) {
        const double d = (p - b[k]).SquaredLength();
        if (d < best) best = d, hint = at;
      }
    }
  }
  return best < kGxNoBound ? std::sqrt(best) : kGxNoBound;
}

// The bound of a nearest-point run: the caller's, or the squared distance
// of the nearest pair of samples when that is smaller (the run keeps every
// record within the tolerance of the nearest, which lies no farther).
double NearestRunBound(const double* distance, double sampled) {
  double bound = distance != nullptr ? *distance * *distance : kGxNoBound;
  if (sampled < kGxNoBound) bound = std::min(bound, sampled * sampled);
  return bound;
}

}  // namespace

GxStatus GxSurface::SolveCurveDistance(const GxExtent2d& extent, const GxCurve& curve, const GxExtent1d& interval,
                                       uint32_t type, double tolerance, const double* distance, bool allSolutions,
                                       GxSolutionArray& solutions, const double* typeData) const {
  solutions.Empty();
  if (type >= 10 && type <= 14) {
    if (!UsableDirections(type, typeData, tolerance) || !GxIsUsableExtent(extent) ||
        !UsableInterval(interval))
      return kGxBadArgument;
    GxSolution best{};
    bool found = true;
    const GxVector3d first = {typeData[0], typeData[1], typeData[2]};
    const GxStatus status =
        type <= 12 ? GxSolveCurveSurfaceInPlane(*this, extent, curve, interval, first,
                                                {typeData[3], typeData[4], typeData[5]}, type - 10, &found, &best)
                   : GxSolveCurveSurfaceSight(*this, extent, curve, interval, first, type == 14, &best);
    return AddDirectionMeasured(status, found, best, &curve, this, solutions);
  }
  if (!UsableRequest(type, tolerance, distance, true) || !GxIsUsableExtent(extent) || !UsableInterval(interval))
    return kGxBadArgument;
  // The meetings take no distance.
  if (type == 0) distance = nullptr;
  const auto evaluate = [&](const GxSolution& s, GxVector3d* a, GxVector3d* b) {
    const GxStatus st = curve.EvaluatePoint(s.a.t1, a);
    return st != kGxSuccess ? st : EvaluatePoint(s.a.t2, s.a.extra[0], b);
  };
  GxStatus status = kGxSuccess;
  if (type == 6) {
    // Along the curve, on the surface's own point solves (sampled where it
    // has no evaluation cache).
    const double crossing = CrossingTolerance(tolerance);
    std::vector<GxSolution> records;
    status = CurvePointsAtDistance(*this, extent, curve, interval, *distance, crossing, &records);
    for (std::size_t i = 0; status == kGxSuccess && i < records.size(); ++i) solutions.Add(records[i]);
    if (status == kGxSuccess)
      status = KeepDistinct(solutions, crossing, distance, allSolutions, type, &curve, this, evaluate);
    if (status != kGxSuccess) solutions.Empty();
    return status;
  }
  // The nearest points refine the patches their search reaches.
  GxSurfaceCache* cache = GxGetSolveCache(*this, extent, false, type == 3);
  GxCurveCacheEntry* entry = nullptr;
  GxCurveCache* curveCache = nullptr;
  if (cache == nullptr || GxCurveCache::GetForCurve(const_cast<GxCurve*>(&curve), &entry, &curveCache) != kGxSuccess)
    return kGxOutOfMemory;
  if (!GxHasFiniteTree(*cache)) return kGxBadArgument;
  GxCacheInUseMark mark(entry);
  GxCSGlobalSolver solver(curveCache->GetTree(), curveCache, cache, &interval, &extent, type == 3);
  if (type == 9) {
    // Every local minimum and maximum: the extrema's candidates, sorted.
    solver.SetExtremaSought(true);
    status = solver.Run(5, 1, tolerance, kGxNoBound, nullptr, &solutions);
    const double lo[3] = {interval.m_dMin, extent.UMin(), extent.VMin()};
    const double hi[3] = {interval.m_dMax, extent.UMax(), extent.VMax()};
    if (status == kGxSuccess)
      status = KeepExtrema(solutions, 3, lo, hi, [&](const double* x, GxVector3d* a, GxVector3d* b) {
        const GxStatus st = curve.EvaluatePoint(x[0], a);
        return st != kGxSuccess ? st : EvaluatePoint(x[1], x[2], b);
      });
  } else {
    double bound = type != 5 && distance != nullptr ? *distance * *distance : kGxNoBound;
    if (type == 3) {
      // Samples of both operands bound the nearest distance from the start,
      // so the pairs and sides farther apart are skipped from the first.
      std::vector<GxVector3d> onCurve, onSurface;
      constexpr int kCurveSamples = 64;
      for (int k = 0; k <= kCurveSamples; ++k) {
        GxVector3d p;
        const double t = interval.m_dMin + (interval.m_dMax - interval.m_dMin) * k / kCurveSamples;
        if (curve.EvaluatePoint(t, &p) == kGxSuccess && std::isfinite(p.SquaredLength())) onCurve.push_back(p);
      }
      CollectLeafSamples(*this, cache, extent, &onSurface);
      bound = NearestRunBound(distance, NearestSampleDistance(onCurve, onSurface));
    }
    status = solver.Run(type, allSolutions ? 1 : 0, tolerance, bound, nullptr, &solutions);
  }
  if (status == kGxSuccess)
    status = KeepDistinct(solutions, tolerance, type == 9 ? nullptr : distance, allSolutions || type == 9, type,
                          &curve, this, evaluate);
  if (status != kGxSuccess) solutions.Empty();
  return status;
}

GxStatus GxSurface::SolveSurfaceDistance(const GxExtent2d& extent, const GxSurface& other, const GxExtent2d& otherExtent,
                                         uint32_t type, double tolerance, const double* distance, bool allSolutions,
                                         GxSolutionArray& solutions, const double* typeData) const {
  solutions.Empty();
  if (type >= 10 && type <= 14) {
    if (!UsableDirections(type, typeData, tolerance) || !GxIsUsableExtent(extent) ||
        !GxIsUsableExtent(otherExtent))
      return kGxBadArgument;
    GxSolution best{};
    bool found = true;
    const GxVector3d first = {typeData[0], typeData[1], typeData[2]};
    const GxStatus status =
        type <= 12 ? GxSolveSurfaceSurfaceInPlane(*this, extent, other, otherExtent, first,
                                                  {typeData[3], typeData[4], typeData[5]}, type - 10, &found, &best)
                   : GxSolveSurfaceSurfaceSight(*this, extent, other, otherExtent, first, type == 14, &best);
    return AddDirectionMeasured(status, found, best, this, &other, solutions);
  }
  if (!UsableRequest(type, tolerance, distance) || !GxIsUsableExtent(extent) || !GxIsUsableExtent(otherExtent))
    return kGxBadArgument;
  // The nearest points refine the patches their search reaches.
  GxSurfaceCache* cache1 = GxGetSolveCache(*this, extent, false, type == 3);
  GxSurfaceCache* cache2 = type == 6 ? nullptr : GxGetSolveCache(other, otherExtent, false, type == 3);
  if (cache1 == nullptr || (type != 6 && cache2 == nullptr)) return kGxOutOfMemory;
  if (!GxHasFiniteTree(*cache1) || (cache2 != nullptr && !GxHasFiniteTree(*cache2))) return kGxBadArgument;
  const auto evaluate = [&](const GxSolution& s, GxVector3d* a, GxVector3d* b) {
    const GxStatus st = EvaluatePoint(s.a.t1, s.a.t2, a);
    return st != kGxSuccess ? st : other.EvaluatePoint(s.a.extra[0], s.a.extra[1], b);
  };
  GxStatus status = kGxSuccess;
  if (type == 6) {
    // Along this surface's patch sides, on the other's own point solves.
    tolerance = CrossingTolerance(tolerance);
    std::vector<GxSolution> records;
    status = SurfacePointsAtDistance(*this, cache1, extent, other, otherExtent, *distance, tolerance, &records);
    for (std::size_t i = 0; status == kGxSuccess && i < records.size(); ++i) solutions.Add(records[i]);
  } else if (type == 9) {
    // Every local minimum and maximum: the extrema's candidates, sorted.
    GxSSGlobalSolver solver(cache1, cache2, &extent, &otherExtent);
    solver.SetExtremaSought(true);
    status = solver.Run(5, 1, tolerance, kGxNoBound, nullptr, &solutions);
    const double lo[4] = {extent.UMin(), extent.VMin(), otherExtent.UMin(), otherExtent.VMin()};
    const double hi[4] = {extent.UMax(), extent.VMax(), otherExtent.UMax(), otherExtent.VMax()};
    if (status == kGxSuccess)
      status = KeepExtrema(solutions, 4, lo, hi, [&](const double* x, GxVector3d* a, GxVector3d* b) {
        const GxStatus st = EvaluatePoint(x[0], x[1], a);
        return st != kGxSuccess ? st : other.EvaluatePoint(x[2], x[3], b);
      });
  } else {
    GxSSGlobalSolver solver(cache1, cache2, &extent, &otherExtent, type == 3);
    double bound = type != 5 && distance != nullptr ? *distance * *distance : kGxNoBound;
    if (type == 3) {
      std::vector<GxVector3d> on1, on2;
      CollectLeafSamples(*this, cache1, extent, &on1);
      CollectLeafSamples(other, cache2, otherExtent, &on2);
      bound = NearestRunBound(distance, NearestSampleDistance(on1, on2));
    }
    status = solver.Run(type, allSolutions ? 1 : 0, tolerance, bound, nullptr, &solutions);
  }
  if (status == kGxSuccess)
    status = KeepDistinct(solutions, tolerance, type == 9 ? nullptr : distance, allSolutions || type == 9, type, this,
                          &other, evaluate);
  if (status != kGxSuccess) solutions.Empty();
  return status;
}
