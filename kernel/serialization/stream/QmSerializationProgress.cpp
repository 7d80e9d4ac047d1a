/*
 * Turns a count of finished items into positions from 1 to 20 for the host. Start fixes the total,
 * Advance compares the whole twentieths before and after an item, and Stop clears the mode, so
 * that later kCounting advances return at once.
 */
#include "serialization/stream/QmSerializationProgress.h"

#include "base/TPrintFunctions.h"

void QmSerializationProgress::Start(uint32_t total) {
  m_uiCounter = 0;
  if (m_pCallbacks == nullptr || total == 0) {
    Stop();
    return;
  }
  m_ucMode = kCounting;
  m_uiTotal = total;
  if (m_pCallbacks->m_progressSize != nullptr) m_pCallbacks->m_progressSize(static_cast<int32_t>(kSteps));
}

void QmSerializationProgress::Stop() {
  m_ucMode = 0;
  m_uiTotal = 0;
  m_uiCounter = 0;
}

void QmSerializationProgress::Advance(uint8_t mode) {
  if (m_ucMode != mode) return;
  if (m_uiTotal != 0) {
    // With a total of 40 and a counter of 1, before is 20 / 40 = 0 and after is 40 / 40 = 1, so
    // position 1 is reported. The product is taken in 64 bits and cannot overflow.
    const uint64_t done = uint64_t{m_uiCounter} * kSteps;
    const uint64_t before = done / m_uiTotal;
    const uint64_t after = (done + kSteps) / m_uiTotal;
    // The counter may run past the total when the estimate was short: the
    // position then stays at the last step.
    if (after != before && after <= kSteps && m_pCallbacks != nullptr && m_pCallbacks->m_progressPosition != nullptr)
      m_pCallbacks->m_progressPosition(static_cast<int32_t>(after));
  }
  ++m_uiCounter;
}

bool QmSerializationProgress::IsStopRequested() const { return IsProgressStopRequested(m_pCallbacks); }
