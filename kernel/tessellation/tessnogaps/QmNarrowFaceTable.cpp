/*
 * Looks chord heights up by the full list of words that the measure read, with one pointer to the
 * table in use per thread.
 */
#include "tessellation/tessnogaps/QmNarrowFaceTable.h"

#include <utility>

QmNarrowFaceTable*& QmNarrowFaceTable::ThreadSlot() {
  static thread_local QmNarrowFaceTable* installed = nullptr;
  return installed;
}

size_t QmNarrowFaceTable::KeyHash::operator()(const std::vector<uint64_t>& key) const {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ key.size();
  for (const uint64_t word : key) {
    // Mixing in the running value makes word order count; keys with equal hashes are still told
    // apart by comparison.
    h ^= word + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h *= 0xFF51AFD7ED558CCDull;
  }
  return static_cast<size_t>(h ^ (h >> 33));
}

bool QmNarrowFaceTable::Take(const std::vector<uint64_t>& key, double& height) const {
  const auto found = m_oHeights.find(key);
  if (found == m_oHeights.end()) return false;
  height = found->second;
  CountTaken();
  return true;
}

void QmNarrowFaceTable::Keep(std::vector<uint64_t>&& key, double height) { m_oHeights[std::move(key)] = height; }
