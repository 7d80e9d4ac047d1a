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

QM_GEOMLIB_API GxSurfaceCache* GxGetSolveCache(const GxSurface& surface, const GxExtent2d& extent);
// Whether the patch tree's root box is finite (a net with a NaN or an
// infinite point gives boxes that are not).
QM_GEOMLIB_API bool GxHasFiniteTree(const GxSurfaceCache& cache);
