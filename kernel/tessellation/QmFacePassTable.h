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
#include <unordered_set>

template <class Table>
class QmFacePassTable {
 public:
  QmFacePassTable(const QmFacePassTable&) = delete;
  QmFacePassTable& operator=(const QmFacePassTable&) = delete;

  // This thread's installed table (null when there is none).
  static Table* Installed() { return Table::ThreadSlot(); }

  // The object (null: nothing) lives as long as the table.
  void Admit(const void* object) {
    if (object != nullptr) m_oAdmitted.insert(object);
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

  bool IsAdmitted(const void* object) const { return m_oAdmitted.count(object) != 0; }
  void CountTaken() const { ++m_uiTaken; }

 private:
  std::unordered_set<const void*> m_oAdmitted;
  Table* m_pOuter = nullptr;
  mutable uint64_t m_uiTaken = 0;
};
