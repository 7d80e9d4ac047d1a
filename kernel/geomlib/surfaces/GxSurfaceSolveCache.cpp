/*
 * Hands out a surface's own evaluation cache only when it is the right kind, was built for this
 * very surface object, covers the extent and has a tree with a root.
 */
#include "geomlib/surfaces/GxSurfaceSolveCache.h"

#include <cmath>

#include "geomlib/cache/GxSurfaceCache.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

bool Finite(const GxVector3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

GxSurfaceCache* GxGetSolveCache(const GxSurface& surface, const GxExtent2d& extent, bool exactOnly, bool deferred) {
  GxObject* entry = surface.GetEvalCache();
  // The kind is tested first because the cast below is unchecked.
  if (entry == nullptr || !entry->IsKindOf(kGxClassSurfaceCache)) return nullptr;
  auto* cache = static_cast<GxSurfaceCache*>(entry);
  if (cache->IsAdapterCache() || cache->GetSurface() != &surface) return nullptr;
  if (!extent.IsInside(cache->GetDomain())) return nullptr;
  // A deferred caller gets an existing tree as it stands; in every other case EnsureTree supplies
  // it.
  GxTree* tree = deferred && cache->GetSearchTree() != nullptr ? cache->GetSearchTree() : cache->EnsureTree();
  if (tree == nullptr || tree->GetRoot() == nullptr) return nullptr;
  if (exactOnly && !cache->HasExactPatches()) return nullptr;
  return cache;
}

bool GxHasFiniteTree(const GxSurfaceCache& cache) {
  // The root's box holds the refined leaves' boxes: finite alike.
  const GxTree* tree = cache.GetSearchTree();
  if (tree == nullptr || tree->GetRoot() == nullptr) return false;
  // One test of the root box replaces a walk over the leaves.
  const GxExtent3d& box = tree->GetRoot()->m_oBox;
  return Finite(box.m_oMin) && Finite(box.m_oMax);
}
