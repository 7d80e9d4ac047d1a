/*
 * Cuts a surface patch or curve piece to the region being solved and classes each of its sides or
 * ends as border, crease or inner. A preparation answers in two parts: the status reports missing
 * data or a failure, and the usable flag tells whether anything is left to solve, so the output
 * record counts only when both are good. The counting functions walk a tree and run the same
 * preparation on each leaf, which keeps their totals in step with what a solve would accept. The
 * side tests at the end compare a solved point with the prepared record.
 */
#include "geomlib/solvers/GxSurfacePatchPreparation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geomlib/cache/GxCurveCache.h"
#include "geomlib/cache/GxSurfaceCache.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/solvers/GxGlobalSolver.h"

namespace {

// The tolerance follows a alone: 1e-12 at a = 0 and 1e-9 at a = 999.
bool Near(double a, double b) { return std::fabs(a - b) <= (std::fabs(a) + 1.0) * 1e-12; }

}  // namespace

GxStatus GxPrepareSurfacePatch(const GxTreeNode* node, const GxExtent2d& domain, GxPreparedPatch* out,
                               bool* usable) {
  *usable = false;
  const GxSrfPatch* record = node != nullptr ? GxSurfaceCache::GetPatch(node) : nullptr;
  if (record == nullptr) return kGxOutOfMemory;
  if (!GxSurfaceCache::IsPatchActive(node)) return kGxSuccess;
  out->record = record;
  out->domain = domain;
  out->boundaries = GxSurfaceCache::SearchesBoundaries(node);
  const GxExtent2d E = record->GetBox();
  const GxExtent2d& D = domain;
  // The output is already partly filled here, so a patch rejected from this point on leaves a
  // record that must not be used.
  if (E.UMin() > D.UMax() + 1e-12 || E.VMin() > D.VMax() + 1e-12 || E.UMax() < D.UMin() - 1e-12 ||
      E.VMax() < D.VMin() - 1e-12)
    return kGxSuccess;
  // A side at or beyond the domain's bound is border whatever its continuity. For a patch over u
  // from 0 to 0.5 and a domain from 0.2 to 1, side 0 is border and side 1 is decided by its
  // continuity, stored one entry further on.
  const bool border[4] = {E.UMin() <= D.UMin(), E.UMax() >= D.UMax(), E.VMin() <= D.VMin(), E.VMax() >= D.VMax()};
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t continuity = record->m_aContinuity[k + 1];
    out->sides[k] = border[k] ? kGxSideOnBorder : continuity <= kGxContinuityG0 ? kGxSideOnCrease : kGxSideInner;
  }
  out->extent = E;
  if (!E.IsInside(D)) {
    out->extent = GxExtent2d(std::max(E.UMin(), D.UMin()), std::max(E.VMin(), D.VMin()), std::min(E.UMax(), D.UMax()),
                             std::min(E.VMax(), D.VMax()));
    const GxExtent2d& C = out->extent;
    // Patches that merely touch the domain pass the box test above and end here: u from 0 to 1
    // against 1 to 2 leaves a width of 0, below the 2e-12 required. The negated form rejects
    // values that are not numbers too.
    if (!(C.UMax() - C.UMin() >= (std::fabs(C.UMax()) + 1.0) * 1e-12) ||
        !(C.VMax() - C.VMin() >= (std::fabs(C.VMax()) + 1.0) * 1e-12))
      return kGxSuccess;
  }
  *usable = true;
  return kGxSuccess;
}

namespace {

// The leaves of the tree under the root that the usable test accepts,
// walked with a stack of its own.
template <typename Usable>
GxStatus CountUsableLeaves(const GxTreeNode* root, uint64_t* count, Usable usableLeaf) {
  *count = 0;
  std::vector<const GxTreeNode*> stack;
  if (root != nullptr) stack.push_back(root);
  while (!stack.empty()) {
    const GxTreeNode* node = stack.back();
    stack.pop_back();
    if (GxIsSplittableNode(node)) {
      // The right child goes on first, so the left subtree is visited before it.
      if (node->m_pRight != nullptr) stack.push_back(node->m_pRight);
      stack.push_back(node->m_pLeft);
      continue;
    }
    bool usable = false;
    const GxStatus status = usableLeaf(node, &usable);
    if (status != kGxSuccess) return status;
    if (usable) ++*count;
  }
  return kGxSuccess;
}

}  // namespace

GxStatus GxCountUsablePatches(const GxTreeNode* root, const GxExtent2d& domain, uint64_t* count) {
  return CountUsableLeaves(root, count, [&](const GxTreeNode* node, bool* usable) {
    GxPreparedPatch patch;
    return GxPrepareSurfacePatch(node, domain, &patch, usable);
  });
}

GxStatus GxCountUsablePieces(const GxCurveCache& cache, const GxTreeNode* root, const GxExtent1d& interval,
                             uint64_t* count) {
  return CountUsableLeaves(root, count, [&](const GxTreeNode* node, bool* usable) {
    GxPreparedPiece piece;
    return GxPrepareCurvePiece(cache, node, interval, &piece, usable);
  });
}

GxStatus GxPrepareCachePatch(const GxSurfaceCache* cache, const GxTreeNode* node, const GxExtent2d* domain,
                             GxPreparedPatch* out, bool* usable) {
  *usable = false;
  if (cache == nullptr || cache->GetSurface() == nullptr || domain == nullptr) return kGxOutOfMemory;
  return GxPrepareSurfacePatch(node, *domain, out, usable);
}

GxStatus GxPrepareCurvePiece(const GxCurveCache& cache, const GxTreeNode* node, const GxExtent1d& interval,
                             GxPreparedPiece* out, bool* usable) {
  *usable = false;
  const GxCurvePieceRun* run = GxCurveCache::GetNodeRun(node);
  if (run == nullptr) return kGxOutOfMemory;
  const GxExtent1d whole = cache.GetNodeInterval(node);
  if (whole.IsEmpty()) return kGxOutOfMemory;
  double a = whole.m_dMin, b = whole.m_dMax;
  if (a > interval.m_dMax || b < interval.m_dMin) return kGxSuccess;
  out->ends[0] = a <= interval.m_dMin ? kGxSideOnBorder : run->m_uiStartCode <= kGxContinuityG0 ? kGxSideOnCrease : kGxSideInner;
  out->ends[1] = b >= interval.m_dMax ? kGxSideOnBorder : run->m_uiEndCode <= kGxContinuityG0 ? kGxSideOnCrease : kGxSideInner;
  const double e = (std::fabs(a) + std::fabs(b) + 1.0) * 1e-12;
  // An overhang within e is left uncut; for a piece from 1 to 2, e is 4e-12. Against an interval
  // ending at 1 that piece is cut to length 0 and is not usable.
  if (a + e < interval.m_dMin || b - e > interval.m_dMax) {
    a = std::max(a, interval.m_dMin);
    b = std::min(b, interval.m_dMax);
    if (b - a < (std::fabs(b) + 1.0) * 1e-12) return kGxSuccess;
  }
  out->range = GxExtent1d{a, b};
  *usable = true;
  return kGxSuccess;
}

GxStatus GxPreparePieceAndPatch(const GxCurveCache* curveCache, const GxSurfaceCache* surfaceCache,
                                const GxTreeNode* curveNode, const GxExtent1d* interval, const GxTreeNode* surfaceNode,
                                const GxExtent2d* domain, GxPreparedPiece* piece, GxPreparedPatch* patch,
                                bool* usable) {
  *usable = false;
  if (curveCache == nullptr || curveCache->GetCurve() == nullptr) return kGxOutOfMemory;
  GxStatus status = GxPrepareCachePatch(surfaceCache, surfaceNode, domain, patch, usable);
  // The piece is tried only once the patch is usable, and it then sets the flag anew. A filled
  // patch can therefore come back with usable false.
  if (status != kGxSuccess || !*usable) return status;
  return GxPrepareCurvePiece(*curveCache, curveNode, interval != nullptr ? *interval : curveCache->GetInterval(), piece,
                             usable);
}

bool GxIsOnPatchSide(const GxExtent2d& extent, uint32_t k, double u, double v) {
  switch (k) {
    case 0: return Near(u, extent.UMin());
    case 1: return Near(u, extent.UMax());
    case 2: return Near(v, extent.VMin());
    default: return Near(v, extent.VMax());
  }
}

bool GxIsOnUnsearchedSide(const GxPreparedPatch& patch, double u, double v) {
  if (patch.boundaries) return false;
  // The patch's own sides count only where they are border or crease, while the domain's four
  // bounds count in any case. A point on an inner side away from the domain's border gives false.
  for (uint32_t k = 0; k < 4; ++k)
    if ((patch.Unsearched(k) && GxIsOnPatchSide(patch.extent, k, u, v)) || GxIsOnPatchSide(patch.domain, k, u, v))
      return true;
  return false;
}
