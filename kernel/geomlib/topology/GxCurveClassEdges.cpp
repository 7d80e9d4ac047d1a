// The cuts of a curve classification where a 3D curve meets the edges of a
// face, and the 3D refinement of meetings found in the parameter plane.
#include <cmath>
#include <numbers>
#include <utility>

#include "geomlib/curves/GxCrvOnSurf.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxCurveClass.h"
#include "geomlib/topology/GxEdge.h"

namespace {

// Whether any solution is an overlap (a range along both curves).
bool HasOverlap(const GxSolutionArray& solutions) {
  for (uint32_t i = 0; i < solutions.GetCount(); ++i)
    if (solutions[i].kind != kGxSolutionPoint) return true;
  return false;
}

// The width of the edge search: a hundred times the meeting tolerance, no
// more than the cap when the edge's B-rep caps it (and never below the
// meeting tolerance itself).
double SearchTolerance(const GxEdge& edge, double tolerance, const double* cap) {
  const GxBrep* brep = edge.GetBrep();
  const double wide = 100 * tolerance;
  if (brep == nullptr || brep->GetCapTolerance() == 0 || cap == nullptr) return wide;
  if (tolerance >= *cap) return tolerance;
  return wide > *cap ? *cap : wide;
}

// The seams of the surface, found once per edge when first asked.
struct Seams {
  const GxSurface* surface;
  GxExtent2d domain;
  bool known = false;
  bool across[2] = {false, false};
  const bool* Get() {
    if (!known) {
      for (uint32_t d = 0; d < 2; ++d) across[d] = surface->HasSeamInDirection(domain, d, nullptr) != 0;
      known = true;
    }
    return across;
  }
};

// A meeting that does not close (the curve runs beside the edge or just
// touches it): the closest points of the two curves from the find, kept
// when they lie within the tolerance of each other across the surface's
// normal and within the search width along it, and the surface turns the
// same way at both (within 5 degrees, on one side of every seam).
GxStatus AcceptCloseApproach(const GxCurve& curve, const GxEdge& edge, const GxSurface& surface, Seams& seams,
                             double tolerance, double search, const GxSolution& find, bool* accepted,
                             GxSolution* meeting) {
  *accepted = false;
  const GxCurve& edgeCurve = *edge.GetCurve();
  GxExtent1d natural;
  curve.GetNaturalInterval(&natural);
  uint32_t found = 0;
  GxSolution closest{};
  GxStatus status = curve.SolveCurveCurveLocally(natural, edgeCurve, edge.GetInterval(), kGxProblemNearest,
                                                 tolerance, nullptr, nullptr, find.a.t1, find.a.t2, &found, &closest);
  if (status != kGxSuccess || found == 0) return status;
  GxVector3d pc, pe;
  if ((status = curve.EvaluatePoint(closest.a.t1, &pc)) != kGxSuccess ||
      (status = edgeCurve.EvaluatePoint(closest.a.t2, &pe)) != kGxSuccess)
    return status;
  const GxExtent2d& domain = seams.domain;
  GxSolutionArray feet;
  if ((status = surface.SolvePointDistance(domain, kGxProblemNearest, pc, tolerance, nullptr, false, feet)) !=
      kGxSuccess)
    return status;
  if (feet.GetCount() == 0) return kGxSuccess;
  const double uc = feet[0].a.t1, vc = feet[0].a.t2;
  GxVector3d n;
  if ((status = surface.ComputeUnitNormal(uc, vc, 1, 1, &n)) != kGxSuccess) return status;
  const GxVector3d gap = pe - pc;
  const GxVector3d across = gap - Dot(gap, n) * n;
  if (!(across.Length() < tolerance) || !(gap.Length() < search)) return kGxSuccess;
  if (!(n.Length() >= 1e-12)) return kGxSuccess;
  if ((status = surface.SolvePointDistance(domain, kGxProblemNearest, pe, tolerance, nullptr, true, feet)) !=
      kGxSuccess)
    return status;
  const bool* seam = nullptr;
  for (uint32_t i = 0; i < feet.GetCount() && !*accepted; ++i) {
    const double ue = feet[i].a.t1, ve = feet[i].a.t2;
    GxVector3d p, su, sv;
    if ((status = surface.EvaluatePointAndTangents(ue, ve, 1, 1, &p, &su, &sv)) != kGxSuccess) return status;
    const GxVector3d m = Cross(su, sv);
    if (!(m.Length() >= 1e-12)) continue;
    const double cosine = Dot(n, m) / (n.Length() * m.Length());
    const double angle = cosine > 0.999999999999 ? 0.0 : cosine < -0.999999999999 ? std::numbers::pi : std::acos(cosine);
    if (!(angle < 0.08726646259971647)) continue;
    if (seam == nullptr) seam = seams.Get();
    if (seam[0] && std::fabs(uc - ue) > 0.95 * 0.5 * (domain.UMax() - domain.UMin())) continue;
    if (seam[1] && std::fabs(vc - ve) > 0.95 * 0.5 * (domain.VMax() - domain.VMin())) continue;
    *accepted = true;
  }
  if (*accepted) *meeting = GxCurveCurvePoint(&curve, &edgeCurve, gap.Length(), closest.a.t1, closest.a.t2);
  return kGxSuccess;
}

}  // namespace

GxStatus GxCurveClass::SplitAtEdges(const GxTA<GxEdge*>& edges, const GxSurface* surface) {
  if (m_pCurve == nullptr) return kGxOutOfMemory;
  for (uint32_t k = 0; k < edges.GetCount(); ++k) {
    GxEdge* edge = edges[k];
    if (edge == nullptr || edge->GetCurve() == nullptr) return kGxOutOfMemory;
    const GxCurve& edgeCurve = *edge->GetCurve();
    const double tolerance = m_dTolerance + edge->GetTolerance();
    const double search = SearchTolerance(*edge, tolerance, m_pToleranceCap);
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
      // Along an edge the meetings are taken at the edge's own tolerance,
      // each point meeting at the closest approach of the two curves.
      status = m_pCurve->IntersectCurve(m_oInterval, edgeCurve, edge->GetInterval(), tolerance, accepted);
      if (status != kGxSuccess) return status;
      GxExtent1d natural;
      m_pCurve->GetNaturalInterval(&natural);
      for (uint32_t i = 0; i < accepted.GetCount(); ++i) {
        GxSolution& s = accepted[i];
        if (s.kind != kGxSolutionPoint) continue;
        uint32_t closer = 0;
        GxSolution r{};
        if ((status = m_pCurve->SolveCurveCurveLocally(natural, edgeCurve, edge->GetInterval(), kGxProblemNearest,
                                                       1e-9, nullptr, nullptr, s.a.t1, s.a.t2, &closer, &r)) !=
            kGxSuccess)
          return status;
        if (closer != 0 && r.a.value < s.a.value) s.a.t1 = r.a.t1, s.a.t2 = r.a.t2, s.a.value = r.a.value;
      }
    } else {
      Seams seams{surface, surface != nullptr ? surface->GetNaturalUVDomain() : GxExtent2d()};
      for (uint32_t i = 0; i < found.GetCount(); ++i) {
        uint32_t converged = 0;
        double t = 0.0, u = 0.0, distance = 0.0;
        status = m_pCurve->IntersectCurveLocally(m_oInterval, edgeCurve, edge->GetInterval(), tolerance,
                                                 found[i].a.t1, found[i].a.t2, &converged, &t, &u, &distance);
        if (status != kGxSuccess) return status;
        if (converged != 0) {
          accepted.Add(GxCurveCurvePoint(m_pCurve, &edgeCurve, distance, t, u));
          continue;
        }
        if (surface == nullptr) continue;
        bool close = false;
        GxSolution meeting{};
        if ((status = AcceptCloseApproach(*m_pCurve, *edge, *surface, seams, tolerance, search, found[i], &close,
                                          &meeting)) != kGxSuccess)
          return status;
        if (close) accepted.Add(meeting);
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
