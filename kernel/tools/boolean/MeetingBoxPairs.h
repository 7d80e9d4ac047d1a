#pragma once
// The pairs of meeting boxes of two lists (closed intervals on every axis):
// for each box of the first list in order, the boxes of the second that
// meet it, in ascending order. Through a grid over the second list's boxes,
// so that lists of boxes of like sizes cost about their length and the
// pairs found.
#include <cstdint>
#include <utility>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgBox.h"

namespace QmKernelTools::Boolean::Tessellated {

// 0 (a failure to allocate throws).
QM_KERNEL_API int32_t CollectMeetingBoxPairs(const std::vector<QmgBox>& first, const std::vector<QmgBox>& second,
                                             std::vector<std::pair<uint32_t, uint32_t>>& pairs);
// The same within one list: each pair of meeting boxes once, (i, j) with
// i < j, by i then j. 0 (a failure to allocate throws).
QM_KERNEL_API int32_t CollectMeetingBoxPairsWithin(const std::vector<QmgBox>& boxes,
                                                   std::vector<std::pair<uint32_t, uint32_t>>& pairs);

}  // namespace QmKernelTools::Boolean::Tessellated
