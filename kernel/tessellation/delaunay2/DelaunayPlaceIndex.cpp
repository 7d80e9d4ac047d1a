/*
 * Chains vertices under hashed cell keys, in a table created by the first add and doubled as
 * distinct keys accumulate.
 */
#include "tessellation/delaunay2/DelaunayPlaceIndex.h"

#include <cstddef>

namespace qmdelaunay {

void DelaunayPlaceIndex::Clear() {
  m_places.clear();
  m_entries.clear();
  m_uiCells = 0;
  m_box[0] = m_box[1] = kEmptyLow;
  m_box[2] = m_box[3] = kEmptyHigh;
}

void DelaunayPlaceIndex::Grow() {
  std::vector<Place> places;
  places.swap(m_places);
  // Must stay a power of two, since Find masks with size minus one.
  const std::size_t size = places.empty() ? kFirstPlaces : 2 * places.size();
  if (places.empty()) m_entries.reserve(kFirstPlaces / 2);
  m_places.assign(size, Place{0, 0});
  for (const Place& place : places)
    if (place.head != 0) m_places[Find(place.key)] = place;
}

void DelaunayPlaceIndex::Add(uint64_t key, DelaunayVertex* v) {
  // At most half the places taken, so that a probe ends soon.
  if (2 * (static_cast<std::size_t>(m_uiCells) + 1) > m_places.size()) Grow();
  // Taken after any growth, which would leave the reference dangling.
  Place& place = m_places[Find(key)];
  if (place.head == 0) {
    place.key = key;
    ++m_uiCells;
  }
  // Links to the old head, so a cell is walked newest first.
  m_entries.push_back({v, place.head});
  place.head = static_cast<uint32_t>(m_entries.size());
}

}  // namespace qmdelaunay
