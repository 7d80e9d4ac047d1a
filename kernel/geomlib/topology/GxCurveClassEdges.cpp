// The cuts of a curve classification where a 3D curve meets the edges of a
// face, and the 3D refinement of meetings found in the parameter plane.
#include <cmath>
#include <utility>

#include "geomlib/curves/GxCrvOnSurf.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxCurveClass.h"
#include "geomlib/topology/GxEdge.h"

namespace {

// Whether any solution is an overlap (a range along both curves).
bool HasOverlap(const GxSolutionArray& solutions) {
  for (uint32_t i = 0; i < solutions.GetCount(); ++i)
    if (solutions[i].kind != kGxSolutionPoint) return true;
  return false;
}

}  // namespace

GxStatus GxCurveClass::SplitAtEdges(const GxTA<GxEdge*>& edges, const GxSurface* surface) {
  (void)surface;
  if (m_pCurve == nullptr) return kGxOutOfMemory;
  for (uint32_t k = 0; k < edges.GetCount(); ++k) {
    GxEdge* edge = edges[k];
    if (edge == nullptr || edge->GetCurve() == nullptr) return kGxOutOfMemory;
    const GxCurve& edgeCurve = *edge->GetCurve();
    const double tolerance = m_dTolerance + edge->GetTolerance();
    const double search = 100 * tolerance;
    GxSolutionArray found;
    GxStatus status = m_pCurve->IntersectCurve(m_oInterval, edgeCurve, edge->GetInterval(), search, found);
    if (status != kGxSuccess) {
      GxExtent1d natural;
      edgeCurve.GetNaturalInterval(&natural);
      if (natural.Length() < 1e-12 || edgeCurve.IsDegenerate()) continue;
      return status;
    }
    GxSolutionArray accepted;
    if (HasOverlap(found)) {
      // Along an edge the meetings are taken at the edge's own tolerance.
      status = m_pCurve->IntersectCurve(m_oInterval, edgeCurve, edge->GetInterval(), tolerance, accepted);
      if (status != kGxSuccess) return status;
    } else {
      for (uint32_t i = 0; i < found.GetCount(); ++i) {
        uint32_t converged = 0;
        double t = 0.0, u = 0.0, distance = 0.0;
        status = m_pCurve->IntersectCurveLocally(m_oInterval, edgeCurve, edge->GetInterval(), tolerance,
                                                 found[i].a.t1, found[i].a.t2, &converged, &t, &u, &distance);
        if (status != kGxSuccess || converged == 0) continue;
        accepted.Add(GxCurveCurvePoint(m_pCurve, &edgeCurve, distance, t, u));
      }
    }
    OrderOverlapsAlongCurve(accepted);
    if ((status = ApplyEdgeIntersections(accepted, edge)) != kGxSuccess) return status;
  }
  return kGxSuccess;
}

void GxCurveClass::OrderOverlapsAlongCurve(GxSolutionArray& solutions) {
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
    GxSolution& s = solutions[i];
    if (s.kind == kGxSolutionRange && s.b.t1 < s.a.t1) std::swap(s.a, s.b);
  }
}

GxStatus GxCurveClass::RefineIntersectionsOnSurface(GxSurface* surface, const GxCurve& uvCurve,
                                                    const GxExtent1d& interval, const GxCurve& edgeCurve,
                                                    const GxExtent1d& edgeInterval, double tolerance,
                                                    GxSolutionArray& solutions) {
  if (surface == nullptr) return kGxOutOfMemory;
  GxCrvOnSurf onSurface(const_cast<GxCurve*>(&uvCurve), surface, nullptr, false);
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
    GxSolution& s = solutions[i];
    if (s.kind != kGxSolutionPoint) continue;
    uint32_t converged = 0;
    double t = 0.0, u = 0.0, distance = 0.0;
    const GxStatus status = onSurface.IntersectCurveLocally(interval, edgeCurve, edgeInterval, tolerance, s.a.t1,
                                                            s.a.t2, &converged, &t, &u, &distance);
    if (status != kGxSuccess || converged == 0 || !(distance < s.a.value)) continue;
    s.a.t1 = t;
    s.a.t2 = u;
    s.a.value = distance;
  }
  return kGxSuccess;
}
