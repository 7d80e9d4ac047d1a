#pragma once
// The triangulator's vertices by cell of the same-place tolerance: an
// open-addressed table from a cell's key to the first of its entries, the
// entries of a cell chained in one array, so that adding a vertex costs no
// allocation of its own. Entries are never removed: a vertex that dies, or
// whose record is handed out again, stays where it was put, and the caller
// tests what it finds (liveness, coordinates).
#include <cstdint>
#include <vector>

namespace qmdelaunay {

struct DelaunayVertex;

class DelaunayPlaceIndex {
 public:
  void Clear();
  void Add(uint64_t key, DelaunayVertex* v);
  // The box of the places entered (Cover), so that a search far from
  // every one of them looks up no cell.
  void Cover(double u, double v) {
    if (u < m_box[0]) m_box[0] = u;
    if (v < m_box[1]) m_box[1] = v;
    if (u > m_box[2]) m_box[2] = u;
    if (v > m_box[3]) m_box[3] = v;
  }
  // False when the place lies farther than reach outside that box.
  bool Near(double u, double v, double reach) const {
    return u >= m_box[0] - reach && u <= m_box[2] + reach && v >= m_box[1] - reach && v <= m_box[3] + reach;
  }
  // Calls f(vertex) for each entry under the key.
  template <class F>
  void ForEachIn(uint64_t key, F&& f) const {
    if (m_places.empty()) return;
    const uint32_t head = m_places[Find(key)].head;
    for (uint32_t e = head; e != 0; e = m_entries[e - 1].next) f(m_entries[e - 1].vertex);
  }

 private:
  struct Entry {
    DelaunayVertex* vertex;
    uint32_t next;  // the next entry of the cell, plus one (0: none)
  };
  static uint32_t Hash(uint64_t key, uint32_t mask) {
    key ^= key >> 31;
    key *= 0xBF58476D1CE4E5B9ull;
    key ^= key >> 29;
    return static_cast<uint32_t>(key) & mask;
  }
  // The table position of the key, or of the empty place where it would go.
  uint32_t Find(uint64_t key) const {
    const uint32_t mask = static_cast<uint32_t>(m_places.size()) - 1;
    uint32_t at = Hash(key, mask);
    while (m_places[at].head != 0 && m_places[at].key != key) at = (at + 1) & mask;
    return at;
  }
  void Grow();
  // The places of the first table and the entries first reserved: a face's
  // vertices mostly fit, so that the table is seldom made again.
  static constexpr uint32_t kFirstPlaces = 256;

  // A place of the table: a cell's key beside the first entry of the cell,
  // plus one (0: an empty place), so that a probe reads one line.
  struct Place {
    uint64_t key;
    uint32_t head;
  };
  std::vector<Place> m_places;
  std::vector<Entry> m_entries;
  uint32_t m_uiCells = 0;
  double m_box[4] = {kEmptyLow, kEmptyLow, kEmptyHigh, kEmptyHigh};
  static constexpr double kEmptyLow = 1e308, kEmptyHigh = -1e308;
};

}  // namespace qmdelaunay
