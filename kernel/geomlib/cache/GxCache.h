#pragma once
// GxCache: the entries of one cache kind of a context's global cache,
// keyed by the object they were built for, in recency order (index 0 the
// most recently inserted or refreshed, the last index the next to go).
// The cache owns its entries: an entry leaves it only by being deleted, or
// by being taken out and put back in front.
//
// The size limit is a stack: its base entry is 0, every living cache
// manager has pushed one limit above it, and the top is the current limit.
// Curve caches that are in use (GxCurveCacheEntry) are never evicted: they
// are rotated to the front instead, and the limit grows when too many are.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxMapPtrToPtr.h"
#include "geomlib/base/GxObject.h"
#include "geomlib/base/GxTA.h"

class GxCurveCache;

inline constexpr uint32_t kGxClassCache = 11010;
inline constexpr uint32_t kGxClassCurveCache = 14100;

// The part of a curve's evaluation cache that the global cache reads: the
// in-use byte, set while a caller walks the cache's pieces.
class QM_GEOMLIB_API GxCurveCacheEntry : public GxObject {
 public:
  ~GxCurveCacheEntry() override;
  uint32_t GetTypeId() const override { return kGxClassCurveCache; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassCurveCache || GxObject::IsKindOf(classId);
  }
  // The evaluation cache with its pieces, null for an entry without them.
  virtual GxCurveCache* AsCurveCache() { return nullptr; }
  bool IsInUse() const { return m_ucInUse != 0; }
  void SetInUse(bool inUse) { m_ucInUse = inUse ? 1 : 0; }

 private:
  uint8_t m_ucInUse = 0;
};

// Keeps a cache entry marked in use while a solve walks its pieces and puts
// the earlier mark back, so that a nested solve on the same curve leaves
// the outer one's mark in place.
class GxCacheInUseMark {
 public:
  explicit GxCacheInUseMark(GxCurveCacheEntry* entry) : m_pEntry(entry), m_bBefore(entry->IsInUse()) {
    entry->SetInUse(true);
  }
  GxCacheInUseMark(const GxCacheInUseMark&) = delete;
  GxCacheInUseMark& operator=(const GxCacheInUseMark&) = delete;
  ~GxCacheInUseMark() { m_pEntry->SetInUse(m_bBefore); }

 private:
  GxCurveCacheEntry* m_pEntry;
  bool m_bBefore;
};

class QM_GEOMLIB_API GxCache : public GxObject {
 public:
  // An empty cache whose limit stack holds its base entry 0; the map has
  // 4096 buckets.
  GxCache();
  GxCache(const GxCache&) = delete;
  GxCache& operator=(const GxCache&) = delete;
  // Deletes every remaining entry.
  ~GxCache() override;

  uint32_t GetTypeId() const override { return kGxClassCache; }
  bool IsKindOf(uint32_t classId) const override { return classId == kGxClassCache || GxObject::IsKindOf(classId); }

  // Puts the entry in front under the key (an older entry of the key is
  // taken out and deleted unless it is the new one), then evicts from the
  // back down to the limit. False, with the entry deleted, when the
  // arrays cannot grow.
  bool Insert(GxObject* key, GxObject* entry);
  // Deletes the key's entry, if any.
  void Remove(GxObject* key);
  GxObject* Lookup(GxObject* key) const;
  // The key's entry and its position in the recency order; null (position
  // untouched) when the key is not cached.
  GxObject* FindIndex(GxObject* key, uint32_t& position) const;
  // Takes the entry at the position out without deleting it.
  void RemoveAt(uint32_t position);

  uint32_t GetCount() const { return m_aKeys.GetCount(); }
  GxObject* GetKey(uint32_t position) const { return position < m_aKeys.GetCount() ? m_aKeys[position] : nullptr; }
  GxObject* GetEntry(uint32_t position) const {
    return position < m_aEntries.GetCount() ? m_aEntries[position] : nullptr;
  }

  // The limit stack: the current limit is its top.
  uint32_t GetLimit() const;
  uint32_t GetLimitDepth() const { return m_aLimits.GetCount(); }
  void PushLimit(uint32_t limit);
  // Pops the top limit and trims the entries down to the restored one;
  // the base entry is never popped.
  void PopLimit();

 private:
  void DeleteFrom(uint32_t position);
  void DeleteLast();

  GxTA<int32_t> m_aLimits;
  GxTA<GxObject*> m_aKeys;
  GxTA<GxObject*> m_aEntries;
  GxMapPtrToPtr m_oMap;
};
