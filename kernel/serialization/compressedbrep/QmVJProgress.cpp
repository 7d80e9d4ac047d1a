/*
 * Answers the stop query from the callback table and passes progress to the host only when another
 * twentieth of the total is reached.
 */
#include "serialization/compressedbrep/QmVJProgress.h"

#include "base/TPrintFunctions.h"

bool IsProgressStopRequested(const QmVJProgress& holder) { return IsProgressStopRequested(holder.m_pCallbacks); }

void ReportVJProgress(QmVJProgress& holder, uint8_t enabled) {
  if (holder.m_ucEnabled == enabled && holder.m_uiTotal != 0) {
    // 64-bit: twenty times the count of a large body does not fit in 32.
    const uint64_t done = holder.m_uiDone;
    const uint64_t before = done * 20u / holder.m_uiTotal;
    const uint64_t after = (done * 20u + 20u) / holder.m_uiTotal;
    // With a total of 40, the first item gives 0 and 0 and stays silent; the second gives 0 and 1
    // and reports 1.
    if (before != after && holder.m_pCallbacks != nullptr && holder.m_pCallbacks->m_progressPosition != nullptr)
      holder.m_pCallbacks->m_progressPosition(static_cast<int32_t>(after));
  }
  ++holder.m_uiDone;
}
