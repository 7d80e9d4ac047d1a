// Point projection on adapter surfaces: the global distance problems and
// the local projection, answered by the kernel side in kernel space and
// brought back into library parameters.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "geomlib/adapters/GxQmAnalyticSurface.h"
#include "geomlib/adapters/GxQmCurve.h"
#include "geomlib/adapters/GxQmPeriodicParam1d.h"
#include "geomlib/base/GxSortPairsByKey.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxQmSurface.h"

namespace {

constexpr uint32_t kClassQmgSurface = 15063;

// The bounds count as inside and there is no tolerance: with UMax 1, a u of 1 + 1e-15 is outside,
// and its foot may be sent to ClampToExtentNearest.
bool stInside(const GxExtent2d& e, const GxVector2d& uv) {
  return uv.x >= e.UMin() && uv.x <= e.UMax() && uv.y >= e.VMin() && uv.y <= e.VMax();
}

// A periodic kernel direction: its period and image start.
struct Period {
  bool periodic = false;
  double P = 0.0;
  double B = 0.0;
};

// P and B are filled in even when the period is zero, negative or not finite; the flag then stays
// false, so it must be tested before P is used as a divisor. The cast relies on IsPeriodic.
Period stPeriod(const GxQmParam1d* map) {
  Period p;
  if (map == nullptr || !map->IsPeriodic()) return p;
  const auto* periodic = static_cast<const GxQmPeriodicParam1d*>(map);
  p.P = periodic->GetKernelPeriod();
  p.B = periodic->GetImageStart();
  p.periodic = p.P > 0.0 && std::isfinite(p.P);
  return p;
}

// Brings x into the period that starts at base: with base 0 and P 360, 370 gives 10 and -10 gives
// 350. Rounding can return base + P itself, as for x = -1e-20, so one point can turn up at either
// end.
double stWrap(double x, double base, double P) { return x - std::floor((x - base) / P) * P; }

}  // namespace

// For a uv outside a bounded extent the four sides are searched; otherwise a few substitute points
// are compared. A uv inside comes back unchanged with a distance of 1e20, so callers test for that
// first. The outputs are written at the very end, which lets uv and clamped be the same object, as
// in both calls below.
GxStatus GxQmSurface::ClampToExtentNearest(const GxExtent2d& extent, double tolerance, const GxVector3d& point,
                                           const GxVector2d& uv, GxVector2d* clamped, double* distance) const {
  GxVector2d best = uv;
  double nearest = 1e20;
  const bool uOut = uv.x < extent.UMin() || uv.x > extent.UMax();
  const bool vOut = uv.y < extent.VMin() || uv.y > extent.VMax();
  const bool bounded = std::isfinite(extent.UMin()) && std::isfinite(extent.UMax()) && std::isfinite(extent.VMin()) &&
                       std::isfinite(extent.VMax());
  if ((uOut || vOut) && bounded) {
    // The surface's nearest point lies outside: the extent's nearest point
    // lies on its boundary, where a parameter point nearest in parameters
    // may be far from it (a band across a sphere). Each side is sampled and
    // its best sample refined by golden-section search.
    const auto at = [&](uint32_t side, double t, double* d) -> GxStatus {
      const double u = side == 0 ? extent.UMin() : side == 1 ? extent.UMax() : t;
      const double v = side == 2 ? extent.VMin() : side == 3 ? extent.VMax() : t;
      GxVector3d p;
      const GxStatus status = EvaluatePointWithTolerance(u, v, tolerance, false, &p);
      *d = (p - point).Length();
      return status;
    };
    constexpr uint32_t kSamples = 48;
    constexpr uint32_t kRefinements = 80;
    for (uint32_t side = 0; side < 4; ++side) {
      const double lo = side < 2 ? extent.VMin() : extent.UMin(), hi = side < 2 ? extent.VMax() : extent.UMax();
      double bestT = lo, bestD = std::numeric_limits<double>::infinity();
      uint32_t bestI = 0;
      // The last sample is hi itself, so rounding cannot carry it past the side's end. The ends
      // need sampling because the refinement evaluates points within its bracket and would merely
      // approach a minimum at a corner.
      for (uint32_t i = 0; i <= kSamples; ++i) {
        const double t = i == kSamples ? hi : lo + (hi - lo) * i / kSamples;
        double d = 0.0;
        if (GxStatus status = at(side, t, &d); status != kGxSuccess) return status;
        if (d < bestD) bestD = d, bestT = t, bestI = i;
      }
      // The best sample's neighbours bound the search: on a side from 0 to 48 with the best sample
      // at t = 10, it runs from 9 to 11. At an end of the side the bracket stops there.
      double a = bestI == 0 ? lo : lo + (hi - lo) * (bestI - 1) / kSamples;
      double b = bestI >= kSamples - 1 ? hi : lo + (hi - lo) * (bestI + 1) / kSamples;
      const double ratio = 0.5 * (std::sqrt(5.0) - 1.0);
      double x1 = b - ratio * (b - a), x2 = a + ratio * (b - a), d1 = 0.0, d2 = 0.0;
      if (GxStatus status = at(side, x1, &d1); status != kGxSuccess) return status;
      if (GxStatus status = at(side, x2, &d2); status != kGxSuccess) return status;
      // Each step keeps one of the two inner points and evaluates a single new one, shrinking the
      // bracket to about 0.618 of its width. The loop stops after 80 steps, or sooner once the
      // width is down to rounding level.
      for (uint32_t k = 0; k < kRefinements && b - a > 1e-15 * (1.0 + std::fabs(a) + std::fabs(b)); ++k) {
        if (d1 <= d2) {
          b = x2, x2 = x1, d2 = d1, x1 = b - ratio * (b - a);
          if (GxStatus status = at(side, x1, &d1); status != kGxSuccess) return status;
        } else {
          a = x1, x1 = x2, d1 = d2, x2 = a + ratio * (b - a);
          if (GxStatus status = at(side, x2, &d2); status != kGxSuccess) return status;
        }
      }
      if (d1 < bestD) bestD = d1, bestT = x1;
      if (d2 < bestD) bestD = d2, bestT = x2;
      if (bestD < nearest) {
        nearest = bestD;
        best = side < 2 ? GxVector2d{side == 0 ? extent.UMin() : extent.UMax(), bestT}
                        : GxVector2d{bestT, side == 2 ? extent.VMin() : extent.VMax()};
      }
    }
    if (clamped != nullptr) *clamped = best;
    if (distance != nullptr) *distance = nearest;
    return kGxSuccess;
  }
  // Here uv is inside, or a bound is infinite and the sides cannot be sampled. A coordinate within
  // its range is kept when the other alone is out: with just v out, u stays and both v bounds are
  // tried.
  GxVector2d tries[4];
  uint32_t count = 0;
  // Later tries win ties for the edges, earlier ones for the corners.
  bool laterOnTie = true;
  if (uOut && vOut) {
    tries[0] = {extent.UMin(), extent.VMin()};
    tries[1] = {extent.UMin(), extent.VMax()};
    tries[2] = {extent.UMax(), extent.VMin()};
    tries[3] = {extent.UMax(), extent.VMax()};
    count = 4;
    laterOnTie = false;
  } else if (uOut) {
    tries[0] = {extent.UMin(), uv.y};
    tries[1] = {extent.UMax(), uv.y};
    count = 2;
  } else if (vOut) {
    tries[0] = {uv.x, extent.VMin()};
    tries[1] = {uv.x, extent.VMax()};
    count = 2;
  }
  for (uint32_t i = 0; i < count; ++i) {
    GxVector3d p;
    const GxStatus status = EvaluatePointWithTolerance(tries[i].x, tries[i].y, tolerance, false, &p);
    if (status != kGxSuccess) return status;
    const double d = (p - point).Length();
    if (d < nearest || (laterOnTie && d == nearest)) {
      nearest = d;
      best = tries[i];
    }
  }
  if (clamped != nullptr) *clamped = best;
  if (distance != nullptr) *distance = nearest;
  return kGxSuccess;
}

// Kernel candidates are turned into library parameters and model distances, sorted by distance and
// then cut down according to type. kGxProblemNearest answers in distance order, the other two
// types in parameter order. Mode 0 leaves at most one record, mode 1 those that pass the cuts.
GxStatus GxQmSurface::SolvePointDistanceEx(const GxExtent2d& extent, uint32_t type, const GxVector3d& point,
                                           double tolerance, const double* bound, uint32_t mode, bool allowOutside,
                                           GxSolutionArray& solutions) const {
  solutions.Empty();
  if (mode > 1 || (type != kGxProblemNearest0 && type != kGxProblemNearest && type != kGxProblemAllFeet))
    return kGxBadArgument;
  if (!m_oMap.HasMaps()) return kGxOutOfMemory;
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z) || !std::isfinite(tolerance))
    return kGxBadArgument;
  double kernelTolerance = tolerance * ModelToKernelFactor();
  if (type == kGxProblemNearest0 && !IsKindOf(kClassQmgSurface)) kernelTolerance /= std::numbers::sqrt2;
  GxVector3d local = point;
  if (m_pTransformation != nullptr) m_pTransformation->MapPointToLocal(point, &local);
  GxTA<GxQmKernelBox> boxes;
  if (m_oMap.DomainToKernel(extent, boxes, true, nullptr) != kGxSuccess || boxes.GetCount() == 0)
    return kGxBadArgument;
  GxTA<GxVector2d> candidates;
  // The boxes are merged into one hull, which can cover more than the extent where that splits
  // into several boxes. Unless outside points are allowed, candidates from such a gap are caught
  // by the stInside test below.
  GxStatus status = ProjectPointToKernelCandidates(KernelHull(boxes), type, local, kernelTolerance / 2, kernelTolerance,
                                                   allowOutside, mode, candidates, bound);
  if (status != kGxSuccess) return status;

  GxTA<double> distances;
  GxTA<GxVector2d> uvs;
  // Every foot outside the extent stands for the extent's one nearest
  // boundary point, searched once.
  bool boundaryAdded = false;
  for (uint32_t i = 0; i < candidates.GetCount(); ++i) {
    GxVector2d uv = m_oMap.FromKernel(candidates[i], true, nullptr, nullptr);
    double d = 0.0;
    if (!allowOutside && !stInside(extent, uv)) {
      if (boundaryAdded) continue;
      if ((status = ClampToExtentNearest(extent, tolerance / 2, point, uv, &uv, &d)) != kGxSuccess) return status;
      // With a bounded extent the boundary search does not depend on uv, so a second outside foot
      // would repeat the same record. With an infinite bound the substitutes can keep a coordinate
      // of uv, so each such foot is searched on its own.
      boundaryAdded = std::isfinite(extent.UMin()) && std::isfinite(extent.UMax()) && std::isfinite(extent.VMin()) &&
                      std::isfinite(extent.VMax());
    } else {
      GxVector3d p;
      if ((status = EvaluateKernelPoint(candidates[i], tolerance / 2, allowOutside, &p)) != kGxSuccess)
        return status;
      d = (PlacePoint(p) - point).Length();
    }
    distances.Add(d);
    uvs.Add(uv);
  }
  if ((status = GxSortByKey(distances, uvs)) != kGxSuccess) return status;
  uint32_t keep = distances.GetCount();
  if (mode == 0 && keep > 1) keep = 1;
  if (type == kGxProblemNearest) {
    // The distances are sorted, so lowering keep also ends the loop: 1.0, 1.0005 and 1.2 with a
    // tolerance of 0.001 keep two. Without candidates keep is 0 and distances[0] is not read.
    for (uint32_t k = 0; k < keep; ++k)
      if (distances[k] - distances[0] > tolerance) keep = k;
    for (uint32_t k = 0; k < keep; ++k) solutions.Add(PointSolution(distances[k], uvs[k]));
    return kGxSuccess;
  }
  if (type == kGxProblemNearest0) {
    // The limit here is the distance itself, not the gap to the nearest one: 1.0, 1.0005 and 1.2
    // would be dropped together.
    for (uint32_t k = 0; k < keep; ++k)
      if (distances[k] > tolerance) {
        keep = k;
        break;
      }
  }
  // In parameter order: before the first record beyond in u, or level in
  // u and beyond in v.
  for (uint32_t k = 0; k < keep; ++k) {
    const GxVector2d& uv = uvs[k];
    uint32_t at = solutions.GetCount();
    for (uint32_t j = 0; j < solutions.GetCount(); ++j) {
      const double u = solutions[j].a.t1, v = solutions[j].a.t2;
      // With a tolerance of 0.01, a record at (1.005, 2) goes before one at (1.0, 5): the u values
      // count as level, so v decides.
      if (u - uv.x > tolerance || (std::fabs(u - uv.x) <= tolerance && v > uv.y)) {
        at = j;
        break;
      }
    }
    solutions.InsertAt(at, PointSolution(distances[k], uv));
  }
  return kGxSuccess;
}

// In SolvePointDistanceEx kGxProblemNearest0 drops feet farther away than the tolerance, while
// kGxProblemNearest keeps the nearest at whatever distance, so the choice decides whether a
// distant point gets an answer.
uint32_t GxFeetProblemType(const GxSurface& surface) {
  return surface.IsKindOf(kGxClassKernelSurface) || surface.IsKindOf(kGxClassQmAnalyticSurface) ? kGxProblemNearest0
                                                                                                 : kGxProblemNearest;
}

GxStatus GxQmSurface::SolvePointDistance(const GxExtent2d& extent, uint32_t type, const GxVector3d& point,
                                         double tolerance, const double* distanceBound, bool allSolutions,
                                         GxSolutionArray& solutions) const {
  if (type == kGxProblemNearest0 || type == kGxProblemNearest || type == kGxProblemAllFeet) {
    const GxStatus status =
        SolvePointDistanceEx(extent, type, point, tolerance, distanceBound, allSolutions ? 1 : 0, false, solutions);
    // Just kGxNotAvailable leads on to the library's solver; other failures, such as a bad
    // argument, are returned as they are. Problem types the kernel path does not take skip it
    // altogether.
    if (status != kGxNotAvailable) return status;
  }
  return GxSurface::SolvePointDistance(extent, type, point, tolerance, distanceBound, allSolutions, solutions);
}

// Point, start, box and answer are in kernel space. The caller must pass *found as 0 and *st
// preset to the start: when the period filter drops each candidate, neither is written, and the
// value of *found decides the early return further down.
GxStatus GxQmSurface::ProjectPointKernel(const GxVector3d& point, const GxVector2d& start, const GxQmKernelBox& box,
                                         double tolerance1, double tolerance2, bool flag, uint32_t* found,
                                         GxVector2d* st, bool noWrap) const {
  if (found == nullptr || st == nullptr) return kGxBadArgument;
  GxTA<GxVector2d> candidates;
  GxStatus status = ProjectPointToKernelCandidates(box, kGxProblemAllFeet, point, tolerance1, tolerance2, flag, 1,
                                                   candidates, nullptr);
  if (status != kGxSuccess) return status;
  if (candidates.GetCount() == 0) *st = start;
  const Period periods[2] = {stPeriod(m_oMap.GetFirstMap(true)), stPeriod(m_oMap.GetSecondMap(true))};
  const auto coordinate = [](const GxVector2d& v, int k) { return k == 0 ? v.x : v.y; };
  // Candidates across a closed direction from the start are not its foot.
  GxTA<GxVector2d> near;
  for (uint32_t i = 0; i < candidates.GetCount(); ++i) {
    bool keep = true;
    for (int k = 0; k < 2 && keep; ++k) {
      if (!periods[k].periodic) continue;
      const double P = periods[k].P;
      // With P 360 and a start at 10, a candidate at 350 gives 340, above 216, and stays, being 20
      // away across the seam. One at 190 gives 180, between 144 and 216, and is dropped.
      const double delta = stWrap(coordinate(candidates[i], k) - coordinate(start, k), 0.0, P);
      keep = delta < 0.4 * P || delta > 0.6 * P;
    }
    if (keep) near.Add(candidates[i]);
  }
  if (near.GetCount() == 1) {
    *st = near[0];
    *found = 1;
  } else if (near.GetCount() > 1) {
    double best = std::numeric_limits<double>::max(), bestPlain = std::numeric_limits<double>::max();
    const double seamTolerance = tolerance1 * 180.0 / std::numbers::pi;
    for (uint32_t i = 0; i < near.GetCount(); ++i) {
      GxVector2d c = near[i];
      double e[2];
      for (int k = 0; k < 2; ++k) {
        double& ck = k == 0 ? c.x : c.y;
        const double direct = std::fabs(ck - coordinate(start, k));
        e[k] = direct;
        if (!periods[k].periodic) continue;
        const double P = periods[k].P, B = periods[k].B;
        const double around = std::fabs(P - direct);
        // With P 360, B 0 and a start at 0.5, a candidate at 360.5 lies beyond the period, so it
        // is wrapped to 0.5 and gets distance 0. With noWrap the coordinate is kept and just its
        // distance is taken around.
        if (std::fabs(direct - P) < seamTolerance) {
          // On the seam: the candidate is the start's point seen from the
          // other end of the period.
          if (noWrap) {
            e[k] = std::min(direct, around);
          } else if (direct > 0.9 * P && (ck < B || ck > B + P)) {
            ck = stWrap(ck, B, P);
            e[k] = 0.0;
          }
          continue;
        }
        bool aroundAllowed = true;
        if (!noWrap) {
          // The way around counts where the wrapped values lie within half a period: with P 360
          // and B 0, start 370 and candidate 20 wrap to 10 and 20, so 10 replaces 350. Start 10
          // and candidate 350 would have to cross the seam and keep 340. The period's two ends are
          // the same point and are let through.
          const double a = stWrap(ck, B, P), b = stWrap(coordinate(start, k), B, P);
          const bool ends = (a == B && b == B + P) || (a == B + P && b == B);
          aroundAllowed = ends || !(std::fabs(a - b) > P - std::fabs(a - b));
        }
        if (aroundAllowed) e[k] = std::min(direct, around);
      }
      const double squared = e[0] * e[0] + e[1] * e[1];
      const double plain = std::hypot(c.x - start.x, c.y - start.y);
      // A clear improvement wins outright. When the gain is below about 1e-12, the candidate must
      // also be no farther from the start in plain coordinates, so rounding does not pick between
      // images of one point. The first candidate passes because best starts at the largest double.
      if (squared < best && (best - squared >= (std::fabs(squared) + 1.0) * 1e-12 || plain <= bestPlain)) {
        best = squared;
        bestPlain = plain;
        *st = c;
      }
    }
    *found = 1;
  }
  if (*found == 0) return kGxSuccess;
  if (noWrap) return kGxSuccess;
  bool far = false;
  // With P 360, a start at 10 and an answer at 350 differ by 340, more than 180, so the answer is
  // discarded although it is near across the seam.
  for (int k = 0; k < 2; ++k)
    if (periods[k].periodic && std::fabs(coordinate(*st, k) - coordinate(start, k)) > periods[k].P / 2) far = true;
  if (!far) return kGxSuccess;
  // Half a period away: the library's own solve from the start decides.
  *found = 0;
  *st = start;
  // The library's solve works on placed points and library parameters, so point and start are
  // converted first and its foot is mapped back. If it finds none, *st remains the start and
  // *found remains 0.
  const GxVector3d placed = PlacePoint(point);
  const GxVector2d uv0 = m_oMap.FromKernel(start, true, nullptr, nullptr);
  double u = 0.0, v = 0.0;
  GxVector3d foot;
  status = ProjectPointNewton(*this, placed, uv0.x, uv0.y, tolerance1, found, &u, &v, &foot, flag, false, false,
                              false);
  if (status != kGxSuccess) return status;
  if (*found != 0) *st = m_oMap.ToKernel({u, v}, true);
  return kGxSuccess;
}

// Success with *count 0 means that there is no foot, or for kGxProblemNearest0 none within the
// tolerance; record is written just when *count becomes 1. Callers must therefore check the count
// as well as the status.
GxStatus GxQmSurface::ProjectPointWithTolerance(const GxExtent2d& extent, uint32_t type, const GxVector3d& point,
                                                const GxVector2d& start, double tolerance, bool allowOutside,
                                                uint32_t* count, GxSolution* record, bool noHint) const {
  if (count == nullptr || record == nullptr) return kGxBadArgument;
  *count = 0;
  if (!m_oMap.HasMaps()) return kGxOutOfMemory;
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z) || !std::isfinite(start.x) ||
      !std::isfinite(start.y))
    return kGxBadArgument;
  GxStatus status = kGxSuccess;
  if (UseLibraryLocalSolver(extent, type, point)) {
    uint32_t found = 0;
    double u = 0.0, v = 0.0;
    GxVector3d foot;
    if ((status = ProjectPointNewton(*this, point, start.x, start.y, tolerance, &found, &u, &v, &foot, allowOutside,
                                     false, false, false)) != kGxSuccess)
      return status;
    if (found == 0) return kGxSuccess;
    const double d = (foot - point).Length();
    if (type != kGxProblemNearest0 || d <= tolerance) {
      *count = 1;
      *record = PointSolution(d, {u, v});
    }
    return kGxSuccess;
  }
  GxVector3d local = point;
  if (m_pTransformation != nullptr) m_pTransformation->MapPointToLocal(point, &local);
  const GxVector2d start0 = m_oMap.ToKernel(start, true);
  double kernelTolerance = tolerance * ModelToKernelFactor();
  if (type == kGxProblemNearest0) kernelTolerance /= std::numbers::sqrt2;
  GxTA<GxQmKernelBox> boxes;
  if ((status = m_oMap.DomainToKernel(extent, boxes, true, nullptr)) != kGxSuccess) return status;
  double best = 1e20;
  bool any = false;
  GxVector2d kept = start0;
  // Each box is projected on separately and the smallest model distance wins, a tie keeping the
  // earlier box. found and c are set afresh per box, as ProjectPointKernel expects.
  for (uint32_t i = 0; i < boxes.GetCount(); ++i) {
    uint32_t found = 0;
    GxVector2d c = start0;
    if ((status = ProjectPointKernel(local, start0, boxes[i], kernelTolerance / 2, kernelTolerance, allowOutside,
                                     &found, &c, noHint)) != kGxSuccess)
      return status;
    if (found == 0) continue;
    GxVector3d p;
    if ((status = EvaluateKernelPoint(c, kernelTolerance / 2, allowOutside, &p)) != kGxSuccess) return status;
    const double d = (PlacePoint(p) - point).Length();
    if (d < best) {
      best = d;
      kept = c;
      any = true;
    }
  }
  if (!any) return kGxSuccess;
  GxVector2d work;
  const GxVector2d* seamTolerance = GetKernelUVTolerance(tolerance, &work, start);
  GxVector2d pair = seamTolerance != nullptr ? *seamTolerance : GxVector2d{};
  GxVector2d uv = m_oMap.FromKernel(kept, true, noHint ? nullptr : &start, seamTolerance != nullptr ? &pair : nullptr);
  if (!allowOutside) {
    // The clamp works on the surface's natural domain; extent has had its effect through the
    // kernel boxes.
    const GxExtent2d d = GetNaturalUVDomain();
    if (!stInside(d, uv) && (status = ClampToExtentNearest(d, tolerance, point, uv, &uv, nullptr)) != kGxSuccess)
      return status;
  }
  if (type == kGxProblemNearest0 && best > tolerance) return kGxSuccess;
  *record = PointSolution(best, uv);
  *count = 1;
  return kGxSuccess;
}

GxStatus GxQmSurface::ProjectPoint(const GxExtent2d& extent, uint32_t type, const GxVector3d& point,
                                   const GxVector2d& start, uint32_t* count, GxSolution* record) const {
  return ProjectPointWithTolerance(extent, type, point, start, kGxQmEvaluationTolerance, false, count, record,
                                   false);
}

GxStatus GxQmSurface::ProjectPointLocally(const GxExtent2d& extent, const GxVector3d& point, double u0, double v0,
                                          bool* found, GxPointSolveResult* result) const {
  if (found == nullptr || result == nullptr) return kGxBadArgument;
  *found = false;
  uint32_t count = 0;
  GxSolution record{};
  GxStatus status = ProjectPoint(extent, kGxProblemNearest, point, {u0, v0}, &count, &record);
  // Where the kernel has no answer, or finds no foot from the start (near
  // a pole, say), the library's own descent from the start.
  if (status == kGxNotAvailable || (status == kGxSuccess && count == 0))
    return GxSurface::ProjectPointLocally(extent, point, u0, v0, found, result);
  if (status != kGxSuccess) return status;
  *result = GxPointSolveResult{};
  result->u = record.a.t1;
  result->v = record.a.t2;
  result->distance = record.a.value;
  // The point is evaluated at the reported parameters, so the two agree. *found is set last: if
  // this evaluation fails, result is partly filled but *found is still false.
  if ((status = EvaluatePoint(result->u, result->v, &result->point)) != kGxSuccess) return status;
  // A missing normal does not spoil the projection; a zero vector marks it, so users of the result
  // must test for that before dividing by its length.
  if (ComputeUnitNormal(result->u, result->v, 0, 0, &result->normal) != kGxSuccess) result->normal = {0, 0, 0};
  *found = true;
  return kGxSuccess;
}
