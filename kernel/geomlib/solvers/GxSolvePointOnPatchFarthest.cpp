// The farthest points of one patch from a point: climbs of the distance
// from the patch's farthest control point and from its corners, carried
// on over the domain where a side of the patch does not hold them.
#include <algorithm>
#include <cmath>

#include "geomlib/cache/GxSurfaceCache.h"
#include "geomlib/solvers/GxSolvePointOnPatch.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

double MaxAbs(const GxVector3d& p) { return std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}); }

// The parameters standing for the control point of the patch's net
// farthest from the point; false for a patch without a net.
bool FarthestControlParameter(const GxPreparedPatch& patch, const GxVector3d& point, double* u, double* v) {
  uint32_t i = 0, j = 0;
  if (!GxFindPatchNetControlPoint(patch, point, true, &i, &j)) return false;
  GxPatchControlPointParameter(*patch.record, i, j, u, v);
  return true;
}

// Whether the distance still grows beyond side k at (u, v): the partial
// across the side, taken from the far side (a crease turns there).
bool ClimbsBeyond(const GxSurface& surface, double u, double v, const GxVector3d& point, uint32_t k) {
  const bool upper = k % 2 == 1;
  const uint32_t sideU = k < 2 ? (upper ? 1 : 0) : 1, sideV = k < 2 ? 1 : (upper ? 1 : 0);
  GxVector3d d[4];
  if (surface.Evaluate(u, v, 1, 1, sideU, sideV, 1, d) != kGxSuccess) return false;
  const GxVector3d w = d[0] - point;
  const GxVector3d& across = k < 2 ? d[2] : d[1];
  const double length = across.Length();
  if (!(length > 1e-12)) return false;
  const double slope = Dot(w, across) / length, pull = (w.Length() + MaxAbs(point) + 1.0) * 1e-9;
  return upper ? slope > pull : slope < -pull;
}

// Whether no point a little way off (u, v) in the domain is farther.
GxStatus IsLocalMaximum(const GxSurface& surface, const GxExtent2d& domain, const GxPointSolveResult& r,
                        const GxVector3d& point, bool* maximum) {
  *maximum = false;
  const double h = 1e-6 * (domain.UMax() - domain.UMin()), k = 1e-6 * (domain.VMax() - domain.VMin());
  const double offsets[4][2] = {{h, 0.0}, {-h, 0.0}, {0.0, k}, {0.0, -k}};
  const double slack = (r.distance + MaxAbs(point) + 1.0) * 1e-12;
  for (const auto& o : offsets) {
    GxVector3d p;
    const GxStatus status = surface.EvaluatePoint(std::clamp(r.u + o[0], domain.UMin(), domain.UMax()),
                                                  std::clamp(r.v + o[1], domain.VMin(), domain.VMax()), &p);
    if (status != kGxSuccess) return status;
    if ((p - point).Length() > r.distance + slack) return kGxSuccess;
  }
  *maximum = true;
  return kGxSuccess;
}


// The maximum the climb from (su, sv) leads to, appended unless the same
// maximum is already there.
GxStatus ClimbFrom(const GxSurface& surface, const GxPreparedPatch& patch, const GxVector3d& point, double su,
                   double sv, GxSolutionArray& out, uint32_t first) {
  const GxExtent2d& E = patch.extent;
  bool found = false;
  GxPointSolveResult r;
  GxStatus status = surface.FindFarthestPointLocally(E, point, su, sv, &found, &r);
  if (status != kGxSuccess || !found) return status;
  for (uint32_t k = 0; k < 4; ++k) {
    if (!GxIsOnPatchSide(E, k, r.u, r.v) || patch.sides[k] == kGxSideOnBorder) continue;
    if (!ClimbsBeyond(surface, r.u, r.v, point, k)) continue;
    // The distance grows on past the patch: the climb goes on over the
    // domain, and its end is the maximum this patch leads to.
    if ((status = surface.FindFarthestPointLocally(patch.domain, point, r.u, r.v, &found, &r)) != kGxSuccess)
      return status;
    if (!found) return kGxSuccess;
    break;
  }
  if (GxIsHeldByUnsearchedSide(surface, patch, r.u, r.v, point)) return kGxSuccess;
  bool maximum = false;
  if ((status = IsLocalMaximum(surface, patch.domain, r, point, &maximum)) != kGxSuccess) return status;
  if (!maximum) return kGxSuccess;
  const GxExtent2d& D = patch.domain;
  const double eu = (D.UMax() - D.UMin() + 1.0) * 1e-9, ev = (D.VMax() - D.VMin() + 1.0) * 1e-9;
  for (uint32_t i = first; i < out.GetCount(); ++i)
    if (std::fabs(out[i].a.t1 - r.u) <= eu && std::fabs(out[i].a.t2 - r.v) <= ev) return kGxSuccess;
  out.Add(GxPatchPointSolution(r.distance, r.u, r.v, 1));
  return kGxSuccess;
}

}  // namespace

GxStatus GxSolvePointOnPatchFarthest(const GxSurface& surface, const GxPreparedPatch& patch, const GxVector3d& point,
                                     bool interior, GxSolutionArray& out) {
  bool anySide = false;
  for (uint32_t k = 0; k < 4; ++k) anySide = anySide || patch.Searched(k);
  if (!interior && !anySide) return kGxSuccess;
  const GxExtent2d& E = patch.extent;
  const double cu = 0.5 * (E.UMin() + E.UMax()), cv = 0.5 * (E.VMin() + E.VMax());
  double su = cu, sv = cv;
  GxStatus status = kGxSuccess;
  if (FarthestControlParameter(patch, point, &su, &sv)) {
    su = std::clamp(su, E.UMin(), E.UMax());
    sv = std::clamp(sv, E.VMin(), E.VMax());
    GxVector3d at, centre;
    if ((status = surface.EvaluatePoint(su, sv, &at)) != kGxSuccess) return status;
    if (surface.EvaluatePoint(cu, cv, &centre) == kGxSuccess &&
        (centre - point).SquaredLength() > (at - point).SquaredLength())
      su = cu, sv = cv;
  }
  const uint32_t first = out.GetCount();
  if ((status = ClimbFrom(surface, patch, point, su, sv, out, first)) != kGxSuccess) return status;
  // A patch may hold more than one maximum, as at corners of the domain's
  // border it holds: climbs from its corners too.
  for (const double u : {E.UMin(), E.UMax()})
    for (const double v : {E.VMin(), E.VMax()})
      if ((status = ClimbFrom(surface, patch, point, u, v, out, first)) != kGxSuccess) return status;
  return kGxSuccess;
}
