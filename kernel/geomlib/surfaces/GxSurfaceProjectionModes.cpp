// The local projection of a point in its modes: steps onto the tangent
// planes (mode 0), or Newton's method on the perpendicularity of the offset
// to both tangents inside the extent (every other mode).
#include <algorithm>
#include <cmath>

#include "geomlib/cache/GxLocalSolveNd.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/surfaces/GxSurfaceGrid.h"
#include "geomlib/surfaces/GxSurfaceSolveFunctions.h"

namespace {

constexpr uint32_t kMaxTangentPlaneSteps = 100;
// Steps landing beyond the extent before mode 0 gives up.
constexpr uint32_t kMaxStepsOutside = 4;

bool Finite(const GxVector3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

double MaxAbs(const GxVector3d& p) { return std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}); }

// The record of a foot found at (u, v).
GxStatus StoreFoot(const GxSurface& surface, const GxVector3d& point, double u, double v, const GxVector3d& at,
                   uint32_t iterations, GxPointSolveResult* result) {
  GxVector3d normal;
  const GxStatus status = surface.ComputeUnitNormal(u, v, 1, 1, &normal);
  if (status != kGxSuccess) return status;
  result->u = u;
  result->v = v;
  result->point = at;
  result->normal = normal;
  result->distance = (at - point).Length();
  result->iterations = iterations;
  result->kind = kGxSolvedOnSurface;
  return kGxSuccess;
}

// Mode 0: from the start, the first-order foot of the point on the tangent
// plane, kept in the extent, until the surface point moves by less than
// (max |P| + 1) 1e-12 of the first; then one step more.
GxStatus ProjectByTangentPlanes(const GxSurface& surface, const GxExtent2d& extent, const GxVector3d& point, double u,
                                double v, bool* found, GxPointSolveResult* result) {
  GxVector3d p;
  GxStatus status = surface.EvaluatePoint(u, v, &p);
  if (status != kGxSuccess) return status;
  if (!Finite(p)) return kGxBadArgument;
  const double eps = (MaxAbs(p) + 1.0) * 1e-12;
  uint32_t outside = 0, steps = 0;
  bool settled = false;
  for (uint32_t i = 0; i < kMaxTangentPlaneSteps; ++i) {
    ++steps;
    double uv[1][2];
    if ((status = surface.EstimateUVOfPoints(u, v, 1, 1, 1, &point, uv)) != kGxSuccess) return status;
    if (!std::isfinite(uv[0][0]) || !std::isfinite(uv[0][1])) return kGxBadArgument;
    if (uv[0][0] < extent.UMin() || uv[0][1] < extent.VMin() || uv[0][0] > extent.UMax() || uv[0][1] > extent.VMax())
      if (++outside == kMaxStepsOutside) break;
    u = std::clamp(uv[0][0], extent.UMin(), extent.UMax());
    v = std::clamp(uv[0][1], extent.VMin(), extent.VMax());
    GxVector3d next;
    if ((status = surface.EvaluatePoint(u, v, &next)) != kGxSuccess) return status;
    if (!Finite(next)) return kGxBadArgument;
    if (!settled && (next - p).SquaredLength() < eps * eps) {
      settled = true;
      i = std::max(i, kMaxTangentPlaneSteps - 2);
    }
    p = next;
  }
  if (!settled) return kGxSuccess;
  *found = true;
  return StoreFoot(surface, point, u, v, p, steps, result);
}

// The other modes: Newton's method on (S - P).Su = (S - P).Sv = 0 in the
// box of the extent. A solve that ends pushing against the box counts,
// except in kGxRejectBoundaryStop mode.
GxStatus ProjectByNewton(const GxSurface& surface, const GxExtent2d& extent, uint32_t mode, const GxVector3d& point,
                         double u, double v, bool* found, GxPointSolveResult* result) {
  GxExtent1d rangeStorage[2];
  GxTA<GxExtent1d> ranges(rangeStorage, 2);
  ranges.Add(GxExtent1d{extent.UMin(), extent.UMax()});
  ranges.Add(GxExtent1d{extent.VMin(), extent.VMax()});
  double startStorage[2], pointStorage[2];
  GxTA<double> start(startStorage, 2), x(pointStorage, 2);
  start.Add(u);
  start.Add(v);
  GxFindPSNormalENFO function(point, surface, 1e-24);
  GxLocalSolveNd solver;
  solver.m_pFunction = &function;
  solver.m_pDomain = &ranges;
  solver.m_iBoundMode = 0;
  solver.m_uiBoundLimit = 3;
  solver.m_iStepReduction = 0;
  solver.m_uiMaxIterations = 100;
  solver.m_dTolerance = 1e-13;
  bool solved = false;
  GxStatus status = solver.Solve(start, 9.999999999999999e-05, &solved, x);
  if (status != kGxSuccess) return status;
  if (!solved && (!solver.m_bStoppedOnBound || mode == kGxRejectBoundaryStop)) return kGxSuccess;
  if (x.GetCount() < 2 || !std::isfinite(x[0]) || !std::isfinite(x[1])) return kGxBadArgument;
  const double fu = std::clamp(x[0], extent.UMin(), extent.UMax()), fv = std::clamp(x[1], extent.VMin(), extent.VMax());
  GxVector3d at;
  if ((status = surface.EvaluatePoint(fu, fv, &at)) != kGxSuccess) return status;
  if (!Finite(at)) return kGxBadArgument;
  *found = true;
  return StoreFoot(surface, point, fu, fv, at, solver.m_uiIterations, result);
}

}  // namespace

GxStatus GxSurface::ProjectPointLocally(const GxExtent2d& extent, uint32_t mode, const GxVector3d& point, double u0,
                                        double v0, bool* found, GxPointSolveResult* result) const {
  *found = false;
  if (!GxIsUsableExtent(extent) || !Finite(point) || !std::isfinite(u0) || !std::isfinite(v0) || result == nullptr)
    return kGxBadArgument;
  const double u = std::clamp(u0, extent.UMin(), extent.UMax()), v = std::clamp(v0, extent.VMin(), extent.VMax());
  GxPointSolveResult foot;
  const GxStatus status = mode == 0 ? ProjectByTangentPlanes(*this, extent, point, u, v, found, &foot)
                                    : ProjectByNewton(*this, extent, mode, point, u, v, found, &foot);
  if (status != kGxSuccess) {
    *found = false;
    return status;
  }
  if (*found) *result = foot;
  return kGxSuccess;
}
