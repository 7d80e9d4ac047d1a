#pragma once
// QmParameterPairTable: values kept by a parameter pair's exact values, so
// that a pass evaluating the surface at many places (neighbouring cells'
// shared corners, an unchanged edge's middle measured again in a later
// round) finds what it evaluated before. A pair is found only where both
// values are the same to the bit, so a value found is the one an
// evaluation there gives. Open addressing over a power-of-two table, at
// most half of it used; no lookup allocates. At most a set number of
// values is kept (the memory bounded whatever the pass evaluates); past
// it nothing more is kept.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

template <class Value>
class QmParameterPairTable {
  static_assert(std::is_trivially_copyable_v<Value> && std::is_trivially_destructible_v<Value>,
                "values are copied with their slots' bytes and released with them");

 public:
  explicit QmParameterPairTable(size_t mostKept) : m_uiMostKept(mostKept) {}

  // The value kept at (u, v), or null.
  const Value* Find(double u, double v) const {
    if (m_uiSlots == 0) return nullptr;
    const Slot& s = m_aSlots[SlotOf(Bits(u), Bits(v))];
    return s.used ? std::launder(reinterpret_cast<const Value*>(s.value)) : nullptr;
  }
  // Keeps the value at (u, v), unless one is kept there or the table is
  // full.
  void Keep(double u, double v, const Value& value) {
    if (m_uiCount >= m_uiMostKept) return;
    if (2 * (m_uiCount + 1) > m_uiSlots) Grow();
    const uint64_t bu = Bits(u), bv = Bits(v);
    Slot& s = m_aSlots[SlotOf(bu, bv)];
    if (s.used) return;
    s.u = bu;
    s.v = bv;
    new (s.value) Value(value);
    s.used = true;
    ++m_uiCount;
  }
  size_t GetCount() const { return m_uiCount; }
  // Room for more values without the table growing as they come (no room
  // past the most kept).
  void Reserve(size_t more) {
    const size_t wanted = std::min(m_uiCount + more, m_uiMostKept);
    size_t slots = m_uiSlots == 0 ? kFirstSlots : m_uiSlots;
    while (2 * wanted > slots) slots *= 2;
    if (wanted != 0 && slots > m_uiSlots) Rehash(slots);
  }

 private:
  // A slot's value is written when the slot is first used: a new table
  // clears each slot's mark, not its record.
  struct Slot {
    uint64_t u, v;
    alignas(Value) std::byte value[sizeof(Value)];
    bool used;
  };
  static_assert(std::is_trivially_default_constructible_v<Slot> && std::is_trivially_copyable_v<Slot>);
  static uint64_t Bits(double x) {
    uint64_t b = 0;
    std::memcpy(&b, &x, sizeof b);
    return b;
  }
  size_t SlotOf(uint64_t u, uint64_t v) const {
    // Every bit of both values reaches the low bits the mask keeps:
    // parameters on a grid share long runs of zero bits.
    uint64_t h = u * 0x9E3779B97F4A7C15ull;
    h ^= (v * 0xC2B2AE3D27D4EB4Full) >> 17 | (v * 0xC2B2AE3D27D4EB4Full) << 47;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    const size_t mask = m_uiSlots - 1;
    size_t k = static_cast<size_t>(h) & mask;
    while (m_aSlots[k].used && (m_aSlots[k].u != u || m_aSlots[k].v != v)) k = (k + 1) & mask;
    return k;
  }
  static constexpr size_t kFirstSlots = 256;
  void Grow() { Rehash(m_uiSlots == 0 ? kFirstSlots : 2 * m_uiSlots); }
  void Rehash(size_t slots) {
    std::unique_ptr<Slot[]> previous(new Slot[slots]);
    for (size_t k = 0; k < slots; ++k) previous[k].used = false;
    previous.swap(m_aSlots);  // previous now holds the old slots
    const size_t oldSlots = m_uiSlots;
    m_uiSlots = slots;
    for (size_t k = 0; k < oldSlots; ++k)
      if (previous[k].used) m_aSlots[SlotOf(previous[k].u, previous[k].v)] = previous[k];
  }

  std::unique_ptr<Slot[]> m_aSlots;
  size_t m_uiSlots = 0;
  size_t m_uiCount = 0;
  size_t m_uiMostKept;
};
