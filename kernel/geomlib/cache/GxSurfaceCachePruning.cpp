// The pruning of what lies outside a face: the solvers skip a node
// classified outside, and drop a solution classified outside, while the
// trimming of the cache is to be trusted, its pruning is not paused and
// the solve is one for the face (GxFaceSolveScope).
#include "geomlib/cache/GxSurfaceCache.h"

#include "geomlib/cache/GxBorderSearchScope.h"
#include "geomlib/cache/GxFaceSolveScope.h"

namespace {

// The node's tree's cache when it is a surface cache whose trimming is
// ready, not stale and pruning, in a solve for its face; null otherwise.
// A plain surface cache fails on its flags.
const GxSurfaceCache* FindPruningCache(const GxTreeNode* node) {
  const GxObject* owner = node->m_pTree != nullptr ? node->m_pTree->GetOwner() : nullptr;
  if (owner == nullptr || !owner->IsKindOf(kGxClassSurfaceCache)) return nullptr;
  const GxSurfaceCache* cache = static_cast<const GxSurfaceCache*>(owner);
  return cache->KeepsToFace() ? cache : nullptr;
}

}  // namespace

bool GxSurfaceCache::KeepsToFace() const {
  const GxTrimFlags& flags = GetTrimFlags();
  return flags.m_uiReady != 0 && flags.m_uiStale == 0 && flags.m_uiPruning != 0 && GxFaceSolveScope::Covers(GetSurface());
}

bool GxSurfaceCache::IsPatchActive(const GxTreeNode* node) {
  const GxSrfPatch* patch = node != nullptr ? GetPatch(node) : nullptr;
  if (patch == nullptr || patch->m_uiClassified == 0 || patch->m_uiRegion != kGxRegionOutside) return true;
  return FindPruningCache(node) == nullptr;
}

bool GxSurfaceCache::IsParamInDomain(const GxTreeNode* node, double u, double v) {
  if (node == nullptr) return true;
  const GxSurfaceCache* cache = FindPruningCache(node);
  if (cache == nullptr) return true;
  // A point in a patch wholly inside the face needs no classification.
  const GxSrfPatch* patch = GetPatch(node);
  if (patch != nullptr && patch->m_uiClassified != 0 && patch->m_uiRegion == kGxRegionInside) {
    const double* box = patch->m_aBox;
    if (box[0] <= u && u <= box[2] && box[1] <= v && v <= box[3]) return true;
  }
  bool inside = true;
  return cache->IsInsideDomain(u, v, &inside) != kGxSuccess || inside;
}

bool GxSurfaceCache::SearchesBoundaries(const GxTreeNode* node) {
  if (GxBorderSearchScope::IsActive()) return true;
  const GxObject* owner = node != nullptr && node->m_pTree != nullptr ? node->m_pTree->GetOwner() : nullptr;
  if (owner == nullptr || !owner->IsKindOf(kGxClassSurfaceCache)) return true;
  const GxTrimFlags& flags = static_cast<const GxSurfaceCache*>(owner)->GetTrimFlags();
  return flags.m_uiSwitched == 0 || flags.m_uiUntrimmed != 0;
}
