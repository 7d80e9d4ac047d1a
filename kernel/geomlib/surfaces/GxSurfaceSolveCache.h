#pragma once
// The evaluation cache the global solves of a surface run on: the
// surface's cache with its patch tree, when the extent asked lies in the
// cache's domain. Null where the solves keep their sampled forms: a
// surface without a context or whose cache cannot be built (an adapter
// cache has no patches), or an extent reaching past the cached domain.
#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"

class GxSurface;
class GxSurfaceCache;

// exactOnly: only a cache of exact patches (the solves that have a sampled
// form keep it for a surface the cache approximates, whose patch boxes
// need not hold the surface). deferred: the tree as it stands, for a
// search that refines the deferred leaves it reaches
// (GxSurfaceCache::BuildDeferred); else the whole tree.
QM_GEOMLIB_API GxSurfaceCache* GxGetSolveCache(const GxSurface& surface, const GxExtent2d& extent,
                                               bool exactOnly = true, bool deferred = false);
// Whether the patch tree's root box is finite (a net with a NaN or an
// infinite point gives boxes that are not).
QM_GEOMLIB_API bool GxHasFiniteTree(const GxSurfaceCache& cache);
