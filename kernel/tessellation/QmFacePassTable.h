#pragma once
// QmFacePassTable: what the tables kept for the rounds of one body's face
// pass share (QmCurveCutTable, QmLoopUVTable). A table is installed per
// thread by its object (an inner pass installs its own and puts the outer
// one back); the curves, loops and surfaces it may serve are admitted by
// the driver, told by their addresses, which only the body's own objects
// keep for the whole pass; and it counts what was taken from it.
//
// The derived table gives the slot of its thread, defined in its own
// source file, so that the library and its callers share one.
#include <cstdint>
#include <cstring>
#include <vector>

template <class Table>
class QmFacePassTable {
 public:
  QmFacePassTable(const QmFacePassTable&) = delete;
  QmFacePassTable& operator=(const QmFacePassTable&) = delete;

  // This thread's installed table (null when there is none).
  static Table* Installed() { return Table::ThreadSlot(); }

  // The object (null: nothing) lives as long as the table.
  void Admit(const void* object) {
    if (object == nullptr) return;
    if (2 * (m_uiAdmitted + 1) > m_aAdmitted.size()) Grow();
    const void*& slot = m_aAdmitted[SlotOf(object)];
    if (slot != nullptr) return;
    slot = object;
    ++m_uiAdmitted;
  }

  // What was taken from the table since it was installed.
  uint64_t GetTaken() const { return m_uiTaken; }

  // A value's or an address's bits, as the tables' keys hold them.
  static uint64_t Bits(double v) {
    uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
  }
  static uint64_t Bits(const void* p) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)); }

 protected:
  QmFacePassTable() : m_pOuter(Table::ThreadSlot()) { Table::ThreadSlot() = static_cast<Table*>(this); }
  ~QmFacePassTable() { Table::ThreadSlot() = m_pOuter; }

  bool IsAdmitted(const void* object) const {
    return object != nullptr && !m_aAdmitted.empty() && m_aAdmitted[SlotOf(object)] != nullptr;
  }
  void CountTaken() const { ++m_uiTaken; }

 private:
  // The slot holding the address, or the free one where it would go (the
  // table is never full).
  size_t SlotOf(const void* object) const {
    const size_t mask = m_aAdmitted.size() - 1;
    size_t i = static_cast<size_t>((Bits(object) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    while (m_aAdmitted[i] != nullptr && m_aAdmitted[i] != object) i = (i + 1) & mask;
    return i;
  }
  void Grow() {
    std::vector<const void*> old(m_aAdmitted.empty() ? 64 : 2 * m_aAdmitted.size(), nullptr);
    old.swap(m_aAdmitted);
    for (const void* object : old)
      if (object != nullptr) m_aAdmitted[SlotOf(object)] = object;
  }

  // The admitted addresses, open-addressed (linear probing, at most half
  // full, a free slot null): an address is admitted once a pass, for each
  // of the body's faces, loops and curves.
  std::vector<const void*> m_aAdmitted;
  size_t m_uiAdmitted = 0;
  Table* m_pOuter = nullptr;
  mutable uint64_t m_uiTaken = 0;
};
