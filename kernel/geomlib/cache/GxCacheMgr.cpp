#include "geomlib/cache/GxCacheMgr.h"

#include <algorithm>
#include <numbers>

#include "geomlib/adapters/GxQmCurve.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/cache/GxBrepCache.h"
#include "geomlib/cache/GxCache.h"
#include "geomlib/cache/GxCurveCache.h"
#include "geomlib/cache/GxGlobalCache.h"
#include "geomlib/cache/GxQmCurveCache.h"
#include "geomlib/cache/GxSurfaceCache.h"
#include "geomlib/cache/GxTrimSrfCache.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxTopology.h"

GxCacheMgr::GxCacheMgr(GxContext* context, uint32_t curveLimit, uint32_t surfaceLimit, uint32_t trimmedSurfaceLimit,
                       uint32_t brepLimit)
    : m_pManagedContext(context) {
  GxGlobalCache* global = context != nullptr ? context->GetGlobalCache() : nullptr;
  if (global == nullptr) return;
  if (global->m_pManager == nullptr) global->m_pManager = this;
  const uint32_t limits[4] = {curveLimit, surfaceLimit, trimmedSurfaceLimit, brepLimit};
  for (uint32_t kind = 0; kind < 4; ++kind) {
    if (global->m_apCaches[kind] == nullptr) {
      // The caches live in the context of the manager that owns the chain.
      global->m_apCaches[kind] = new (global->m_pManager->GetContext()) GxCache();
      if (global->m_apCaches[kind] == nullptr) continue;
    }
    global->m_apCaches[kind]->PushLimit(limits[kind]);
  }
}

GxCacheMgr::~GxCacheMgr() {
  GxGlobalCache* global = m_pManagedContext != nullptr ? m_pManagedContext->GetGlobalCache() : nullptr;
  if (global == nullptr) return;
  for (uint32_t kind = 0; kind < global->m_uiKindCount; ++kind) {
    GxCache* cache = global->m_apCaches[kind];
    if (cache == nullptr) continue;
    cache->PopLimit();
    if (cache->GetLimitDepth() <= 1) {
      delete cache;
      global->m_apCaches[kind] = nullptr;
      global->m_pManager = nullptr;
    }
  }
}

GxStatus GxCacheMgr::BuildEntry(uint32_t, GxObject*, GxObject*, GxObject** entry) {
  if (entry != nullptr) *entry = nullptr;
  return kGxSuccess;
}

namespace {

// The new cache as the entry once it is built; deleted when it cannot be
// made or built.
template <typename Cache>
GxStatus TakeBuilt(Cache* cache, GxObject** entry) {
  if (cache == nullptr) return kGxOutOfMemory;
  const GxStatus status = cache->Build();
  if (status != kGxSuccess) {
    delete cache;
    return status;
  }
  *entry = cache;
  return kGxSuccess;
}

// The chord tolerance of a surface's patches from its size: the spread of
// four points about its middle.
GxStatus SurfaceChordTolerance(const GxSurface& surface, double* size) {
  const GxExtent2d d = surface.GetNaturalUVDomain();
  static constexpr double kFractions[5][2] = {{0.5, 0.5}, {0, 0}, {0.9, 0.1}, {0.1, 0.9}, {1, 1}};
  GxVector3d points[5];
  for (uint32_t k = 0; k < 5; ++k) {
    const double u = std::clamp(d.UMin() + kFractions[k][0] * (d.UMax() - d.UMin()), d.UMin(), d.UMax());
    const double v = std::clamp(d.VMin() + kFractions[k][1] * (d.VMax() - d.VMin()), d.VMin(), d.VMax());
    const GxStatus status = surface.EvaluatePoint(u, v, &points[k]);
    if (status != kGxSuccess) return status;
  }
  double spread = 0.0;
  for (uint32_t k = 1; k < 5; ++k) spread += (points[k] - points[0]).Length();
  *size = spread * 0.5 / 40.0;
  return kGxSuccess;
}

constexpr double kPatchAngleTolerance = 20.0 * std::numbers::pi / 180.0;

}  // namespace

// The entry classes of the kinds are built on demand by the rules below.
GxStatus GxCacheMgrCrv::BuildEntry(uint32_t kind, GxObject* object, GxObject* existing, GxObject** entry) {
  if (kind != kGxCacheKindCurve) return GxCacheMgr::BuildEntry(kind, object, existing, entry);
  if (entry == nullptr) return kGxBadArgument;
  *entry = nullptr;
  if (object == nullptr || !object->IsKindOf(kGxClassCurve)) return kGxBadArgument;
  GxExtent1d interval;
  static_cast<GxCurve*>(object)->GetNaturalInterval(&interval);
  if (existing != nullptr) {
    *entry = existing;
    return kGxSuccess;
  }
  GxContext* context = object->GetContext();
  if (context == nullptr) return kGxOutOfMemory;
  auto* curve = static_cast<GxCurve*>(object);
  const double chordTolerance = curve->ApproximateLength(interval, 5) / 250.0;
  // An adapter curve has no control net: its pieces are sub-curves of it.
  if (curve->IsKindOf(kGxClassQmCurve))
    return TakeBuilt(new (context) GxQmCurveCache(curve, interval, 1, chordTolerance, 15.0, 0.0, 0, 1, 0.0, 0.0001),
                     entry);
  auto* cache = new (context) GxCurveCache(curve, interval, 1, chordTolerance, 15.0, 0.0, 0, 1, 0.0, 0.0001);
  return TakeBuilt(cache, entry);
}

GxStatus GxCacheMgrSrf::BuildEntry(uint32_t kind, GxObject* object, GxObject* existing, GxObject** entry) {
  if (kind != kGxCacheKindSurface) return GxCacheMgrCrv::BuildEntry(kind, object, existing, entry);
  if (entry == nullptr) return kGxBadArgument;
  *entry = nullptr;
  if (object == nullptr || !object->IsKindOf(kGxClassSurface)) return kGxBadArgument;
  if (existing != nullptr) {
    *entry = existing;
    return kGxSuccess;
  }
  auto* surface = static_cast<GxSurface*>(object);
  double size = 0.0;
  const GxStatus status = SurfaceChordTolerance(*surface, &size);
  if (status != kGxSuccess) return status;
  GxContext* context = object->GetContext();
  if (context == nullptr) return kGxOutOfMemory;
  auto* cache = new (context)
      GxSurfaceCache(surface, surface->GetNaturalUVDomain(), size, kPatchAngleTolerance, 0.0, 0.0, 0.0, 0.001);
  if (cache == nullptr) return kGxOutOfMemory;
  // Its leaves refined as the searches reach them, or all at once when the
  // tree is asked for whole.
  const GxStatus built = cache->BuildDeferred();
  if (built != kGxSuccess) {
    delete cache;
    return built;
  }
  *entry = cache;
  return kGxSuccess;
}

GxStatus GxCacheMgrTSrf::BuildEntry(uint32_t kind, GxObject* object, GxObject* existing, GxObject** entry) {
  if (kind != kGxCacheKindTrimmedSurface) return GxCacheMgrSrf::BuildEntry(kind, object, existing, entry);
  if (entry == nullptr) return kGxBadArgument;
  *entry = nullptr;
  // Only a surface that lies on a face has a trimmed-surface entry.
  if (object == nullptr || !object->IsKindOf(kGxClassSurface)) return kGxSuccess;
  auto* surface = static_cast<GxSurface*>(object);
  GxObject* owner = GxGetGeometryOwner(surface);
  if (owner == nullptr || !owner->IsKindOf(kGxClassFace)) return kGxSuccess;
  auto* face = static_cast<GxFace*>(owner);
  if (existing != nullptr) {
    // Kept while built and current, while the face's B-rep is being edited
    // (a build of that B-rep may be using it), and unbuilt while the
    // context defers the trimming.
    const GxBrep* brep = face->GetBrep();
    const GxTrimFlags& flags = static_cast<GxSurfaceCache*>(existing)->GetTrimFlags();
    const GxContext* context = object->GetContext();
    const bool deferred = context != nullptr && context->GetDeferTrimmedBuilds() != 0 && flags.m_uiReady == 0;
    if ((flags.m_uiReady != 0 && flags.m_uiStale == 0) || (brep != nullptr && brep->GetDropSingleCEntity() != 0) ||
        (deferred && flags.m_uiStale == 0)) {
      *entry = existing;
      return kGxSuccess;
    }
    GxGlobalCache::Invalidate(kGxCacheKindTrimmedSurface, surface);
  }
  double size = 0.0;
  const GxStatus status = SurfaceChordTolerance(*surface, &size);
  if (status != kGxSuccess) return status;
  GxContext* context = object->GetContext();
  if (context == nullptr) return kGxOutOfMemory;
  auto* cache = new (context) GxTrimSrfCache(face, size, kPatchAngleTolerance, 0.0, 0.0, 0.0, 0.001);
  if (cache == nullptr) return kGxOutOfMemory;
  GxGlobalCache::Insert(kGxCacheKindTrimmedSurface, surface, cache);
  if (GxGlobalCache::Find(kGxCacheKindTrimmedSurface, surface) != cache) return kGxOutOfMemory;
  // A trimming that cannot be built is not tried again on every request:
  // the entry serves the plain surface until the face changes.
  if (context->GetDeferTrimmedBuilds() == 0 && cache->Build() != kGxSuccess && cache->ServeUntrimmed() != kGxSuccess) {
    GxGlobalCache::Invalidate(kGxCacheKindTrimmedSurface, surface);
    return kGxBadArgument;
  }
  *entry = cache;
  return kGxSuccess;
}

GxStatus GxCacheMgrBrep::BuildEntry(uint32_t kind, GxObject* object, GxObject* existing, GxObject** entry) {
  if (kind != kGxCacheKindBrep) return GxCacheMgrTSrf::BuildEntry(kind, object, existing, entry);
  if (entry == nullptr) return kGxBadArgument;
  *entry = nullptr;
  // Only B-reps have an entry: the other SAG objects index no geometry.
  if (object == nullptr || !object->IsKindOf(kGxClassSAGObject) || !object->IsKindOf(kGxClassBrep))
    return kGxBadArgument;
  if (existing != nullptr) {
    *entry = existing;
    return kGxSuccess;
  }
  GxContext* context = object->GetContext();
  if (context == nullptr) return kGxOutOfMemory;
  return TakeBuilt(new (context) GxBrepCache(object), entry);
}
