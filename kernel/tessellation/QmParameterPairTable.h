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
//
// A mesher makes and drops its tables once per face, most of them for a
// few dozen places: a dropped table's slots (up to kMostSpareSlots of
// them) are kept by the thread for the next table of the same values,
// which marks its slots with a stamp one past the last table's, so that
// the slots need neither a new block nor clearing.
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
  ~QmParameterPairTable() { Release(); }
  QmParameterPairTable(const QmParameterPairTable&) = delete;
  QmParameterPairTable& operator=(const QmParameterPairTable&) = delete;

  // The value kept at (u, v), or null.
  const Value* Find(double u, double v) const {
    if (m_uiSlots == 0) return nullptr;
    const Slot& s = m_aSlots[SlotOf(Bits(u), Bits(v))];
    return s.stamp == m_uiStamp ? std::launder(reinterpret_cast<const Value*>(s.value)) : nullptr;
  }
  // Keeps the value at (u, v), unless one is kept there or the table is
  // full.
  void Keep(double u, double v, const Value& value) {
    if (m_uiCount >= m_uiMostKept) return;
    if (2 * (m_uiCount + 1) > m_uiSlots) Grow();
    const uint64_t bu = Bits(u), bv = Bits(v);
    Slot& s = m_aSlots[SlotOf(bu, bv)];
    if (s.stamp == m_uiStamp) return;
    s.u = bu;
    s.v = bv;
    new (s.value) Value(value);
    s.stamp = m_uiStamp;
    ++m_uiCount;
  }
  size_t GetCount() const { return m_uiCount; }
  // Room for more values without the table growing as they come (no room
  // past the most kept).
  void Reserve(size_t more) {
    const size_t wanted = std::min(m_uiCount + more, m_uiMostKept);
    if (wanted == 0) return;
    size_t slots = m_uiSlots == 0 ? kFirstSlots : m_uiSlots;
    while (2 * wanted > slots) slots *= 2;
    if (m_uiSlots == 0 && ThreadSpare().count >= slots) Grow();  // the spare has the room
    if (slots > m_uiSlots) Rehash(slots);
  }

 private:
  // A slot's value is written when the slot is first used: a new block
  // clears each slot's stamp, not its record. A slot is used when its
  // stamp is the table's (never 0).
  struct Slot {
    uint64_t u, v;
    alignas(Value) std::byte value[sizeof(Value)];
    uint32_t stamp;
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
    while (m_aSlots[k].stamp == m_uiStamp && (m_aSlots[k].u != u || m_aSlots[k].v != v)) k = (k + 1) & mask;
    return k;
  }
  static constexpr size_t kFirstSlots = 256;
  static constexpr size_t kMostSpareSlots = 1024;
  // The slots the thread's last dropped table of these values left.
  struct Spare {
    std::unique_ptr<Slot[]> slots;
    size_t count = 0;
    uint32_t stamp = 0;
  };
  static Spare& ThreadSpare() {
    static thread_local Spare spare;
    return spare;
  }
  void Grow() {
    Spare& spare = ThreadSpare();
    if (m_uiSlots == 0 && spare.count >= kFirstSlots) {
      // The spare slots hold no used slot of a stamp past theirs.
      m_aSlots = std::move(spare.slots);
      m_uiSlots = spare.count;
      m_uiStamp = spare.stamp + 1;
      spare.count = 0;
      if (m_uiStamp == 0) {
        for (size_t k = 0; k < m_uiSlots; ++k) m_aSlots[k].stamp = 0;
        m_uiStamp = 1;
      }
      return;
    }
    Rehash(m_uiSlots == 0 ? kFirstSlots : 2 * m_uiSlots);
  }
  void Rehash(size_t slots) {
    std::unique_ptr<Slot[]> previous(new Slot[slots]);
    for (size_t k = 0; k < slots; ++k) previous[k].stamp = 0;
    previous.swap(m_aSlots);  // previous now holds the old slots
    const size_t oldSlots = m_uiSlots;
    m_uiSlots = slots;
    for (size_t k = 0; k < oldSlots; ++k)
      if (previous[k].stamp == m_uiStamp) m_aSlots[SlotOf(previous[k].u, previous[k].v)] = previous[k];
  }
  // The slots go to the thread's spare when they are more than its and
  // not too many.
  void Release() {
    Spare& spare = ThreadSpare();
    if (m_uiSlots == 0 || m_uiSlots > kMostSpareSlots || m_uiSlots <= spare.count) return;
    spare.slots = std::move(m_aSlots);
    spare.count = m_uiSlots;
    spare.stamp = m_uiStamp;
    m_uiSlots = 0;
  }

  std::unique_ptr<Slot[]> m_aSlots;
  size_t m_uiSlots = 0;
  size_t m_uiCount = 0;
  size_t m_uiMostKept;
  uint32_t m_uiStamp = 1;
};
