#pragma once
// A table of values by mesh edge key (refinement::EdgeKey), open-addressed:
// an entry once made stays until the table is cleared, in the order the
// keys came, so that a value can fall to nothing without the entry going.
// No allocation per entry; lookups probe a flat array.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kernel::tessellation::quadtreetessellation {

template <class Value>
class EdgeKeyTable {
 public:
  explicit EdgeKeyTable(size_t expected = 0) { Grow(expected); }
  // The value of the key, null when it has no entry.
  Value* Find(uint64_t key) {
    for (size_t i = Home(key);; i = (i + 1) & m_mask) {
      if (m_slots[i] == kEmpty) return nullptr;
      if (m_keys[m_slots[i]] == key) return &m_values[m_slots[i]];
    }
  }
  const Value* Find(uint64_t key) const { return const_cast<EdgeKeyTable*>(this)->Find(key); }
  // The value of the key, a new value-initialised entry when it has none
  // (references to other entries are not kept across this call).
  Value& At(uint64_t key) {
    if (2 * (m_keys.size() + 1) > m_slots.size()) Grow(m_keys.size() + 1);
    size_t i = Home(key);
    for (; m_slots[i] != kEmpty; i = (i + 1) & m_mask)
      if (m_keys[m_slots[i]] == key) return m_values[m_slots[i]];
    m_slots[i] = static_cast<uint32_t>(m_keys.size());
    m_keys.push_back(key);
    m_values.emplace_back();
    return m_values.back();
  }
  // Room for the expected number of entries without growing on the way.
  void Reserve(size_t expected) {
    if (2 * expected > m_slots.size()) Grow(expected);
    m_keys.reserve(expected);
    m_values.reserve(expected);
  }
  // Empties the table, keeping room for the expected number of entries.
  void Clear(size_t expected) {
    m_keys.clear();
    m_values.clear();
    m_slots.clear();
    Grow(expected);
  }
  // The entries in the order their keys came.
  size_t Size() const { return m_keys.size(); }
  uint64_t Key(size_t entry) const { return m_keys[entry]; }
  Value& Entry(size_t entry) { return m_values[entry]; }

 private:
  static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
  size_t Home(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & m_mask; }
  void Grow(size_t entries) {
    size_t capacity = 16;
    while (capacity < 2 * entries) capacity *= 2;
    if (capacity <= m_slots.size()) capacity = 2 * m_slots.size();
    m_slots.assign(capacity, kEmpty);
    m_mask = capacity - 1;
    for (size_t e = 0; e < m_keys.size(); ++e) {
      size_t i = Home(m_keys[e]);
      while (m_slots[i] != kEmpty) i = (i + 1) & m_mask;
      m_slots[i] = static_cast<uint32_t>(e);
    }
  }
  std::vector<uint32_t> m_slots;  // entry numbers, kEmpty where free
  std::vector<uint64_t> m_keys;
  std::vector<Value> m_values;
  size_t m_mask = 0;
};

}  // namespace kernel::tessellation::quadtreetessellation
