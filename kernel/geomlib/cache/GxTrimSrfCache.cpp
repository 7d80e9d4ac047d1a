/*
 * Extends the plain surface cache with a face's trimming, so that points and leaves can be told
 * inside or outside the face. Build makes the surface patches if there are none, refreshes the
 * parameter curves, enters edge-uses and then vertex-uses into the leaves, and finally classifies
 * the leaves. The trim flags carry the outcome: point queries trust the trimming only while it is
 * pruning, ready and not stale. ServeUntrimmed goes back to the bare surface, and neither it nor a
 * nested Build touches the tree while a build is running.
 */
#include "geomlib/cache/GxTrimSrfCache.h"

#include <algorithm>
#include <cmath>

#include "geomlib/base/GxContext.h"
#include "geomlib/cache/GxTrimRecords.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxClassRecord.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxTopology.h"
#include "geomlib/topology/GxVertex.h"
#include "geomlib/topology/GxVertexuse.h"

namespace {

GxSurface* SurfaceOf(GxFace* face) { return face != nullptr ? face->GetSurface() : nullptr; }

// A null face or a face without a surface gives a default extent, so the constructor can form its
// base-class arguments for either.
GxExtent2d DomainOf(GxFace* face) {
  GxSurface* surface = SurfaceOf(face);
  return surface != nullptr ? surface->GetNaturalUVDomain() : GxExtent2d();
}

// Holds the build-in-progress flag and the B-rep's drop-single-compound
// flag for the time of a trimming build and restores both on every exit.
class BuildScope {
 public:
  explicit BuildScope(uint32_t& inProgress) : m_rInProgress(inProgress) { m_rInProgress = 1; }
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;
  ~BuildScope() {
    // The B-rep is null when the build returned before HoldDropFlag; its flag was not changed then
    // and is left alone.
    if (m_pBrep != nullptr) m_pBrep->SetDropSingleCEntity(m_uiSavedDrop);
    m_rInProgress = 0;
  }
  void HoldDropFlag(GxBrep* brep) {
    m_pBrep = brep;
    m_uiSavedDrop = brep->GetDropSingleCEntity();
    brep->SetDropSingleCEntity(1);
  }

 private:
  uint32_t& m_rInProgress;
  GxBrep* m_pBrep = nullptr;
  uint32_t m_uiSavedDrop = 0;
};

}  // namespace

GxTrimSrfCache::GxTrimSrfCache(GxFace* face, double chordTolerance, double angleTolerance, double aspectRatioLimit,
                               double edgeLengthLimit, double minimumEdgeSize, double minimumRelativeSize)
    : GxSurfaceCache(SurfaceOf(face), DomainOf(face), chordTolerance, angleTolerance, aspectRatioLimit,
                     edgeLengthLimit, minimumEdgeSize, minimumRelativeSize) {}

GxFace* GxTrimSrfCache::GetFace() const {
  GxObject* owner = GxGetGeometryOwner(GetSurface());
  return owner != nullptr && owner->IsKindOf(kGxClassFace) ? static_cast<GxFace*>(owner) : nullptr;
}

// Ready alone is not enough: an adapter cache, or a face outside a B-rep, becomes ready without
// its leaves being classified.
bool GxTrimSrfCache::HasClassifiedLeaves() const {
  const GxTrimFlags& flags = GetTrimFlags();
  return flags.m_uiReady != 0 && flags.m_uiClassified != 0 && flags.m_uiStale == 0;
}

GxStatus GxTrimSrfCache::Build() {
  GxTrimFlags& flags = GetTrimFlags();
  if (IsAdapterCache()) {
    flags.m_uiReady = 1;
    return kGxSuccess;
  }
  // Reached again from within its own build: the outer build still walks
  // the tree and its pools, so they are left as they are.
  if (m_uiBuildInProgress != 0) return kGxSuccess;
  BuildScope scope(m_uiBuildInProgress);
  // An existing tree is kept, and the trimming is entered into it.
  if (GetTree() == nullptr || GetTree()->GetRoot() == nullptr) {
    const GxStatus status = GxSurfaceCache::Build();
    if (status != kGxSuccess) return status;
  }
  GxFace* face = GetFace();
  GxBrep* brep = face != nullptr ? face->GetBrep() : nullptr;
  // A face outside any B-rep has no guard against a build reaching itself
  // again: it is served as the plain surface cache.
  if (brep == nullptr) {
    flags.m_uiReady = 1;
    return kGxSuccess;
  }
  // Success does not mean ready here: the flags are left untouched, so a caller has to look at the
  // ready flag and not just at the status.
  if (brep->GetDropSingleCEntity() != 0) return kGxSuccess;
  scope.HoldDropFlag(brep);

  GxFace::CurveUpdateStats stats;
  // This has to come before the insertions, which work on the parameter curves of the edge-uses.
  GxStatus status = face->UpdateCurvesOnSurface(true, nullptr, nullptr, &stats);
  if (status != kGxSuccess) return status;

  GxExtent2d trimmed;
  GxTA<GxLoopuse*> loopuses;
  face->GetLoopuses(loopuses);
  for (uint32_t l = 0; l < loopuses.GetCount(); ++l) {
    GxTA<GxEdgeuse*> edgeuses;
    loopuses[l]->GetEdgeuses(edgeuses);
    for (uint32_t k = 0; k < edgeuses.GetCount(); ++k)
      if ((status = InsertEdgeuse(edgeuses[k], true, trimmed)) != kGxSuccess) return status;
  }
  // Vertices follow the edges because entering an edge may halve leaves; the vertex records then
  // hang on the final, smaller ones.
  for (uint32_t l = 0; l < loopuses.GetCount(); ++l) {
    GxTA<GxVertexuse*> vertexuses;
    loopuses[l]->GetVertexuses(vertexuses);
    for (uint32_t k = 0; k < vertexuses.GetCount(); ++k)
      if ((status = InsertVertexuse(vertexuses[k], trimmed)) != kGxSuccess) return status;
  }
  flags.m_uiUntrimmed = 0;
  // From here on IsInsideDomain really classifies points, unless the cache is stale; before, it
  // answers inside for any point.
  flags.m_uiPruning = 1;
  flags.m_uiReady = 1;

  const GxExtent2d d = GetSurface()->GetNaturalUVDomain();
  constexpr double kNear = 1e-12;
  // The slack of 1e-12 accepts trimming that just touches the domain's border. The test is written
  // negated so that a NaN bound also ends in kGxDegenerate.
  if (!(d.UMin() <= trimmed.UMax() + kNear && d.VMin() <= trimmed.VMax() + kNear &&
        trimmed.UMin() - kNear <= d.UMax() && trimmed.VMin() - kNear <= d.VMax()))
    return kGxDegenerate;
  // A domain of 0 to 1 in u with trimming from -0.1 to 0.6 gives 0 to 0.6.
  m_oTrimmedBox = GxExtent2d(std::max(d.UMin(), trimmed.UMin()), std::max(d.VMin(), trimmed.VMin()),
                             std::min(d.UMax(), trimmed.UMax()), std::min(d.VMax(), trimmed.VMax()));
  // Cleared first and set only on success, so a failed classification leaves HasClassifiedLeaves
  // false.
  flags.m_uiClassified = 0;
  status = ClassifyLeaves();
  if (status == kGxSuccess) flags.m_uiClassified = 1;
  return status;
}

GxStatus GxTrimSrfCache::ServeUntrimmed() {
  // A running build still walks the tree that the reset would take away.
  if (m_uiBuildInProgress != 0) return kGxBadArgument;
  ResetToUnbuilt();
  GxTrimFlags& flags = GetTrimFlags();
  // Saved across the reset of the flags; otherwise a face that has changed would look up to date.
  const uint32_t stale = flags.m_uiStale;
  flags = GxTrimFlags();
  flags.m_uiStale = stale;
  m_oTrimmedBox = GxExtent2d();
  // The base version is named explicitly, since the virtual call would run the trimming again.
  const GxStatus status = GxSurfaceCache::Build();
  if (status == kGxSuccess) flags.m_uiReady = 1;
  return status;
}

GxStatus GxTrimSrfCache::IsInsideDomain(double u, double v, bool* inside) const {
  if (inside == nullptr) return kGxBadArgument;
  *inside = true;
  const GxTrimFlags& flags = GetTrimFlags();
  if (flags.m_uiPruning == 0 || flags.m_uiReady == 0 || flags.m_uiStale != 0) return kGxSuccess;
  GxFace* face = GetFace();
  if (face == nullptr) return kGxSuccess;
  GxClassRecord record;
  // Should the kind stay unclassified, the point counts as outside. A failed call instead leaves
  // *inside true, so a point is not lost to an error.
  record.m_uiKind = kGxClassUnclassified;
  const GxStatus status = face->ClassifyParameterPoint(u, v, 0, 1, &record, nullptr, nullptr);
  if (status != kGxSuccess) return status;
  *inside = record.m_uiKind == kGxClassInside || record.m_uiKind == kGxClassOnEdge ||
            record.m_uiKind == kGxClassAtVertex;
  return kGxSuccess;
}

GxStatus GxTrimSrfCache::InsertVertexuse(GxVertexuse* vertexuse, GxExtent2d& trimmedBox) {
  if (vertexuse == nullptr || GetSurface() == nullptr) return kGxOutOfMemory;
  double u = 0.0;
  double v = 0.0;
  GxStatus status = vertexuse->ComputeUV(&u, &v);
  if (status != kGxSuccess) return status;
  if (!std::isfinite(u) || !std::isfinite(v)) return kGxBadArgument;
  GxVector3d point, tu, tv;
  if ((status = GetSurface()->EvaluatePointAndTangents(u, v, 0, 0, &point, &tu, &tv)) != kGxSuccess) return status;
  double su = tu.Length();
  double sv = tv.Length();
  // A speed below a tenth of the other is replaced by the other, which keeps the box from growing
  // huge where one tangent nearly vanishes. With speeds 0.5 and 10 and tolerance 0.01, the half
  // extent in u is 0.001 instead of 0.02.
  if (sv / 10.0 > su) su = sv;
  if (su / 10.0 > sv) sv = su;
  const GxVertex* vertex = vertexuse->GetVertex();
  const double t = vertex != nullptr ? vertex->GetTolerance() : 0.0;
  double du = t / su;
  double dv = t / sv;
  // A vanished parameter speed or a tolerance that is no size: the point
  // alone.
  if (!(du >= 0.0) || !std::isfinite(du)) du = 0.0;
  if (!(dv >= 0.0) || !std::isfinite(dv)) dv = 0.0;
  const GxExtent2d box(u - du, v - dv, u + du, v + dv);
  GxTA<GxTreeNode*> nodes;
  if ((status = FindNodesInBox(box, nodes)) != kGxSuccess) return status;
  for (uint32_t i = 0; i < nodes.GetCount(); ++i) {
    // Rings hang on leaves, so interior nodes found in the box are passed over.
    if (nodes[i]->HasChildren()) continue;
    GxSrfPatch* patch = GetPatch(nodes[i]);
    // Each leaf needs a record of its own, because the ring links are stored in the record.
    GxTrimVertexRecord* record = NewTrimVertexRecord();
    if (record == nullptr) return kGxOutOfMemory;
    patch->m_uiRegion = kGxRegionBoundary;
    record->m_pVertexuse = vertexuse;
    record->m_dU = u;
    record->m_dV = v;
    record->m_dHalfU = du;
    record->m_dHalfV = dv;
    GxPushRingFront(patch->m_pVertexRing, record);
  }
  trimmedBox = Unite(trimmedBox, box);
  return kGxSuccess;
}

GxExtent2d GxTrimSrfCache::Unite(const GxExtent2d& a, const GxExtent2d& b) {
  // An inverted box counts as empty and must not enter the minimum and maximum: 1 to 0 joined with
  // 5 to 6 would give 1 to 6. If both are empty, the result is the empty second box.
  if (a.UMin() > a.UMax() || a.VMin() > a.VMax()) return b;
  if (b.UMin() > b.UMax() || b.VMin() > b.VMax()) return a;
  return GxExtent2d(std::min(a.UMin(), b.UMin()), std::min(a.VMin(), b.VMin()), std::max(a.UMax(), b.UMax()),
                    std::max(a.VMax(), b.VMax()));
}
