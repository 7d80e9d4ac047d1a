// The pruning of the patches that lie outside a face: the solvers skip a
// node classified outside while the trimming of the cache is to be trusted
// and its pruning is not paused.
#include "geomlib/cache/GxSurfaceCache.h"

bool GxSurfaceCache::IsPatchActive(const GxTreeNode* node) {
  const GxSrfPatch* patch = node != nullptr ? GetPatch(node) : nullptr;
  if (patch == nullptr || patch->m_uiClassified == 0 || patch->m_uiRegion != kGxRegionOutside) return true;
  const GxObject* owner = node->m_pTree != nullptr ? node->m_pTree->GetOwner() : nullptr;
  if (owner == nullptr || !owner->IsKindOf(kGxClassSurfaceCache)) return true;
  const GxTrimFlags& flags = static_cast<const GxSurfaceCache*>(owner)->GetTrimFlags();
  return flags.m_uiReady == 0 || flags.m_uiStale != 0 || flags.m_uiPruning == 0;
}
