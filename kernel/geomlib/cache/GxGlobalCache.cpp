/*
 * Holds one context's evaluation caches and routes each static call from an object to the cache of
 * the wanted kind. The path runs from the object to its context, on to the global cache registered
 * there, and then to the slot of the kind. Lookup, insertion and removal go straight to the cache,
 * while building an entry is left to the manager.
 */
#include "geomlib/cache/GxGlobalCache.h"

#include "geomlib/base/GxContext.h"
#include "geomlib/cache/GxCache.h"
#include "geomlib/cache/GxCacheMgr.h"

GxGlobalCache::GxGlobalCache(uint32_t curveLimit, uint32_t surfaceLimit, uint32_t trimmedSurfaceLimit,
                             uint32_t brepLimit) {
  GxContext* context = GetContext();
  if (context == nullptr) return;
  // Registered before the manager is built, because the manager is handed the context and not this
  // object.
  context->SetGlobalCache(this);
  // The manager registers itself here and makes the caches.
  new (context) GxCacheMgrBrep(context, curveLimit, surfaceLimit, trimmedSurfaceLimit, brepLimit);
}

GxGlobalCache::~GxGlobalCache() {
  delete m_pManager;
  // A manager that could not make its caches leaves none behind either.
  for (GxCache*& cache : m_apCaches) {
    delete cache;
    cache = nullptr;
  }
  // If the context has been given another global cache meanwhile, that one stays registered.
  if (GxContext* context = GetContext(); context != nullptr && context->GetGlobalCache() == this)
    context->SetGlobalCache(nullptr);
}

GxGlobalCache* GxGlobalCache::Of(const GxObject* object) {
  GxContext* context = object != nullptr ? object->GetContext() : nullptr;
  return context != nullptr ? context->GetGlobalCache() : nullptr;
}

GxObject* GxGlobalCache::GetOrCreate(uint32_t kind, GxObject* object) {
  GxGlobalCache* global = Of(object);
  GxCache* cache = global != nullptr ? global->GetCache(kind) : nullptr;
  // A cache found here implies a global cache, so m_pManager can be read without another null
  // test.
  if (cache == nullptr || global->m_pManager == nullptr) return nullptr;
  GxObject* existing = cache->Lookup(object);
  GxObject* result = nullptr;
  // BuildEntry is given the present entry as well. Answering that same pointer means it still
  // serves; a different one is a new entry.
  if (global->m_pManager->BuildEntry(kind, object, existing, &result) != kGxSuccess || result == nullptr)
    return nullptr;
  if (result == existing) {
    uint32_t position = 0;
    if (cache->FindIndex(object, position) == nullptr) return result;
    // Unsigned on purpose: a limit below 5 refreshes every entry found.
    if (position <= cache->GetLimit() - 5u) return result;
    cache->RemoveAt(position);
    return cache->Insert(object, result) ? result : nullptr;
  }
  // The trimmed-surface manager inserts its entries itself.
  if (kind != kGxCacheKindTrimmedSurface && !cache->Insert(object, result)) return nullptr;
  return result;
}

GxObject* GxGlobalCache::Find(uint32_t kind, GxObject* object) {
  GxGlobalCache* global = Of(object);
  GxCache* cache = global != nullptr ? global->GetCache(kind) : nullptr;
  return cache != nullptr ? cache->Lookup(object) : nullptr;
}

void GxGlobalCache::Invalidate(uint32_t kind, GxObject* object) {
  GxGlobalCache* global = Of(object);
  GxCache* cache = global != nullptr ? global->GetCache(kind) : nullptr;
  if (cache != nullptr) cache->Remove(object);
}

void GxGlobalCache::Insert(uint32_t kind, GxObject* object, GxObject* entry) {
  GxGlobalCache* global = Of(object);
  GxCache* cache = global != nullptr ? global->GetCache(kind) : nullptr;
  if (cache != nullptr) cache->Insert(object, entry);
}
