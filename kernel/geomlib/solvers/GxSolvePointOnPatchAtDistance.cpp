// The points of one patch at a given distance from a point: the crossings
// and tangential touches of the patch's sides by the curve of such points,
// and a point of a curve closed inside the patch.
#include <algorithm>
#include <cmath>

#include "geomlib/cache/GxSurfaceCache.h"
#include "geomlib/nurbs/GwRecords.h"
#include "geomlib/solvers/GxLevelCrossings.h"
#include "geomlib/solvers/GxSolvePointOnPatch.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

constexpr uint32_t kMinSideSamples = 16;
constexpr uint32_t kMaxSideSamples = 64;

struct Gap {
  const GxSurface& surface;
  const GxVector3d& point;
  double distance;

  // The distance at (u, v) less the wanted one.
  GxStatus At(double u, double v, double* gap, double* actual) const {
    GxVector3d p;
    const GxStatus status = surface.EvaluatePoint(u, v, &p);
    if (status != kGxSuccess) return status;
    *actual = (p - point).Length();
    *gap = *actual - distance;
    return std::isfinite(*gap) ? kGxSuccess : kGxBadArgument;
  }
};

struct Segment {
  double u0, v0, u1, v1;
  double U(double s) const { return u0 + s * (u1 - u0); }
  double V(double s) const { return v0 + s * (v1 - v0); }
};

// The places on the segment at the distance: its changes of sign, and
// its tangential touches where record is set (a side the patch does not
// own is searched for a change of sign alone). Whether the gap changed
// sign anywhere on it.
GxStatus SearchSegment(const Gap& gap, const Segment& line, uint32_t samples, double tolerance, bool record,
                       GxSolutionArray& out, bool* crossed) {
  auto at = [&](double s, double* g) {
    double actual = 0.0;
    return gap.At(line.U(s), line.V(s), g, &actual);
  };
  auto found = [&](double s, double g) { out.Add(GxPatchPointSolution(gap.distance + g, line.U(s), line.V(s))); };
  return GxFindLevelCrossings(at, 0.0, 1.0, samples, tolerance, record ? kGxLevelTouches : kGxLevelSign, found,
                              crossed);
}

}  // namespace

GxStatus GxSolvePointOnPatchAtDistance(const GxSurface& surface, const GxPreparedPatch& patch, const GxVector3d& point,
                                       double distance, double tolerance, GxSolutionArray& out) {
  const GxExtent2d& E = patch.extent;
  const Gap gap{surface, point, distance};
  uint32_t samples = kMinSideSamples;
  if (patch.record != nullptr && patch.record->m_pBezier != nullptr && patch.record->m_pBezier->net != nullptr) {
    const GwPointMatrix* net = patch.record->m_pBezier->net;
    samples = std::clamp(4 * (std::max(net->lastRow, net->lastColumn) + 1), kMinSideSamples, kMaxSideSamples);
  }
  // Sides: u min, u max, v min, v max. A lower side is this patch's; an
  // upper one belongs to the neighbour beyond it unless it is the
  // domain's border.
  const Segment sides[4] = {{E.UMin(), E.VMin(), E.UMin(), E.VMax()},
                            {E.UMax(), E.VMin(), E.UMax(), E.VMax()},
                            {E.UMin(), E.VMin(), E.UMax(), E.VMin()},
                            {E.UMin(), E.VMax(), E.UMax(), E.VMax()}};
  bool crossed = false;
  GxStatus status = kGxSuccess;
  for (uint32_t k = 0; k < 4; ++k) {
    const bool owned = k % 2 == 0 || patch.sides[k] == kGxSideOnBorder;
    if ((status = SearchSegment(gap, sides[k], samples, tolerance, owned, out, &crossed)) != kGxSuccess) return status;
  }
  if (crossed) return kGxSuccess;
  // No side is crossed: a curve at the distance, if any, is closed inside
  // the patch, round a point nearer (or farther) than the distance. Each
  // distinct minimum (maximum) of the patch that the descents (climbs)
  // from its net start, its centre and its corners reach inside such a
  // curve leads to a point of it, on the way to a corner.
  double corner = 0.0, actual = 0.0;
  if ((status = gap.At(E.UMin(), E.VMin(), &corner, &actual)) != kGxSuccess) return status;
  const bool descend = corner > 0.0;
  double starts[6][2] = {{0.5 * (E.UMin() + E.UMax()), 0.5 * (E.VMin() + E.VMax())},
                         {E.UMin(), E.VMin()},
                         {E.UMax(), E.VMin()},
                         {E.UMin(), E.VMax()},
                         {E.UMax(), E.VMax()},
                         {0.5 * (E.UMin() + E.UMax()), 0.5 * (E.VMin() + E.VMax())}};
  if (descend && !GxFindPatchNetStartPoint(surface, patch, point, &starts[5][0], &starts[5][1]) &&
      (status = GxFindPatchStartPoint(surface, E, point, &starts[5][0], &starts[5][1])) != kGxSuccess)
    return status;
  const double eu = (E.UMax() - E.UMin()) * 1e-6, ev = (E.VMax() - E.VMin()) * 1e-6;
  double inside[6][2];
  uint32_t count = 0;
  for (const auto& start : starts) {
    bool found = false;
    GxPointSolveResult r;
    status = descend ? surface.ProjectPointLocally(E, point, start[0], start[1], &found, &r)
                     : surface.FindFarthestPointLocally(E, point, start[0], start[1], &found, &r);
    if (status != kGxSuccess) return status;
    if (!found || descend == (r.distance - distance > 0.0)) continue;
    bool known = false;
    for (uint32_t k = 0; k < count && !known; ++k)
      known = std::fabs(inside[k][0] - r.u) <= eu && std::fabs(inside[k][1] - r.v) <= ev;
    if (known) continue;
    inside[count][0] = r.u, inside[count][1] = r.v;
    ++count;
    const Segment toCorner{r.u, r.v, E.UMin(), E.VMin()};
    auto at = [&](double s, double* g) { return gap.At(toCorner.U(s), toCorner.V(s), g, &actual); };
    auto keep = [&](double s, double g) {
      out.Add(GxPatchPointSolution(distance + g, toCorner.U(s), toCorner.V(s)));
    };
    if ((status = GxRefineLevelCrossing(at, 0.0, r.distance - distance, 1.0, corner, tolerance, keep)) != kGxSuccess)
      return status;
  }
  return kGxSuccess;
}
