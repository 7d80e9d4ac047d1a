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
                "values are copied into raw slots and released with them");

 public:
  explicit QmParameterPairTable(size_t mostKept) : m_uiMostKept(mostKept) {}

  // The value kept at (u, v), or null.
  const Value* Find(double u, double v) const {
    if (m_uiSlots == 0) return nullptr;
    const size_t k = SlotOf(Bits(u), Bits(v));
    return m_aUsed[k] != 0 ? &SlotAt(k)->value : nullptr;
  }
  // Keeps the value at (u, v), unless one is kept there or the table is
  // full.
  void Keep(double u, double v, const Value& value) {
    if (m_uiCount >= m_uiMostKept) return;
    if (2 * (m_uiCount + 1) > m_uiSlots) Grow();
    const uint64_t bu = Bits(u), bv = Bits(v);
    const size_t k = SlotOf(bu, bv);
    if (m_aUsed[k] != 0) return;
    new (PlaceOf(k)) Slot{bu, bv, value};
    m_aUsed[k] = 1;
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
  // A slot holds a pair and its value once used; the used marks are apart,
  // so that a new table clears a byte a slot, not its records.
  struct Slot {
    uint64_t u, v;
    Value value;
  };
  static uint64_t Bits(double x) {
    uint64_t b = 0;
    std::memcpy(&b, &x, sizeof b);
    return b;
  }
  // Slot k's place, and the slot there once used.
  void* PlaceOf(size_t k) const { return m_aStorage.get() + k * sizeof(Slot); }
  const Slot* SlotAt(size_t k) const { return std::launder(static_cast<const Slot*>(PlaceOf(k))); }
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
    while (m_aUsed[k] != 0 && (SlotAt(k)->u != u || SlotAt(k)->v != v)) k = (k + 1) & mask;
    return k;
  }
  static constexpr size_t kFirstSlots = 256;
  void Grow() { Rehash(m_uiSlots == 0 ? kFirstSlots : 2 * m_uiSlots); }
  void Rehash(size_t slots) {
    static_assert(alignof(Slot) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    // Both made before either is exchanged for the table's own (which they
    // then hold): a failed allocation leaves the table as it was.
    std::unique_ptr<std::byte[]> previous(new std::byte[slots * sizeof(Slot)]);
    std::vector<uint8_t> previousUsed(slots, 0);
    previous.swap(m_aStorage);
    previousUsed.swap(m_aUsed);
    const size_t oldSlots = m_uiSlots;
    m_uiSlots = slots;
    for (size_t k = 0; k < oldSlots; ++k)
      if (previousUsed[k] != 0) {
        const Slot& kept = *std::launder(reinterpret_cast<const Slot*>(previous.get() + k * sizeof(Slot)));
        const size_t at = SlotOf(kept.u, kept.v);
        new (PlaceOf(at)) Slot(kept);
        m_aUsed[at] = 1;
      }
  }

  std::unique_ptr<std::byte[]> m_aStorage;
  std::vector<uint8_t> m_aUsed;
  size_t m_uiSlots = 0;
  size_t m_uiCount = 0;
  size_t m_uiMostKept;
};
