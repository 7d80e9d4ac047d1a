// The line/surface intersection solver's box test and its work on one
// patch of the surface's cache: the part of the line inside the patch's
// box grown by the line tolerance gives the start and the bounds of the
// Newton steps onto the tangent planes; the line's ends in the box are
// projected on the patch; a second start from the other end of that part
// where the patch's normals can be perpendicular to the line (it may then
// cross the patch twice).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "geomlib/base/GxLineBoxClip.h"
#include "geomlib/base/GxPlaneGeometry.h"
#include "geomlib/cache/GxSurfaceCache.h"
#include "geomlib/solvers/GxSolvePointOnPatch.h"
#include "geomlib/solvers/GxSurfaceGlobalSolvers.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

// The angle between a unit vector and a vector.
double AngleTo(const GxVector3d& unit, GxVector3d d) {
  if (d.Normalize() != kGxSuccess) return 0.0;
  return std::acos(std::clamp(Dot(unit, d), -1.0, 1.0));
}

double MaxAbs(const GxVector3d& p) { return std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}); }

}  // namespace

GxLSIGlobalSolver::GxLSIGlobalSolver(GxSurfaceCache* cache, const GxExtent2d* domain, const GxVector3d& point,
                                     const GxVector3d& direction, const GxExtent1d* interval, uint32_t ray,
                                     double lineTolerance)
    : GxGlobalSolver(cache != nullptr ? cache->GetTree() : nullptr, 2),
      m_pCache(cache),
      m_pDomain(domain),
      m_oPoint(point),
      m_oDirection(direction),
      m_pInterval(interval),
      m_uiRay(ray),
      m_dLineTolerance(lineTolerance) {}

GxLSIGlobalSolver::~GxLSIGlobalSolver() = default;

int GxLSIGlobalSolver::MayContainSolution(const GxNodeList& list) {
  GxVector3d c;
  double r = 0.0;
  list.nodes[0]->m_oBox.GetCenterAndRadius(&c, &r);
  const double R = r + m_dLineTolerance, R2 = R * R;
  const GxVector3d &P = m_oPoint, &D = m_oDirection;
  double t = 0.0;
  const GxStatus status = GxProjectPointOnLine(P, D, c, &t);
  if (status != kGxSuccess) return status;
  if ((P + t * D - c).SquaredLength() > R2) return 0;
  if (m_uiRay != 0 && t < 0.0 && (P - c).SquaredLength() > R2) return 0;
  if (m_pInterval == nullptr) return 1;
  const double t0 = m_pInterval->m_dMin, t1 = m_pInterval->m_dMax;
  if (t0 > t && (P + t0 * D - c).SquaredLength() > R2) return 0;
  if (t > t1 && (P + t1 * D - c).SquaredLength() > R2) return 0;
  return 1;
}

GxStatus GxLSIGlobalSolver::LocalSolve(const GxNodeList& list, int* splitFurther) {
  *splitFurther = 0;
  if (!GxIsSurfaceStepType(m_eProblemType, {0})) return kGxNotAvailable;
  GxTreeNode* node = list.nodes[0];
  GxPreparedPatch patch;
  bool usable = false;
  GxStatus status = GxPrepareCachePatch(m_pCache, node, m_pDomain, &patch, &usable);
  if (status != kGxSuccess || !usable) return status;
  const GxSurface* surface = m_pCache->GetSurface();
  const GxVector3d &P = m_oPoint, &D = m_oDirection;
  const double tol = m_dTolerance;
  // The line's entry into the grown box and its exit.
  GxExtent3d box = node->m_oBox;
  box.m_oMin = box.m_oMin - GxVector3d{m_dLineTolerance, m_dLineTolerance, m_dLineTolerance};
  box.m_oMax = box.m_oMax + GxVector3d{m_dLineTolerance, m_dLineTolerance, m_dLineTolerance};
  double lo = m_pInterval != nullptr ? m_pInterval->m_dMin : -HUGE_VAL;
  double hi = m_pInterval != nullptr ? m_pInterval->m_dMax : HUGE_VAL;
  if (m_uiRay != 0) lo = std::max(lo, 0.0);
  if (!GxClipLineToBox(box, P, D, &lo, &hi)) return kGxSuccess;
  const GxExtent1d inside{lo, hi};
  const GxExtent2d& E = patch.extent;
  const double rayFloor = -(MaxAbs(P) + 1.0) * 1e-12;
  const auto record = [&](double s, double u, double v, double distance) {
    if (m_uiRay != 0 && s < rayFloor) return;
    if (!GxSurfaceCache::IsParamInDomain(node, u, v)) return;
    GxSolution r = GxCurveSurfacePoint(distance, s, u, v);
    r.paramCount = 3;
    r.nodes[0] = node;
    AddSolution(r, kGxOrderByParams);
  };
  // A second start only where the line may cross the patch twice: where a
  // normal of the patch can be perpendicular to it.
  bool twice = true;
  if (const GxDirectionCone* normals = m_pCache->GetPatchNormalCone(node); normals != nullptr && normals->IsBounded()) {
    GxVector3d axis = normals->GetAxis(), d = D;
    if (axis.Normalize() == kGxSuccess && d.Normalize() == kGxSuccess) {
      GxVector3d corners[4];
      const uint32_t n = normals->GetCornerDirections(corners);
      double spread = 0.0;
      for (uint32_t k = 0; k < n && k < 4; ++k) spread = std::max(spread, AngleTo(axis, corners[k]));
      twice = std::fabs(AngleTo(axis, d) - 0.5 * std::numbers::pi) <= spread + 1e-6;
    }
  }
  const double starts[3] = {0.5 * (lo + hi), lo, hi};
  uint32_t solved = 0;
  for (uint32_t i = 0; i < 3 && solved < (twice ? 2u : 1u); ++i) {
    if (i > 0 && solved == 0 && !twice) break;
    double u = 0.0, v = 0.0;
    if ((status = GxFindPatchStartPoint(*surface, E, P + starts[i] * D, &u, &v)) != kGxSuccess) return status;
    bool found = false;
    GxPointSolveResult r;
    if ((status = surface->IntersectLineLocally(E, P, D, inside, tol, 1e-3 * tol, u, v, &found, &r)) != kGxSuccess)
      return status;
    if (!found || !(r.distance <= tol)) continue;
    ++solved;
    record(r.t, r.u, r.v, r.distance);
  }
  // The ends of a bounded line (or the start of a ray) inside the box.
  for (uint32_t k = 0; k < 2; ++k) {
    double s = 0.0;
    if (m_pInterval != nullptr) s = k == 0 ? m_pInterval->m_dMin : m_pInterval->m_dMax;
    else if (m_uiRay == 0 || k == 1) continue;
    if (m_uiRay != 0 && k == 0) s = std::max(s, 0.0);
    if (s < lo - 1e-12 * (std::fabs(lo) + 1.0) || s > hi + 1e-12 * (std::fabs(hi) + 1.0)) continue;
    const GxVector3d X = P + s * D;
    double u = 0.0, v = 0.0;
    if ((status = GxFindPatchStartPoint(*surface, E, X, &u, &v)) != kGxSuccess) return status;
    bool found = false;
    GxPointSolveResult r;
    if ((status = surface->ProjectPointLocally(E, X, u, v, &found, &r)) != kGxSuccess) return status;
    if (found && r.distance <= tol) record(s, r.u, r.v, r.distance);
  }
  return kGxSuccess;
}
