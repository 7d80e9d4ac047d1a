// The evaluation cache of a surface, and the bounding volumes of a surface
// without a control net of its own: those of the root of its evaluation
// cache, which covers the whole surface.
#include "geomlib/base/GxDirectionCone.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/base/GxParallelepiped.h"
#include "geomlib/cache/GxGlobalCache.h"
#include "geomlib/cache/GxSurfaceCache.h"
#include "geomlib/surfaces/GxSurface.h"

// The trimmed-surface kind is asked for first, and the plain surface kind is tried only when that
// yields null, so the result may still be null.
GxObject* GxSurface::GetEvalCache() const {
  auto* self = const_cast<GxSurface*>(this);
  GxObject* entry = GxGlobalCache::GetOrCreate(kGxCacheKindTrimmedSurface, self);
  return entry != nullptr ? entry : GxGlobalCache::GetOrCreate(kGxCacheKindSurface, self);
}

// The extent is ignored: a caller passing a smaller one still gets volumes for the whole surface.
// Each output may be null and is then skipped.
GxStatus GxSurface::ComputeBoundingVolume(const GxExtent2d&, GxExtent3d* box, GxParallelepiped* slab,
                                          GxDirectionCone* normalCone) const {
  GxObject* entry = GetEvalCache();
  // The static_cast that follows relies on this class check.
  if (entry == nullptr || !entry->IsKindOf(kGxClassSurfaceCache)) return kGxOutOfMemory;
  auto* cache = static_cast<GxSurfaceCache*>(entry);
  GxTree* tree = cache->EnsureTree();
  if (tree == nullptr) return kGxOutOfMemory;
  GxTreeNode* root = tree->GetRoot();
  const GxSrfPatch* record = GxSurfaceCache::GetPatch(root);
  if (record == nullptr) return kGxOutOfMemory;
  double radius = 0.0;
  root->m_oBox.GetCenterAndRadius(nullptr, &radius);
  // Box and slab are widened by a twentieth of the root box's radius: a radius of 10 moves each
  // side out by 0.5.
  const double grow = radius / 20.0;
  if (box != nullptr) {
    *box = root->m_oBox;
    box->m_oMin = box->m_oMin - GxVector3d{grow, grow, grow};
    box->m_oMax = box->m_oMax + GxVector3d{grow, grow, grow};
  }
  if (slab != nullptr) {
    *slab = record->m_oVolume;
    GxExtent1d e[3];
    slab->GetIntervals(&e[0], &e[1], &e[2]);
    for (GxExtent1d& interval : e) {
      interval.m_dMin -= grow;
      interval.m_dMax += grow;
    }
    slab->SetIntervals(e[0], e[1], e[2]);
  }
  if (normalCone != nullptr) {
    // The cone is copied without widening. If it is unavailable, box and slab have already been
    // written.
    const GxDirectionCone* cone = cache->GetPatchNormalCone(root);
    if (cone == nullptr) return kGxOutOfMemory;
    *normalCone = *cone;
  }
  return kGxSuccess;
}
