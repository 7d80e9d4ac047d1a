#pragma once
// QmKernelTools::Boolean::Tessellated::BorderSideClasses: the sides on the
// borders of the triangle faces a classification went through, each with
// the class of the triangle that listed it (kClassNone once a second
// triangle listed it), by side key (the smaller point offset in the high
// half). An open-addressing table: a side is listed with no allocation
// once the table has grown, and Clear keeps its room.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"

namespace QmKernelTools::Boolean::Tessellated {

class QM_KERNEL_API BorderSideClasses {
 public:
  bool empty() const { return m_uiCount == 0; }
  size_t size() const { return m_uiCount; }
  // Lists the side with the class, or, when it is listed already, gives it
  // kClassNone (two triangles of the faces gone through have it).
  void List(uint64_t side, uint8_t sideClass);
  // Sets the side's class, listing it when it is not.
  void Set(uint64_t side, uint8_t sideClass);
  // The side's class, or nullptr when the side is not listed.
  const uint8_t* Find(uint64_t side) const;
  // No side listed; the room is kept unless it is large.
  void Clear();

 private:
  struct Slot {
    uint64_t side = 0;
    uint8_t sideClass = 0;
    bool used = false;
  };
  // The slot of the side: its own, or the free one it would take.
  size_t SlotOf(uint64_t side) const;
  // The slot the side takes, the table grown first when half full.
  Slot& Take(uint64_t side, bool& fresh);

  std::vector<Slot> m_aSlots;
  std::vector<uint32_t> m_aUsed;
  size_t m_uiCount = 0;
};

}  // namespace QmKernelTools::Boolean::Tessellated
