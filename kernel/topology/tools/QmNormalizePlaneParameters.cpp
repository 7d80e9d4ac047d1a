// Plane parameters brought in line with their faces (see
// QmNormalizePlaneParameters.h).
#include "topology/tools/QmNormalizePlaneParameters.h"

#include <map>
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTransformation.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmToolStatus.h"
#include "topology/tools/QmToolUVDomain.h"
#include "topology/tools/QmUnsharedSurfaces.h"

namespace td = qm::tooldomain;

// A plane's domain is set through QmgSurface::Extend: a plane continues
// beyond any bound, also the unbounded marker its parameters were scaled
// from.
namespace {

constexpr char16_t kUnit[] = u"topology/tools/trimmingtools";
// Going down to 12344 leaves a margin: a scaled box ends at -6172 and 6172 once centred, so
// neither its bounds nor its width count as large again.
constexpr double kLargeValue = 12345.0;   // values and widths beyond it are too large
constexpr double kTargetWidth = 12344.0;  // the width a too wide box is scaled to

uint32_t Trace(uint32_t status, int32_t line) { return QmToolTrace(status, kUnit, line); }

// One entry per plane, keyed by its address. The collecting step fills the box and m_bHasUVCurves,
// the fit writes scale, shift and m_bReparametrized, and the mapping of the UV curves only reads
// them. The box stays in the parameters the plane had before the fit.
struct PlaneDomainEntry {
  QmgDomain m_domain;
  bool m_bHasUVCurves = false;
  bool m_bReparametrized = false;
  double m_dScaleU = 1.0, m_dScaleV = 1.0, m_dShiftU = 0.0, m_dShiftV = 0.0;
};
using EntryMap = std::map<const QmgSurface*, PlaneDomainEntry>;

// The plane of the face: 200 without surface; null (0) for another kind.
uint32_t PlaneOf(const QmFace& face, QmgSurface*& plane) {
  plane = face.GetSurface();
  if (plane == nullptr) return Trace(kQmToolMissing, __LINE__);
  if (plane->GetType() != kQmgTypePlane) plane = nullptr;
  return 0;
}

// A co-edge with a UV curve adds that curve's box directly. One without adds the box of its edge's
// curve in space; these are gathered in b and brought into the plane's parameters in one go after
// the loop.
uint32_t stCollectPlaneBoxes(const QmFace& face, EntryMap& map) {
  QmgSurface* plane = nullptr;
  if (const uint32_t s = PlaneOf(face, plane); s != 0 || plane == nullptr) return s;
  QmgDomain a;
  QmgBox b;
  bool hasUV = false;
  QmTArray<QmCoEdge*> coEdges;
  face.GetCoEdgePointers(coEdges);
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    QmgBox box;
    if (const QmgCurve* uv = coEdges[i]->GetUVCurve()) {
      hasUV = true;
      // A curve whose box can't be computed is left out of the union and does not fail the call.
      if (uv->ComputeBox(nullptr, &box) == 0) td::Unite(a, td::OfBox(box));
      continue;
    }
    const QmEdge* edge = coEdges[i]->GetEdge();
    const QmgCurve* curve = edge != nullptr ? edge->GetCurve() : nullptr;
    if (curve == nullptr || td::CurveBox(*curve, edge->GetInterval(), box) != 0 || !box.IsValid()) continue;
    if (b.IsValid())
      b.Extend(box);
    else
      b = box;
  }
  if (b.IsValid()) td::ExtendByBoxInPlane(a, *plane, b);
  // The first face on a plane sets the box; each later one on the same plane widens it.
  auto [at, added] = map.try_emplace(plane);
  if (added) {
    at->second.m_domain = a;
  } else {
    td::Unite(at->second.m_domain, a);
  }
  at->second.m_bHasUVCurves = at->second.m_bHasUVCurves || hasUV;
  return 0;
}

// The limit itself still passes. [-7000, 7000] is large by its width of 14000 alone, [20000,
// 20010] by its bounds alone.
bool IsLarge(const QmgDomain& d, bool u) {
  const QmgInterval i = td::Side(d, u);
  return i.m_dMin < -kLargeValue || i.m_dMax > kLargeValue || i.m_dMax - i.m_dMin > kLargeValue;
}

uint32_t stFitPlaneToFaces(QmFace& face, EntryMap& map) {
  QmgSurface* plane = nullptr;
  if (const uint32_t s = PlaneOf(face, plane); s != 0 || plane == nullptr) return s;
  auto found = map.find(plane);
  // The stored box is in the old parameters, so a second pass for another face on this plane would
  // scale it again and overwrite the scale and shift that the UV curves still need.
  if (found == map.end() || found->second.m_bReparametrized) return 0;
  PlaneDomainEntry& e = found->second;
  QmgDomain d = e.m_domain;
  // No boundary curve gave a box, so there is nothing to fit to.
  if (d.IsEmpty()) return 0;
  QmgDomain f;
  face.GetUVDomain(f);
  if (td::IsDomainInside(f, d)) return 0;
  const QmgDomain s = plane->GetDomain();
  // This test and the one on the face's domain come before the size test, so a large box leads to
  // no re-parametrization when either holds.
  if (td::IsDomainInside(s, d)) return face.SetUVDomain(d);
  const bool largeU = IsLarge(d, true), largeV = IsLarge(d, false);
  if (!largeU && !largeV) {
    plane->Extend(d);  // the face's domain is what matters here
    return face.SetUVDomain(d);
  }
  // The plane re-parametrized: u' = su u + tu, v' = sv v + tv.
  e.m_dScaleU = e.m_dScaleV = 1.0;
  e.m_dShiftU = e.m_dShiftV = 0.0;
  if (largeU) {
    const double w = td::Width(d, true);
    e.m_dScaleU = w <= kLargeValue ? 1.0 : kTargetWidth / w;
    // The shift is in scaled units. For [20000, 44688] the width is 24688 and the scale 0.5, so
    // the shift is (-20000 - 12344) * 0.5 = -16172; the scaled box [10000, 22344] then lands on
    // [-6172, 6172]. A box that is only far out, such as [20000, 20010], keeps scale 1 and is
    // shifted by -20005.
    e.m_dShiftU = (-d.m_min.m_dX - w / 2.0) * e.m_dScaleU;
  }
  if (largeV) {
    const double w = td::Width(d, false);
    e.m_dScaleV = w <= kLargeValue ? 1.0 : kTargetWidth / w;
    e.m_dShiftV = (-d.m_min.m_dY - w / 2.0) * e.m_dScaleV;
  }
  const double su = e.m_dScaleU, sv = e.m_dScaleV, tu = e.m_dShiftU, tv = e.m_dShiftV;
  if (su != 1.0 || sv != 1.0) {
    // Both ends of the plane's domain are multiplied by the same factor, which makes this a pure
    // scaling without an offset, the same one the UV curves get later.
    const QmgDomain range(su * s.m_min.m_dX, sv * s.m_min.m_dY, su * s.m_max.m_dX, sv * s.m_max.m_dY);
    if (const uint32_t st = plane->ReparametrizeToDomain(range); st != 0) return Trace(st, __LINE__);
    // From here on d is in scaled parameters, as the shift below expects.
    d = QmgDomain(su * d.m_min.m_dX, sv * d.m_min.m_dY, su * d.m_max.m_dX, sv * d.m_max.m_dY);
    if (const uint32_t st = plane->Extend(d); st != 0) return Trace(st, __LINE__);
    e.m_bReparametrized = true;
  }
  if (tu != 0.0 || tv != 0.0) {
    // A plane's first derivatives are the same everywhere.
    const QmgDomain now = plane->GetDomain();
    QmgVector3d derivatives[4];
    const double precision = 5e-9;
    // Evaluated after the scaling, so the derivatives are per unit of the new parameters, the unit
    // of tu and tv.
    if (const uint32_t st = plane->EvaluateDerivatives(now.m_min, 1, &precision, derivatives); st != 0)
      return Trace(st, __LINE__);
    if (const uint32_t st = plane->Extend(
            QmgDomain(d.m_min.m_dX + tu, d.m_min.m_dY + tv, d.m_max.m_dX + tu, d.m_max.m_dY + tv));
        st != 0)
      return Trace(st, __LINE__);
    // Each point keeps its place while its parameters become (u + tu, v + tv).
    QmgAxis2Placement move;
    // Adding tu to u would carry a point along the u derivative by tu; moving the plane back by
    // that amount cancels it. With tu = -16172 the plane moves by +16172 times that derivative.
    move.m_origin = (derivatives[2] * tu + derivatives[1] * tv) * -1.0;
    if (const uint32_t st = plane->Transform(move); st != 0) return Trace(st, __LINE__);
    e.m_bReparametrized = true;
  }
  return 0;
}

uint32_t stApplyPlaneReparametrization(QmFace& face, const EntryMap& map) {
  QmgSurface* plane = nullptr;
  if (const uint32_t s = PlaneOf(face, plane); s != 0 || plane == nullptr) return s;
  auto found = map.find(plane);
  if (found == map.end() || !found->second.m_bReparametrized || !found->second.m_bHasUVCurves) return 0;
  const PlaneDomainEntry& e = found->second;
  // (u, v) becomes (su u + tu, sv v + tv): the library scales, then places.
  QmgAxis2Placement placement;
  placement.m_origin = QmgVector3d(e.m_dShiftU, e.m_dShiftV, 0.0);
  // The third factor stays 1 because UV curves use only the first two coordinates.
  const QmgVector3d scale(e.m_dScaleU, e.m_dScaleV, 1.0);
  QmTArray<QmCoEdge*> coEdges;
  face.GetCoEdgePointers(coEdges);
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i)
    if (QmgCurve* uv = coEdges[i]->GetUVCurve())
      if (const uint32_t s = uv->Transform(placement, &scale); s != 0) return Trace(s, __LINE__);
  return 0;
}

}  // namespace

namespace QmTrimmingTools {

uint32_t NormalizePlaneParameters(QmFace& face) {
  if (face.GetSurface() == nullptr) return Trace(kQmToolMissing, __LINE__);
  EntryMap map;
  if (const uint32_t s = stCollectPlaneBoxes(face, map); s != 0) return Trace(s, __LINE__);
  // Empty when the face's surface is not a plane.
  if (map.empty()) return 0;
  // Only this face's curves follow: a plane that others hold gets a copy of
  // the face's own first, so their boundaries keep their place.
  if (face.GetSurface()->GetReferenceCount() > 1) {
    std::vector<QmgCountedPtr<QmgSurface>*> slot{&face.m_pSurface};
    std::vector<QmUnsharedSurface> copies;
    if (const uint32_t s = QmUnshareSurfaceSlots(slot, copies, kUnit); s != 0) return Trace(s, __LINE__);
    face.AttachLoops();
    // The map is keyed by address and the face now holds the copy, so the entry, the only one
    // after a single face, is moved to the new key. Without this the fit would find no entry and
    // do nothing.
    PlaneDomainEntry entry = map.begin()->second;
    map.clear();
    map.emplace(face.GetSurface(), entry);
  }
  if (const uint32_t s = stFitPlaneToFaces(face, map); s != 0) return Trace(s, __LINE__);
  if (const uint32_t s = stApplyPlaneReparametrization(face, map); s != 0) return Trace(s, __LINE__);
  return 0;
}

// The three passes can't be merged: a plane is re-parametrized at most once, so its box must
// already cover every face on it, and the UV curves need the final scale and shift.
uint32_t NormalizePlaneParameters(QmTopoContext& context) {
  QmCountedPtrArray<QmFace> faces;
  if (const uint32_t s = context.BuildFaceIndexMap(faces, false, nullptr); s != 0) return Trace(s, __LINE__);
  EntryMap map;
  for (uint32_t i = 0; i < faces.m_uiCount; ++i)
    if (const uint32_t s = stCollectPlaneBoxes(*faces.m_pData[i], map); s != 0) return Trace(s, __LINE__);
  if (map.empty()) return 0;
  for (uint32_t i = 0; i < faces.m_uiCount; ++i)
    if (const uint32_t s = stFitPlaneToFaces(*faces.m_pData[i], map); s != 0) return Trace(s, __LINE__);
  for (uint32_t i = 0; i < faces.m_uiCount; ++i)
    if (const uint32_t s = stApplyPlaneReparametrization(*faces.m_pData[i], map); s != 0) return Trace(s, __LINE__);
  return 0;
}

}  // namespace QmTrimmingTools
