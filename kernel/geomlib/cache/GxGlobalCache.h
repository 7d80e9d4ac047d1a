#pragma once
// GxGlobalCache: the evaluation caches of one context, one recency-ordered
// cache per kind (0 curves, 1 surfaces, 2 surfaces trimmed by their face,
// 3 B-reps), filled on demand by the context's first cache manager. The
// context makes it and deletes it; two contexts never share one, so two
// threads working in two contexts never meet in a cache.
//
// The static forms reach the global cache through the object's context and
// do nothing (or answer null) for an object without context or a kind
// without cache.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxObject.h"

class GxCache;
class GxCacheMgr;

inline constexpr uint32_t kGxClassGlobalCache = 11012;
inline constexpr uint32_t kGxCacheKindCurve = 0;
inline constexpr uint32_t kGxCacheKindSurface = 1;
inline constexpr uint32_t kGxCacheKindTrimmedSurface = 2;
inline constexpr uint32_t kGxCacheKindBrep = 3;

class QM_GEOMLIB_API GxGlobalCache : public GxObject {
 public:
  static constexpr uint32_t kSlots = 5;

  // Registers itself as the context's global cache, then makes the chain
  // of managers (which makes the four caches); allocated in the context.
  // Without memory it stays without manager and caches.
  GxGlobalCache(uint32_t curveLimit, uint32_t surfaceLimit, uint32_t trimmedSurfaceLimit, uint32_t brepLimit);
  GxGlobalCache(const GxGlobalCache&) = delete;
  GxGlobalCache& operator=(const GxGlobalCache&) = delete;
  // Deletes the manager, and with it every cache and entry.
  ~GxGlobalCache() override;

  uint32_t GetTypeId() const override { return kGxClassGlobalCache; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassGlobalCache || GxObject::IsKindOf(classId);
  }

  // The object's entry, built when missing; null when it cannot be had.
  // An entry found among the last five places before eviction moves to
  // the front; any other is left where it is.
  static GxObject* GetOrCreate(uint32_t kind, GxObject* object);
  // The cached entry or null; never builds, never reorders.
  static GxObject* Find(uint32_t kind, GxObject* object);
  // Deletes the object's entry, if any.
  static void Invalidate(uint32_t kind, GxObject* object);
  // Puts the entry in front of the kind's cache under the object.
  static void Insert(uint32_t kind, GxObject* object, GxObject* entry);
  // The global cache of the object's context, null without one.
  static GxGlobalCache* Of(const GxObject* object);

  GxCache* GetCache(uint32_t kind) const { return kind < kSlots ? m_apCaches[kind] : nullptr; }
  GxCacheMgr* GetManager() const { return m_pManager; }

 private:
  friend class GxCacheMgr;

  uint32_t m_uiKindCount = 4;
  GxCache* m_apCaches[kSlots] = {};
  GxCacheMgr* m_pManager = nullptr;
};
