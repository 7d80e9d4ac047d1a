// The parameter boxes of faces and compound faces, and the ranges of the
// curves, made again from the topology after it changed.
#include <cmath>

#include "geomlib/base/GxExtent3d.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxCEdge.h"
#include "geomlib/topology/GxCFace.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxLoopuse.h"

namespace {

// A box whose ranges may be inverted (empty), unlike GxExtent2d.
struct Box {
  // A new box is inverted, each minimum above its maximum, so the first Add yields exactly the box
  // added.
  double u0 = kGxNoBound, v0 = kGxNoBound, u1 = -kGxNoBound, v1 = -kGxNoBound;
  explicit Box(const GxExtent2d& e) : u0(e.UMin()), v0(e.VMin()), u1(e.UMax()), v1(e.VMax()) {}
  Box() = default;
  bool Misses(const Box& other) const {
    // Being apart in one direction is enough to miss. Boxes that touch still meet: u ranges 0..1
    // and 1..2 do not miss each other, and a gap of up to 1e-12 is forgiven.
    return u0 > other.u1 + 1e-12 || v0 > other.v1 + 1e-12 || u1 < other.u0 - 1e-12 || v1 < other.v0 - 1e-12;
  }
  void CutTo(const Box& other) {
    // Boxes that lie apart come out inverted, so callers compare the two before cutting.
    u0 = std::fmax(u0, other.u0), v0 = std::fmax(v0, other.v0);
    u1 = std::fmin(u1, other.u1), v1 = std::fmin(v1, other.v1);
  }
  void Add(const Box& other) {
    u0 = std::fmin(u0, other.u0), v0 = std::fmin(v0, other.v0);
    u1 = std::fmax(u1, other.u1), v1 = std::fmax(v1, other.v1);
  }
  GxExtent2d Extent() const { return GxExtent2d(u0, v0, u1, v1); }
};

// The point of the pair's parameter curve at the end of the use (at its
// start with atStart), in the use's direction.
GxStatus stEndInParameterSpace(const GxEdgeuse& use, bool atStart, GxVector3d* uv) {
  // stUpdateFaceBox gives every pair a curve before the seam check asks for its ends.
  const GxCurve* curve = use.GetPairCurve();
  if (curve == nullptr) return kGxOutOfMemory;
  GxExtent1d natural;
  curve->GetNaturalInterval(&natural);
  // A use of sense 2 runs against the curve, so it starts at the curve's maximum parameter and
  // ends at its minimum.
  const bool along = use.GetSense() != 2;
  return curve->EvaluatePoint(atStart == along ? natural.m_dMin : natural.m_dMax, uv);
}

// A loop that crosses the seam of a closed direction covers the whole
// period: found at the first corner whose two parameter curves lie half a
// period apart.
GxStatus stWidenAcrossSeams(const GxFace& face, const GxTA<GxLoopuse*>& loopuses, Box& box) {
  const GxSurface* surface = face.GetSurface();
  if (surface == nullptr) return kGxSuccess;
  const GxExtent2d domain = surface->GetNaturalUVDomain();
  const bool closedU = surface->IsClosedInDirection(domain, 0, nullptr) == 1;
  const bool closedV = surface->IsClosedInDirection(domain, 1, nullptr) == 1;
  if (!closedU && !closedV) return kGxSuccess;
  const double pu = domain.UMax() - domain.UMin(), pv = domain.VMax() - domain.VMin();
  GxTA<GxEdgeuse*> cycle;
  for (uint32_t i = 0; i < loopuses.GetCount(); ++i) {
    loopuses[i]->GetEdgeuses(cycle);
    for (uint32_t k = 0; k < cycle.GetCount(); ++k) {
      const GxEdgeuse* next = cycle[k]->GetNextInLoop();
      if (next == nullptr) continue;
      GxVector3d a, b;
      // The end of this use and the start of the next are one corner, so their parameters agree
      // unless a seam lies between. With u over 0..6.28, an end at 6.28 followed by a start at 0
      // differs by more than 3.14, and the box takes the whole u range.
      if (GxStatus status = stEndInParameterSpace(*cycle[k], false, &a); status != kGxSuccess) return status;
      if (GxStatus status = stEndInParameterSpace(*next, true, &b); status != kGxSuccess) return status;
      const bool jumpU = closedU && std::fabs(a.x - b.x) > 0.5 * pu;
      const bool jumpV = closedV && std::fabs(a.y - b.y) > 0.5 * pv;
      // A direction is widened only while the other range is not inverted, so an empty box stays
      // empty.
      if (jumpU && domain.UMin() <= domain.UMax() && box.v0 <= box.v1) box.u0 = domain.UMin(), box.u1 = domain.UMax();
      if (jumpV && box.u0 <= box.u1 && domain.VMin() <= domain.VMax()) box.v0 = domain.VMin(), box.v1 = domain.VMax();
      if (jumpU || jumpV) return kGxSuccess;
    }
  }
  return kGxSuccess;
}

GxStatus stUpdateFaceBox(GxFace& face) {
  GxTA<GxLoopuse*> loopuses;
  face.GetLoopuses(loopuses);
  Box box;
  GxTA<GxEdgeuse*> cycle;
  for (uint32_t i = 0; i < loopuses.GetCount(); ++i) {
    loopuses[i]->GetEdgeuses(cycle);
    for (uint32_t k = 0; k < cycle.GetCount(); ++k) {
      GxEdgeuse* use = cycle[k];
      GxCurve* curve = use->GetPairCurve();
      if (curve == nullptr) {
        // A pair without a curve gets one computed and stored on the use, where the seam check
        // will look for it.
        double fit = 0.0;
        if (GxStatus status = use->ComputeCurveOnSurface(&fit, &curve, 0, 0); status != kGxSuccess) return status;
        if (curve == nullptr) return kGxOutOfMemory;
        // The computation may have given the pair a curve on the way.
        if (GxCurve* stored = use->GetPairCurve()) {
          delete curve;
          curve = stored;
        } else {
          use->SetCurveOnSurface(curve, fit);
        }
      }
      GxExtent1d natural;
      curve->GetNaturalInterval(&natural);
      GxExtent3d part;
      // The parameter curve is measured as a space curve whose x and y are u and v; z is not used.
      if (GxStatus status = curve->ComputeBoundingVolume(natural, &part, nullptr); status != kGxSuccess) return status;
      Box piece;
      piece.u0 = part.m_oMin.x, piece.v0 = part.m_oMin.y, piece.u1 = part.m_oMax.x, piece.v1 = part.m_oMax.y;
      box.Add(piece);
    }
  }
  if (GxStatus status = stWidenAcrossSeams(face, loopuses, box); status != kGxSuccess) return status;
  // Without loops there is nothing to measure, and the face keeps the parameter box it had.
  if (loopuses.GetCount() == 0) return kGxSuccess;
  // The stored box is the first limit, and the surface's domain replaces it only when the loops
  // miss it altogether. Loops over u 2..3 with a stored 0..1 and a domain of 0..6.28 end as 2..3.
  // A box still empty here misses both limits and gives kGxDegenerate.
  Box limit(face.GetParameterBox());
  if (box.Misses(limit)) {
    if (face.GetSurface() == nullptr) return kGxDegenerate;
    limit = Box(face.GetSurface()->GetNaturalUVDomain());
    if (box.Misses(limit)) return kGxDegenerate;
  }
  box.CutTo(limit);
  face.SetParameterBox(box.Extent());
  return kGxSuccess;
}

}  // namespace

// The order matters: compound boxes are united from the face boxes, so those are renewed first. A
// failure returns at once and leaves the boxes set so far in place.
GxStatus GxBrep::UpdateParameterRanges() {
  GxTA<GxFace*> faces;
  ListChildren(m_pFaces, faces);
  for (uint32_t i = 0; i < faces.GetCount(); ++i)
    if (GxStatus status = stUpdateFaceBox(*faces[i]); status != kGxSuccess) return status;

  GxTA<GxSurface*> surfaces;
  GetSurfaces(surfaces);
  GxTA<GxFace*> members;
  for (uint32_t i = 0; i < surfaces.GetCount(); ++i) {
    GxObject* owner = surfaces[i] != nullptr ? GxGetGeometryOwner(surfaces[i]) : nullptr;
    // Only surfaces owned by a compound face go on; a surface owned by a single face has nothing
    // to unite.
    if (owner == nullptr || !owner->IsKindOf(kGxClassCFace)) continue;
    auto* compound = static_cast<GxCFace*>(owner);
    compound->GetFaces(members);
    Box all;
    for (uint32_t k = 0; k < members.GetCount(); ++k) all.Add(Box(members[k]->GetParameterBox()));
    compound->SetParameterBox(all.Extent());
    for (uint32_t k = 0; k < members.GetCount(); ++k) {
      // Each member must lie within the united box. An excess of up to 1e-12 is cut off, and a
      // larger one fails the call.
      Box member(members[k]->GetParameterBox());
      if (member.u0 < all.u0 - 1e-12 || member.v0 < all.v0 - 1e-12 || member.u1 > all.u1 + 1e-12 ||
          member.v1 > all.v1 + 1e-12)
        return kGxDegenerate;
      member.CutTo(all);
      members[k]->SetParameterBox(member.Extent());
    }
  }

  GxTA<GxCurve*> curves;
  GetCurves(curves);
  GxTA<GxEdge*> edges;
  for (uint32_t i = 0; i < curves.GetCount(); ++i) {
    GxCurve* curve = curves[i];
    if (curve == nullptr || !curve->IsKindOf(kGxClassBSplineCurve)) continue;
    GetEdgesOfCurve(curve, edges);
    GxExtent1d range;
    // The range spans all edges on the curve, including gaps between them: intervals 0..2 and 5..7
    // give 0..7. Trimming to less would leave an edge running beyond its curve.
    for (uint32_t k = 0; k < edges.GetCount(); ++k) {
      const GxExtent1d& interval = edges[k]->GetInterval();
      if (interval.IsEmpty()) continue;
      range.Add(interval.m_dMin);
      range.Add(interval.m_dMax);
    }
    // A curve without edges, or whose edges have only empty intervals, is left untrimmed.
    if (range.IsEmpty()) continue;
    if (GxStatus status = curve->Trim(range); status != kGxSuccess) return status;
  }
  return kGxSuccess;
}
