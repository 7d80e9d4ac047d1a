/*
 * Keeps objects built for other objects in two parallel arrays, ordered from the newest to the
 * next to go, with a map beside them for quick lookup by key. Insert puts an entry in front and
 * then evicts from the back until the count fits the top of the limit stack; PopLimit trims to the
 * limit below. A change to one of the three containers has to be matched in the other two, since
 * positions come from the arrays and hits from the map.
 */
#include "geomlib/cache/GxCache.h"

#include <algorithm>

GxCurveCacheEntry::~GxCurveCacheEntry() = default;

GxCache::GxCache() { m_aLimits.Add(0); }

GxCache::~GxCache() {
  DeleteFrom(0);
  m_oMap.RemoveAll();
}

uint32_t GxCache::GetLimit() const {
  const uint32_t depth = m_aLimits.GetCount();
  return depth == 0 ? 0 : static_cast<uint32_t>(m_aLimits[depth - 1]);
}

void GxCache::PushLimit(uint32_t limit) {
  const uint32_t top = GetLimit();
  // A nested limit can raise the current one but not lower it: pushing 20 on top of 50 stores 50.
  const uint32_t capped = std::min<uint32_t>(std::max(limit, top), kGxArrayLimit);
  m_aLimits.Add(static_cast<int32_t>(capped));
}

void GxCache::PopLimit() {
  const uint32_t depth = m_aLimits.GetCount();
  if (depth <= 1) return;
  const uint32_t oldLimit = GetLimit();
  m_aLimits.SetSize(depth - 1);
  const uint32_t newLimit = GetLimit();
  if (newLimit < oldLimit) DeleteFrom(newLimit);
  // Entries kept past a limit raised for pinned caches go now too.
  while (GetCount() > newLimit) DeleteLast();
}

void GxCache::DeleteLast() {
  const uint32_t last = GetCount() - 1;
  GxObject* entry = m_aEntries[last];
  m_oMap.RemoveKey(m_aKeys[last]);
  m_aKeys.RemoveAt(last);
  m_aEntries.RemoveAt(last);
  delete entry;
}

void GxCache::DeleteFrom(uint32_t position) {
  while (GetCount() > position) DeleteLast();
}

GxObject* GxCache::Lookup(GxObject* key) const {
  if (m_oMap.GetCount() == 0) return nullptr;
  return static_cast<GxObject*>(m_oMap.GetValue(key));
}

GxObject* GxCache::FindIndex(GxObject* key, uint32_t& position) const {
  GxObject* entry = Lookup(key);
  if (entry == nullptr) return nullptr;
  for (uint32_t i = 0; i < m_aKeys.GetCount(); ++i) {
    if (m_aKeys[i] == key) {
      position = i;
      return entry;
    }
  }
  return nullptr;
}

void GxCache::RemoveAt(uint32_t position) {
  if (position >= GetCount()) return;
  m_oMap.RemoveKey(m_aKeys[position]);
  m_aKeys.RemoveAt(position);
  m_aEntries.RemoveAt(position);
}

bool GxCache::Insert(GxObject* key, GxObject* entry) {
  // Refused before ownership passes: on this path the entry is not deleted.
  if (key == nullptr || entry == nullptr) return false;
  uint32_t position = 0;
  if (GxObject* old = FindIndex(key, position)) {
    RemoveAt(position);
    if (old != entry) delete old;
  }
  const uint32_t count = GetCount();
  m_aKeys.InsertAt(0, key);
  if (m_aKeys.GetCount() != count + 1) {
    delete entry;
    return false;
  }
  m_aEntries.InsertAt(0, entry);
  if (m_aEntries.GetCount() != count + 1) {
    m_aKeys.RemoveAt(0);
    delete entry;
    return false;
  }
  m_oMap[key] = entry;

  // Eviction from the back; curve caches in use are moved to the front
  // instead, and the limit grows once nearly all of them are.
  uint32_t limit = GetLimit();
  uint32_t pinned = 0;
  // With a limit of 0 a new entry that is not in use is evicted here as well, and the result is
  // still true.
  while (GetCount() > limit) {
    const uint32_t last = GetCount() - 1;
    GxObject* candidate = m_aEntries[last];
    const bool inUse =
        candidate->IsKindOf(kGxClassCurveCache) && static_cast<GxCurveCacheEntry*>(candidate)->IsInUse();
    if (!inUse) {
      DeleteLast();
      continue;
    }
    GxObject* pinnedKey = m_aKeys[last];
    m_aKeys.RemoveAt(last);
    m_aEntries.RemoveAt(last);
    m_aKeys.InsertAt(0, pinnedKey);
    m_aEntries.InsertAt(0, candidate);
    ++pinned;
    // When the rotations reach limit - 1 the limit grows, so the loop ends even if all entries are
    // in use: 4 becomes 9 after three, 10 becomes 11 after nine, 0 becomes 5 at once.
    if (limit == 0 || pinned >= limit - 1) {
      limit += limit < 10 ? 5 : limit / 10;
      m_aLimits[m_aLimits.GetCount() - 1] = static_cast<int32_t>(limit);
    }
  }
  return true;
}

void GxCache::Remove(GxObject* key) {
  uint32_t position = 0;
  while (GxObject* entry = FindIndex(key, position)) {
    RemoveAt(position);
    delete entry;
  }
}
