#pragma once
// QmPolyBrepStyleLookup: the style of each entity of a poly-B-rep among
// the data's style ranges. An entity takes the style of the first range,
// in stored order, that holds its ordinal (65535 when none does). The
// ranges may come in any order, overlap or hold nothing (last before
// first): a range that no entity reaches hides none after it.
//
// Asked with ordinals that do not decrease (the order in which the
// conversions number the entities), each answer costs O(log n) in the
// ranges, amortised; a smaller ordinal starts the sweep again.
#include <cstdint>
#include <queue>
#include <set>
#include <utility>
#include <vector>

#include "base/QmKernelExport.h"
#include "tessellation/QmPolyBrepData.h"

class QM_KERNEL_API QmPolyBrepStyleLookup {
 public:
  // The ranges must outlive the lookup and stay unchanged.
  explicit QmPolyBrepStyleLookup(const QmObjectArray<QmPolyBrepStyleRange>& ranges);

  uint16_t StyleOf(int32_t ordinal);
  // The range that gives the entity its style, or null.
  const QmPolyBrepStyleRange* RangeOf(int32_t ordinal);

 private:
  void Restart();

  const QmObjectArray<QmPolyBrepStyleRange>& m_rRanges;
  // The ranges that hold something, by first ordinal.
  std::vector<uint32_t> m_aByFirst;
  std::size_t m_uiNextToOpen = 0;
  // The open ranges (first reached, last not yet passed) by stored place,
  // and by last ordinal for closing them.
  std::set<uint32_t> m_sOpen;
  std::priority_queue<std::pair<int32_t, uint32_t>, std::vector<std::pair<int32_t, uint32_t>>,
                      std::greater<std::pair<int32_t, uint32_t>>>
      m_qByLast;
  bool m_bStarted = false;
  int32_t m_iLastOrdinal = 0;
};
