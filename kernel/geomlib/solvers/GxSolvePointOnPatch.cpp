/*
 * Finds a local minimum of the distance from a point to one surface patch and decides whether that
 * patch may claim it. GxSolvePointOnPatch takes a start from the control net, or from the tangent
 * plane at the centre when the net gives none, descends within the extent and hands the result to
 * Counts, which accepts it, drops it or moves it. The functions share no state. Evaluate fills
 * d[0] with the surface point, d[1] with the partial along v and d[2] with the partial along u.
 */
#include "geomlib/solvers/GxSolvePointOnPatch.h"

#include <algorithm>
#include <cmath>

#include "geomlib/cache/GxSurfaceCache.h"
#include "geomlib/nurbs/GwPoints.h"
#include "geomlib/nurbs/GwRecords.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

double MaxAbs(const GxVector3d& p) { return std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}); }

// Whether the distance grows beyond side k of the patch, a crease: the
// partial across it taken from the far side.
bool RisesBeyondCrease(const GxSurface& surface, double u, double v, const GxVector3d& point, uint32_t k) {
  const bool upper = k % 2 == 1;
  const uint32_t sideU = k < 2 ? (upper ? 1 : 0) : 1, sideV = k < 2 ? 1 : (upper ? 1 : 0);
  GxVector3d d[4];
  // A failed evaluation counts as not rising, so Counts treats the crease as a side the descent
  // may cross.
  if (surface.Evaluate(u, v, 1, 1, sideU, sideV, 1, d) != kGxSuccess) return false;
  // Half the derivative of the squared distance across the side. Leaving through an upper side
  // raises the parameter and through a lower side lowers it, hence the opposite signs: with the
  // point at the origin, d[0] = (2, 0, 0) and a partial of (1, 0, 0) the slope is 2, so the
  // distance grows beyond an upper side and falls beyond a lower one.
  const double slope = Dot(d[0] - point, k < 2 ? d[2] : d[1]);
  return upper ? slope >= 0.0 : slope <= 0.0;
}

bool InsideExtent(const GxExtent2d& e, double u, double v) {
  // The slack scales with the bounds so that rounding does not reject a foot on the edge; for 0 to
  // 1 it is 2e-9.
  const double eu = (std::fabs(e.UMin()) + std::fabs(e.UMax()) + 1.0) * 1e-9;
  const double ev = (std::fabs(e.VMin()) + std::fabs(e.VMax()) + 1.0) * 1e-9;
  return u >= e.UMin() - eu && u <= e.UMax() + eu && v >= e.VMin() - ev && v <= e.VMax() + ev;
}

// Whether a minimum found at r counts for the patch. Inside the patch the
// descent settled on a foot. A minimum on a side the neighbouring patch
// covers is taken on over the whole domain, and counts where it stays in
// this patch (r then holds the refined point); a side on the domain's
// border holds it, and so does a crease beyond which the distance grows.
GxStatus Counts(const GxSurface& surface, const GxPreparedPatch& patch, const GxVector3d& point, bool interior,
                GxPointSolveResult* r, bool* counts) {
  *counts = false;
  // A corner lies on two sides, so held and inner can both be set; an unsearched side sets onSide
  // alone.
  bool onSide = false, held = false, inner = false;
  for (uint32_t k = 0; k < 4; ++k) {
    if (!GxIsOnPatchSide(patch.extent, k, r->u, r->v)) continue;
    onSide = true;
    // Judged below, once the solve is taken on where it may go on.
    if (patch.Unsearched(k)) continue;
    const bool holds = patch.sides[k] == kGxSideOnBorder ||
                       (patch.sides[k] == kGxSideOnCrease && RisesBeyondCrease(surface, r->u, r->v, point, k));
    held = held || holds;
    inner = inner || !holds;
  }
  if (!onSide) {
    *counts = interior;
    return kGxSuccess;
  }
  if (!interior && !held) return kGxSuccess;
  if (inner) {
    // A descent held by an inner side with a clear pull across it goes on
    // in the neighbouring patch; only a near foot is taken on.
    GxVector3d d[4];
    GxStatus status = surface.Evaluate(r->u, r->v, 1, 1, 1, 1, 1, d);
    if (status != kGxSuccess) return status;
    const GxVector3d w = point - d[0];
    // Limit for the offset's length along the tangent across a side: an offset of 3 and a largest
    // coordinate of 6 give 1e-5.
    const double pull = (w.Length() + MaxAbs(point) + 1.0) * 1e-6;
    for (uint32_t k = 0; k < 4; ++k) {
      if (!GxIsOnPatchSide(patch.extent, k, r->u, r->v) || patch.sides[k] == kGxSideOnBorder) continue;
      const GxVector3d& tangent = k < 2 ? d[2] : d[1];
      const double length = tangent.Length();
      // The length is tested first so that a vanishing tangent is never divided by.
      if (length > 1e-12 && std::fabs(Dot(w, tangent)) / length > pull &&
          (patch.sides[k] != kGxSideOnCrease || !RisesBeyondCrease(surface, r->u, r->v, point, k)))
        return kGxSuccess;
    }
    bool found = false;
    GxPointSolveResult on;
    if ((status = surface.ProjectPointLocally(patch.domain, point, r->u, r->v, &found, &on)) != kGxSuccess)
      return status;
    if (!found || !InsideExtent(patch.extent, on.u, on.v)) return kGxSuccess;
    // If the wider descent ends farther away, r keeps its old point, so this step cannot raise the
    // distance.
    if (on.distance <= r->distance) *r = on;
  }
  // Tested last because r may have moved, and the test must see the point that will be reported.
  if (GxIsHeldByUnsearchedSide(surface, patch, r->u, r->v, point)) return kGxSuccess;
  *counts = true;
  return kGxSuccess;
}

}  // namespace

bool GxIsHeldByUnsearchedSide(const GxSurface& surface, const GxPreparedPatch& patch, double u, double v,
                              const GxVector3d& point) {
  return GxIsOnUnsearchedSide(patch, u, v) && !GxIsPerpendicularFoot(surface, u, v, point);
}

bool GxIsPerpendicularFoot(const GxSurface& surface, double u, double v, const GxVector3d& point) {
  GxVector3d d[4];
  if (surface.Evaluate(u, v, 1, 1, 1, 1, 1, d) != kGxSuccess) return false;
  GxVector3d n = Cross(d[2], d[1]);
  // Parallel or vanishing partials, as at a pole, leave no normal to test against; answering true
  // keeps GxIsHeldByUnsearchedSide from rejecting a solve there.
  if (n.SquaredLength() < 1e-24) return true;
  if (n.Normalize() != kGxSuccess) return true;
  const GxVector3d w = point - d[0];
  const GxVector3d along = w - Dot(w, n) * n;
  return along.Length() <= (MaxAbs(point) + 1.0) * 1e-9;
}

GxStatus GxFindPatchStartPoint(const GxSurface& surface, const GxExtent2d& extent, const GxVector3d& point, double* u,
                               double* v) {
  const double cu = 0.5 * (extent.UMin() + extent.UMax()), cv = 0.5 * (extent.VMin() + extent.VMax());
  double uv[1][2] = {{cu, cv}};
  const GxStatus status = surface.EstimateUVOfPoints(cu, cv, 1, 1, 1, &point, uv);
  // std::clamp passes NaN through, so a non-finite estimate must be replaced before the clamps. A
  // failed estimate is no error: the centre serves as the start.
  if (status != kGxSuccess || !std::isfinite(uv[0][0]) || !std::isfinite(uv[0][1])) {
    uv[0][0] = cu;
    uv[0][1] = cv;
  }
  *u = std::clamp(uv[0][0], extent.UMin(), extent.UMax());
  *v = std::clamp(uv[0][1], extent.VMin(), extent.VMax());
  return kGxSuccess;
}

void GxPatchControlPointParameter(const GxSrfPatch& patch, uint32_t i, uint32_t j, double* u, double* v) {
  const GxExtent2d box = patch.GetBox();
  const uint32_t nu = patch.m_pBezier->net->lastRow, nv = patch.m_pBezier->net->lastColumn;
  // For n = 3 the fractions are 0.01, 1/3, 2/3 and 0.99, so a box from 2 to 5 gives 2.03, 3, 4 and
  // 4.97. Testing k == 0 first also avoids dividing by a zero n.
  const auto fraction = [](uint32_t k, uint32_t n) { return k == 0 ? 0.01 : k >= n ? 0.99 : double(k) / n; };
  *u = std::clamp(box.UMin() + (box.UMax() - box.UMin()) * fraction(i, nu), box.UMin(), box.UMax());
  *v = std::clamp(box.VMin() + (box.VMax() - box.VMin()) * fraction(j, nv), box.VMin(), box.VMax());
}

bool GxFindPatchNetControlPoint(const GxPreparedPatch& patch, const GxVector3d& point, bool farthest, uint32_t* i,
                                uint32_t* j) {
  const GwSurface* net = patch.record != nullptr ? patch.record->m_pBezier : nullptr;
  if (net == nullptr || net->net == nullptr || net->net->rows == nullptr) return false;
  // Comparisons with NaN are false, so such control points are passed over; if none wins, best
  // keeps its starting value and the final test returns false.
  double best = farthest ? -1.0 : HUGE_VAL;
  for (uint32_t r = 0; r <= net->net->lastRow; ++r)
    for (uint32_t c = 0; c <= net->net->lastColumn; ++c) {
      const double d = (GwNetPointPosition(net->net->rows[r][c]) - point).SquaredLength();
      if (farthest ? d > best : d < best) best = d, *i = r, *j = c;
    }
  return std::isfinite(best) && best >= 0.0;
}

bool GxIsExtremeControlPoint(const GxPreparedPatch& patch, const GxVector3d& point, uint32_t i, uint32_t j) {
  const GwSurface* net = patch.record != nullptr ? patch.record->m_pBezier : nullptr;
  if (net == nullptr || net->net == nullptr || net->net->rows == nullptr || i > net->net->lastRow ||
      j > net->net->lastColumn)
    return false;
  const GxVector3d d = GwNetPointPosition(net->net->rows[i][j]) - point;
  const double squared = d.SquaredLength();
  if (!(squared >= 1e-24) || !std::isfinite(squared)) return false;
  uint32_t near = 0;
  for (uint32_t r = 0; r <= net->net->lastRow; ++r)
    for (uint32_t c = 0; c <= net->net->lastColumn; ++c) {
      const double t = Dot(GwNetPointPosition(net->net->rows[r][c]) - point, d) / squared;
      // With the point at the origin and (i, j) at (0, 0, 2), a control point at (1, 0, 3) gives t
      // = 1.5 and passes, while one at (0, 0, 1) gives 0.5 and fails. The negated form also
      // rejects NaN.
      if (!(t >= 0.999999)) return false;
      if (std::fabs(t - 1.0) < 0.01) ++near;
    }
  // Control point (i, j) counts itself with t = 1, so one is expected. A flat net square to the
  // line of sight has t = 1 throughout and is refused, since its nearest point may lie inside.
  return near < 2;
}

bool GxFindPatchNetStartPoint(const GxSurface& surface, const GxPreparedPatch& patch, const GxVector3d& point,
                              double* u, double* v) {
  uint32_t bi = 0, bj = 0;
  if (!GxFindPatchNetControlPoint(patch, point, false, &bi, &bj)) return false;
  const GxExtent2d& E = patch.extent;
  double su = 0.0, sv = 0.0;
  GxPatchControlPointParameter(*patch.record, bi, bj, &su, &sv);
  su = std::clamp(su, E.UMin(), E.UMax());
  sv = std::clamp(sv, E.VMin(), E.VMax());
  // The start or the centre, whichever surface point is nearer.
  const double cu = 0.5 * (E.UMin() + E.UMax()), cv = 0.5 * (E.VMin() + E.VMax());
  GxVector3d at, centre;
  if (surface.EvaluatePoint(su, sv, &at) != kGxSuccess) return false;
  // If the centre cannot be evaluated, the start from the net stands.
  if (surface.EvaluatePoint(cu, cv, &centre) == kGxSuccess &&
      (centre - point).SquaredLength() < (at - point).SquaredLength())
    su = cu, sv = cv;
  double uv[1][2] = {{su, sv}};
  if (surface.EstimateUVOfPoints(su, sv, 1, 1, 1, &point, uv) != kGxSuccess || !std::isfinite(uv[0][0]) ||
      !std::isfinite(uv[0][1]))
    uv[0][0] = su, uv[0][1] = sv;
  *u = std::clamp(uv[0][0], E.UMin(), E.UMax());
  *v = std::clamp(uv[0][1], E.VMin(), E.VMax());
  return true;
}

GxStatus GxSolvePointOnPatch(const GxSurface& surface, const GxPreparedPatch& patch, const GxVector3d& point,
                             double tolerance, uint32_t type, bool interior, GxSolutionArray& out, double useless) {
  bool anySide = false;
  for (uint32_t k = 0; k < 4; ++k) anySide = anySide || patch.Searched(k);
  if (!interior && !anySide) return kGxSuccess;
  const GxExtent2d& E = patch.extent;
  double starts[2][2];
  GxStatus status = kGxSuccess;
  if (!GxFindPatchNetStartPoint(surface, patch, point, &starts[0][0], &starts[0][1]) &&
      (status = GxFindPatchStartPoint(surface, E, point, &starts[0][0], &starts[0][1])) != kGxSuccess)
    return status;
  starts[1][0] = 0.5 * (E.UMin() + E.UMax());
  starts[1][1] = 0.5 * (E.VMin() + E.VMax());
  for (uint32_t i = 0; i < 2; ++i) {
    // Equal starts would only repeat the descent that has just given nothing.
    if (i == 1 && starts[1][0] == starts[0][0] && starts[1][1] == starts[0][1]) break;
    bool found = false;
    GxPointSolveResult r;
    if ((status = surface.ProjectPointLocally(E, point, starts[i][0], starts[i][1], &found, &r)) != kGxSuccess)
      return status;
    // The tolerance matters for type 0 alone. Filtering by distance here spares the evaluations
    // and the second descent that Counts may need.
    if (!found || (type == 0 && r.distance > tolerance) || r.distance > useless) continue;
    bool counts = false;
    if ((status = Counts(surface, patch, point, interior, &r, &counts)) != kGxSuccess) return status;
    if (!counts) continue;
    // Counts may have replaced r, so the solution is built after it. The first accepted minimum
    // ends the search, and a call appends at most one.
    out.Add(GxPatchPointSolution(r.distance, r.u, r.v));
    return kGxSuccess;
  }
  return kGxSuccess;
}
