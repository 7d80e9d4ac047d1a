// The grid searches for the farthest points, every extremum and the
// points at a distance, for surfaces whose solves have no evaluation
// cache.
#include "geomlib/surfaces/GxSurfaceGrid.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "geomlib/solvers/GxLevelCrossings.h"

namespace {

// The grid's extrema refined at most, of each kind.
constexpr std::size_t kMaxExtremumStarts = 64;

}  // namespace

// The squared distance at each grid point is compared with its neighbours; the points that none of
// them beats become starts, and each start is refined by a local solve of the surface. Both
// outputs are emptied before the arguments are checked, and minima come before maxima in them. A
// failing solve returns its status at once, with the extrema found so far still in the lists.
GxStatus GxSurfaceGrid::FindExtrema(const GxVector3d& point, double tolerance, bool minima, bool maxima,
                                    std::vector<GxPointSolveResult>* extrema, std::vector<bool>* maximum) const {
  extrema->clear();
  maximum->clear();
  if (m_pSurface == nullptr || !std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
    return kGxBadArgument;
  const uint32_t nu = m_uiU, nv = m_uiV;
  // Squared lengths order the points as lengths do, so no roots are taken.
  std::vector<double> f(m_aPoints.size());
  for (std::size_t k = 0; k < f.size(); ++k) f[k] = (m_aPoints[k] - point).SquaredLength();
  // The grid points no neighbour of which is nearer (lows) or farther
  // (highs).
  std::vector<std::pair<double, std::size_t>> lows, highs;
  for (uint32_t i = 0; i < nu; ++i)
    for (uint32_t j = 0; j < nv; ++j) {
      const std::size_t at = std::size_t{i} * nv + j;
      bool low = true, high = true;
      for (int a = -1; a <= 1; ++a)
        for (int b = -1; b <= 1; ++b) {
          const int64_t ii = int64_t{i} + a, jj = int64_t{j} + b;
          // Border points are judged by the neighbours they have: three at a corner, five on a
          // side. The signed 64-bit indices make i - 1 at i = 0 negative instead of wrapping
          // round.
          if ((a == 0 && b == 0) || ii < 0 || jj < 0 || ii >= nu || jj >= nv) continue;
          const double g = f[static_cast<std::size_t>(ii) * nv + static_cast<std::size_t>(jj)];
          // Equal neighbours do not rule a point out, so on a flat stretch of the distance each
          // point may be a low and a high at once; the limit on starts and the comparison of finds
          // below deal with the surplus.
          low = low && g >= f[at];
          high = high && g <= f[at];
        }
      if (minima && low) lows.emplace_back(f[at], at);
      // Negated, so that the ascending sort puts the farthest first.
      if (maxima && high) highs.emplace_back(-f[at], at);
    }
  std::sort(lows.begin(), lows.end());
  std::sort(highs.begin(), highs.end());
  // The cut comes after the sort, so the best starts survive it.
  if (lows.size() > kMaxExtremumStarts) lows.resize(kMaxExtremumStarts);
  if (highs.size() > kMaxExtremumStarts) highs.resize(kMaxExtremumStarts);
  for (const bool farthest : {false, true})
    for (const auto& start : farthest ? highs : lows) {
      // Undoes at = i * nv + j: with nv = 5, index 13 is row 2, column 3.
      const uint32_t i = static_cast<uint32_t>(start.second / nv), j = static_cast<uint32_t>(start.second % nv);
      const double u = m_oExtent.UMin() + i * m_dStepU, v = m_oExtent.VMin() + j * m_dStepV;
      bool found = false;
      GxPointSolveResult r;
      const GxStatus status = farthest ? m_pSurface->FindFarthestPointLocally(m_oExtent, point, u, v, &found, &r)
                                       : m_pSurface->ProjectPointLocally(m_oExtent, point, u, v, &found, &r);
      if (status != kGxSuccess) return status;
      if (!found) continue;
      bool known = false;
      // A find is compared with those of its own kind, so a minimum and a maximum at one place
      // both stay.
      for (std::size_t k = 0; k < extrema->size() && !known; ++k)
        known = (*maximum)[k] == farthest && ((*extrema)[k].point - r.point).SquaredLength() <= tolerance * tolerance;
      if (known) continue;
      extrema->push_back(r);
      maximum->push_back(farthest);
    }
  return kGxSuccess;
}

// Looks for sign changes of the distance less the wanted one along the rows and the columns. Two
// neighbours on the same side start no refinement. Finds are not compared with each other, so a
// place met by a row and by a column can appear twice.
GxStatus GxSurfaceGrid::FindAtDistance(const GxVector3d& point, double distance, double tolerance,
                                       std::vector<GxPointSolveResult>* found) const {
  found->clear();
  if (m_pSurface == nullptr || !std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z) ||
      !(distance >= 0.0) || !std::isfinite(distance))
    return kGxBadArgument;
  const uint32_t nu = m_uiU, nv = m_uiV;
  // Negative for grid points inside the sphere of that radius about the point, positive outside.
  const auto gap = [&](std::size_t k) { return (m_aPoints[k] - point).Length() - distance; };
  GxStatus status = kGxSuccess;
  // Rows (u fixed, v along), then columns (v fixed, u along).
  for (uint32_t pass = 0; pass < 2; ++pass) {
    const uint32_t lines = pass == 0 ? nu : nv, along = pass == 0 ? nv : nu;
    for (uint32_t line = 0; line < lines; ++line) {
      // Index of the k-th point on the line. With nv = 5, row 2 at k = 3 and column 3 at k = 2
      // both give 13.
      const auto index = [&](uint32_t k) {
        return pass == 0 ? std::size_t{line} * nv + k : std::size_t{k} * nv + line;
      };
      // Here s counts grid steps and may be fractional: 2.5 lies midway between points 2 and 3.
      // The minimum stops rounding from carrying the last point past the extent.
      const auto uv = [&](double s, double* u, double* v) {
        if (pass == 0) {
          *u = m_oExtent.UMin() + line * m_dStepU, *v = std::min(m_oExtent.VMin() + s * m_dStepV, m_oExtent.VMax());
        } else {
          *u = std::min(m_oExtent.UMin() + s * m_dStepU, m_oExtent.UMax()), *v = m_oExtent.VMin() + line * m_dStepV;
        }
      };
      auto at = [&](double s, double* g) {
        double u = 0.0, v = 0.0;
        uv(s, &u, &v);
        GxVector3d p;
        const GxStatus st = m_pSurface->EvaluatePoint(u, v, &p);
        *g = (p - point).Length() - distance;
        return st;
      };
      // Adding g back to the distance gives the real distance of the find. A find whose evaluation
      // fails is dropped without ending the search.
      auto keep = [&](double s, double g) {
        GxPointSolveResult r;
        uv(s, &r.u, &r.v);
        r.distance = distance + g;
        if (m_pSurface->EvaluatePoint(r.u, r.v, &r.point) == kGxSuccess) found->push_back(r);
      };
      for (uint32_t k = 0; k + 1 < along; ++k) {
        const double g0 = gap(index(k)), g1 = gap(index(k + 1));
        // Zero counts as the outer side, so a grid point exactly at the distance is taken once:
        // gaps -1, 0, 1 change sign in the first interval and not in the second.
        if ((g0 < 0.0) == (g1 < 0.0)) continue;
        if ((status = GxRefineLevelCrossing(at, double(k), g0, double(k + 1), g1, tolerance, keep)) != kGxSuccess)
          return status;
      }
    }
  }
  return kGxSuccess;
}
