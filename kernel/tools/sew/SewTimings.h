#pragma once
// The times of one sewing call, in milliseconds of clock(), with the
// scoped timer that fills them.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "base/QmKernelExport.h"

namespace QmKernelTools::Sewing {

struct QM_KERNEL_API SewTimings {
  int32_t m_iTotalSew = 0;
  int32_t m_iPreparation = 0;
  // One per merge pass, in order.
  std::vector<int32_t> m_aPasses;
  int32_t m_iTotalPass = 0;
  int32_t m_iCumulCompare = 0;
  int32_t m_iImprint = 0;
  int32_t m_iOrientate = 0;
  int32_t m_iCumulBuildMap = 0;

  // The timing report, every time in seconds; the imprint time is listed
  // before the last pass, which is the pass run after the imprint.
  std::string ToText() const;
  // Each of the seven totals is recorded as its debug-statistics event
  // once per whole second it holds (only while the registry is on).
  void RecordStatistics() const;
};

// Times its scope into a count: stores the elapsed milliseconds, or adds
// them with accumulate. A null count is not written, nor the clock read.
class SewTimer {
 public:
  SewTimer(int32_t* count, bool accumulate)
      : m_pCount(count), m_bAccumulate(accumulate), m_start(count != nullptr ? std::clock() : 0) {}
  ~SewTimer() { Stop(); }
  SewTimer(const SewTimer&) = delete;
  SewTimer& operator=(const SewTimer&) = delete;

  // Writes the count now; later stops write nothing.
  void Stop() {
    if (m_pCount == nullptr) return;
    const std::clock_t now = std::clock();
    const auto elapsed = static_cast<int32_t>((now - m_start) * 1000 / CLOCKS_PER_SEC);
    *m_pCount = m_bAccumulate ? *m_pCount + elapsed : elapsed;
    m_pCount = nullptr;
  }

 private:
  int32_t* m_pCount;
  bool m_bAccumulate;
  std::clock_t m_start;
};

}  // namespace QmKernelTools::Sewing
