// The choice of a parameter curve for an edge-use among candidates the
// caller supplies: the nearest at the middle of the edge that runs along
// the use.
#include <algorithm>

#include "geomlib/curves/GxCrvOnSurf.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"

// Picks a parameter curve by comparing 3D middles and directions, then hands it over fitted to the
// edge. Each usable candidate is lifted onto the surface and evaluated halfway along its own
// interval; one running against the use is dropped, and the nearest of the rest wins. Until a
// winner is accepted both lists stay untouched, so an earlier failure leaves the caller's
// candidates as they were.
GxStatus GxEdgeuse::SelectCandidateCurve(const GxSurface& surface, GxTA<GxCurve*>& candidates, GxTA<uint32_t>& senses,
                                         GxCurve** chosen) {
  if (chosen == nullptr) return kGxBadArgument;
  *chosen = nullptr;
  GxEdge* edge = GetEdge();
  if (edge == nullptr || edge->GetCurve() == nullptr || edge->GetFirstEdgeuse() == nullptr) return kGxOutOfMemory;
  // The two lists are parallel, so a shorter sense list would be indexed past its end.
  if (senses.GetCount() < candidates.GetCount()) return kGxBadArgument;
  const GxExtent1d interval = edge->GetInterval();
  if (interval.IsEmpty()) return kGxBadArgument;
  const uint32_t firstSense = edge->GetFirstEdgeuse()->GetSense();
  GxVector3d out[2];
  GxStatus status =
      edge->GetCurve()->Evaluate(std::clamp(interval.m_dMin + 0.5 * interval.Length(), interval.m_dMin, interval.m_dMax),
                                 1, true, out);
  if (status != kGxSuccess) return status;
  const GxVector3d middle = out[0];
  const GxVector3d tangent = GetSense() != firstSense ? -1.0 * out[1] : out[1];

  uint32_t best = candidates.GetCount();
  double bestDistance = 0.0;
  for (uint32_t i = 0; i < candidates.GetCount(); ++i) {
    if (candidates[i] == nullptr) continue;
    // A borrowing wrapper: the candidate and the surface stay the caller's.
    GxCrvOnSurf onSurface(candidates[i], const_cast<GxSurface*>(&surface), nullptr, false);
    GxExtent1d natural;
    candidates[i]->GetNaturalInterval(&natural);
    if (natural.IsEmpty()) continue;
    if ((status = onSurface.Evaluate(natural.m_dMin + 0.5 * natural.Length(), 1, true, out)) != kGxSuccess)
      return status;
    const GxVector3d derivative = senses[i] != firstSense ? -1.0 * out[1] : out[1];
    if (Dot(tangent, derivative) < 0.0) continue;
    const double distance = (out[0] - middle).Length();
    // The candidate count serves as the "none yet" index; on equal distances the earlier candidate
    // stays.
    if (best == candidates.GetCount() || distance < bestDistance) best = i, bestDistance = distance;
  }
  // At an edge tolerance of 0.001, a middle up to 0.1 away is accepted.
  if (best == candidates.GetCount() || !(bestDistance <= 100.0 * edge->GetTolerance())) return kGxSuccess;

  GxCurve* curve = candidates[best];
  *chosen = curve;
  // From here the curve is in neither list: the caller must take it from chosen even if a turn or
  // the reparametrisation fails.
  candidates.RemoveAt(best, 1);
  const uint32_t sense = senses[best];
  senses.RemoveAt(best, 1);
  GxExtent1d natural;
  curve->GetNaturalInterval(&natural);
  GxExtent1d reversed;
  // Two differing senses cancel out: the curve is reversed twice and runs its former way.
  const int turns = (sense != firstSense ? 1 : 0) + (GetSense() != firstSense ? 1 : 0);
  for (int k = 0; k < turns; ++k) {
    if ((status = curve->Reverse(natural, &reversed)) != kGxSuccess) return status;
    curve->GetNaturalInterval(&natural);
  }
  // Sharing the edge's interval lets one parameter address both curves, which CheckEndVertices
  // also demands.
  return curve->Reparametrize(interval);
}
