#include "tessellation/delaunay2/DelaunayPlaceIndex.h"

#include <cstddef>

namespace qmdelaunay {

void DelaunayPlaceIndex::Clear() {
  m_keys.clear();
  m_heads.clear();
  m_entries.clear();
  m_uiCells = 0;
  m_box[0] = m_box[1] = kEmptyLow;
  m_box[2] = m_box[3] = kEmptyHigh;
}

void DelaunayPlaceIndex::Grow() {
  std::vector<uint64_t> keys;
  std::vector<uint32_t> heads;
  keys.swap(m_keys);
  heads.swap(m_heads);
  const std::size_t size = keys.empty() ? kFirstPlaces : 2 * keys.size();
  if (keys.empty()) m_entries.reserve(kFirstPlaces / 2);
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
