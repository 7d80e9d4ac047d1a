// The surface position of a vertex-use on its face.
#include <cmath>

#include "geomlib/base/GxVector3d.h"
#include "geomlib/cache/GxPruningPause.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxQmSurface.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxVertex.h"
#include "geomlib/topology/GxVertexuse.h"

namespace {

// The nearest point of the surface over the extent, solved to the
// tolerance; the first solution found.
GxStatus stProjectGlobally(const GxSurface& surface, const GxExtent2d& extent, uint32_t type, const GxVector3d& point,
                           double tolerance, double* u, double* v, double* distance) {
  GxSolutionArray solutions;
  const GxStatus status = surface.SolvePointDistance(extent, type, point, tolerance, nullptr, false, solutions);
  if (status != kGxSuccess) return status;
  if (solutions.GetCount() == 0) return kGxBadArgument;
  *u = solutions[0].a.t1;
  *v = solutions[0].a.t2;
  *distance = solutions[0].a.value;
  return kGxSuccess;
}

// The start of the edge-use on its parameter curve (its own, else its
// mate's), clamped into the domain; false without a curve or when the
// curve cannot be evaluated there.
bool stStartOnParameterCurve(const GxEdgeuse& edgeuse, const GxExtent2d& domain, double* u, double* v) {
  const GxCurve* curve = edgeuse.GetParameterCurve();
  if (curve == nullptr && edgeuse.GetSideRecord() != nullptr) curve = edgeuse.GetSideRecord()->GetParameterCurve();
  const GxEdge* edge = edgeuse.GetEdge();
  if (curve == nullptr || edge == nullptr || edge->GetInterval().IsEmpty()) return false;
  const double t = edgeuse.GetSense() == 2 ? edge->GetInterval().m_dMax : edge->GetInterval().m_dMin;
  GxVector3d start;
  if (curve->EvaluatePoint(t, &start) != kGxSuccess) return false;
  *u = std::fmin(std::fmax(start.x, domain.UMin()), domain.UMax());
  *v = std::fmin(std::fmax(start.y, domain.VMin()), domain.VMax());
  return true;
}

}  // namespace

GxStatus GxVertexuse::ComputeUV(double* u, double* v) const {
  GxVertex* vertex = GetVertex();
  GxFaceuse* faceuse = GetFaceuse();
  const GxFace* face = faceuse != nullptr ? faceuse->GetFace() : nullptr;
  const GxSurface* surface = face != nullptr ? face->GetSurface() : nullptr;
  if (vertex == nullptr || surface == nullptr) return kGxOutOfMemory;
  const GxVector3d& point = vertex->GetPoint();
  // The projections see the whole surface, whatever trimming its cache
  // holds; the cache's switches are put back on every way out.
  GxPruningPause pause(surface, 1);
  const double reach = vertex->GetTolerance() + face->GetTolerance();

  if (GetParentKind() == kGxClassEdgeuse) {
    const GxEdgeuse* edgeuse = static_cast<const GxEdgeuse*>(GetParent());
    if (edgeuse == nullptr) return kGxOutOfMemory;
    const GxExtent2d domain = surface->GetNaturalUVDomain();
    double u0 = 0.0;
    double v0 = 0.0;
    if (stStartOnParameterCurve(*edgeuse, domain, &u0, &v0)) {
      bool found = false;
      GxPointSolveResult local;
      if (surface->ProjectPointLocally(domain, point, u0, v0, &found, &local) == kGxSuccess && found &&
          local.distance <= reach) {
        *u = local.u;
        *v = local.v;
        return kGxSuccess;
      }
    }
    double distance = 0.0;
    const GxStatus status = stProjectGlobally(*surface, face->GetParameterBox(), 3, point, reach, u, v, &distance);
    if (status != kGxSuccess) return status;
    if (distance > reach) vertex->SetTolerance(2.0 * distance, true);
    return kGxSuccess;
  }
  if (GetParentKind() == kGxClassLoopuse) {
    double distance = 0.0;
    return stProjectGlobally(*surface, face->GetParameterBox(), GxFeetProblemType(*surface), point, reach, u, v, &distance);
  }
  return kGxBadArgument;
}
