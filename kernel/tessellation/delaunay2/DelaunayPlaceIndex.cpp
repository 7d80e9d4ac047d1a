#include "tessellation/delaunay2/DelaunayPlaceIndex.h"

#include <cstddef>

namespace qmdelaunay {

namespace {
uint32_t Hash(uint64_t key, uint32_t mask) {
  key ^= key >> 31;
  key *= 0xBF58476D1CE4E5B9ull;
  key ^= key >> 29;
  return static_cast<uint32_t>(key) & mask;
}
}  // namespace

void DelaunayPlaceIndex::Clear() {
  m_keys.clear();
  m_heads.clear();
  m_entries.clear();
  m_uiCells = 0;
  m_box[0] = m_box[1] = kEmptyLow;
  m_box[2] = m_box[3] = kEmptyHigh;
}

uint32_t DelaunayPlaceIndex::Find(uint64_t key) const {
  const uint32_t mask = static_cast<uint32_t>(m_keys.size()) - 1;
  uint32_t at = Hash(key, mask);
  while (m_heads[at] != 0 && m_keys[at] != key) at = (at + 1) & mask;
  return at;
}

void DelaunayPlaceIndex::Grow() {
  std::vector<uint64_t> keys;
  std::vector<uint32_t> heads;
  keys.swap(m_keys);
  heads.swap(m_heads);
  const std::size_t size = keys.empty() ? 64 : 2 * keys.size();
  m_keys.assign(size, 0);
  m_heads.assign(size, 0);
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (heads[i] != 0) {
      const uint32_t at = Find(keys[i]);
      m_keys[at] = keys[i];
      m_heads[at] = heads[i];
    }
}

void DelaunayPlaceIndex::Add(uint64_t key, DelaunayVertex* v) {
  // At most half the places taken, so that a probe ends soon.
  if (2 * (static_cast<std::size_t>(m_uiCells) + 1) > m_keys.size()) Grow();
  const uint32_t at = Find(key);
  if (m_heads[at] == 0) {
    m_keys[at] = key;
    ++m_uiCells;
  }
  m_entries.push_back({v, m_heads[at]});
  m_heads[at] = static_cast<uint32_t>(m_entries.size());
}

}  // namespace qmdelaunay
