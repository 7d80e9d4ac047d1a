/*
 * Keeps one class per side key in a linearly probed hash table whose size is a power of two.
 * Insertions go through Take, which also records the slots in use so that Clear can reset just
 * those.
 */
#include "tools/boolean/BorderSideClasses.h"

#include "tools/boolean/BooleanFace.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {
// The most slots a cleared table keeps.
constexpr size_t kKeptSlots = size_t{1} << 16;

size_t Hash(uint64_t side) {
  const uint64_t h = side * 0x9E3779B97F4A7C15ull;
  // The mask keeps low bits only, and those of the product ignore the key's high half; the shift
  // brings it in.
  return static_cast<size_t>(h ^ (h >> 29));
}
}  // namespace

size_t BorderSideClasses::SlotOf(uint64_t side) const {
  const size_t mask = m_aSlots.size() - 1;
  // Ends because Take leaves at least half the slots free; the table must not be empty here.
  size_t at = Hash(side) & mask;
  while (m_aSlots[at].used && m_aSlots[at].side != side) at = (at + 1) & mask;
  return at;
}

BorderSideClasses::Slot& BorderSideClasses::Take(uint64_t side, bool& fresh) {
  // With 16 slots, eight sides fit and the ninth grows the table to 32.
  if (2 * (m_uiCount + 1) > m_aSlots.size()) {
    // Grown to twice the room (16 slots at first), every side placed again;
    // a failed allocation leaves the table as it was.
    std::vector<Slot> old(m_aSlots.empty() ? 16 : 2 * m_aSlots.size());
    // Reserved before the swap, so no later push_back allocates.
    m_aUsed.reserve(old.size() / 2);
    old.swap(m_aSlots);
    m_aUsed.clear();
    for (const Slot& slot : old)
      if (slot.used) {
        const size_t at = SlotOf(slot.side);
        m_aSlots[at] = slot;
        m_aUsed.push_back(static_cast<uint32_t>(at));
      }
  }
  const size_t at = SlotOf(side);
  Slot& slot = m_aSlots[at];
  fresh = !slot.used;
  if (fresh) {
    m_aUsed.push_back(static_cast<uint32_t>(at));
    slot.used = true;
    slot.side = side;
    ++m_uiCount;
  }
  return slot;
}

void BorderSideClasses::List(uint64_t side, uint8_t sideClass) {
  bool fresh = false;
  Slot& slot = Take(side, fresh);
  // A third listing leaves kClassNone in place.
  slot.sideClass = fresh ? sideClass : kClassNone;
}

void BorderSideClasses::Set(uint64_t side, uint8_t sideClass) {
  bool fresh = false;
  Take(side, fresh).sideClass = sideClass;
}

const uint8_t* BorderSideClasses::Find(uint64_t side) const {
  // Also keeps SlotOf off a table without slots.
  if (m_uiCount == 0) return nullptr;
  const Slot& slot = m_aSlots[SlotOf(side)];
  return slot.used ? &slot.sideClass : nullptr;
}

void BorderSideClasses::Clear() {
  if (m_aSlots.size() > kKeptSlots) {
    m_aSlots = std::vector<Slot>();
    m_aUsed = std::vector<uint32_t>();
  } else {
    for (const uint32_t at : m_aUsed) m_aSlots[at] = Slot();
    m_aUsed.clear();
  }
  m_uiCount = 0;
}

}  // namespace QmKernelTools::Boolean::Tessellated
