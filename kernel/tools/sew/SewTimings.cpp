/*
 * Turns the millisecond counts gathered by the timers of a sewing call into a text report in
 * seconds and into repeated debug events, changing none of the counts.
 */
#include "tools/sew/SewTimings.h"

#include <cmath>
#include <sstream>

#include "topology/tools/QmToolDebugEvent.h"

namespace QmKernelTools::Sewing {

namespace {

double stSeconds(int32_t milliseconds) { return milliseconds * 0.001; }

}  // namespace

std::string SewTimings::ToText() const {
  std::ostringstream text;
  text << "\n"
       << "### Sew Timings ###\n"
       << "Total sew " << stSeconds(m_iTotalSew) << "\n"
       << "Total preparation " << stSeconds(m_iPreparation) << "\n"
       << "Total pass " << stSeconds(m_iTotalPass) << "\n";
  for (size_t i = 0; i < m_aPasses.size(); ++i) {
    // With three passes the imprint line comes after the second; with a single pass it comes
    // before that one, and with no pass it is not printed.
    if (i + 1 == m_aPasses.size()) text << "Total imprint " << stSeconds(m_iImprint) << "\n";
    text << "    Pass " << stSeconds(m_aPasses[i]) << "\n";
  }
  text << "Total cumul compare " << stSeconds(m_iCumulCompare) << "\n"
       << "Total orientate brepmodel " << stSeconds(m_iOrientate) << "\n"
       << "Total cumul build map " << stSeconds(m_iCumulBuildMap) << "\n";
  return text.str();
}

void SewTimings::RecordStatistics() const {
  // Leaves early so that no event is sent while the statistics are off.
  if (!AreDebugStatisticsEnabled()) return;
  const struct {
    const char* name;
    int32_t milliseconds;
  } totals[] = {
      {"SEW_TOTAL_TIME", m_iTotalSew},         {"SEW_TOTAL_TIME_HEAL", m_iPreparation},
      {"SEW_TOTAL_TIME_PASS", m_iTotalPass},   {"SEW_TOTAL_TIME_BUILMAP", m_iCumulBuildMap},
      {"SEW_TOTAL_TIME_IMPRINT", m_iImprint},  {"SEW_TOTAL_TIME_COMPARE", m_iCumulCompare},
      {"SEW_TOTAL_TIME_ORIENTATE", m_iOrientate},
  };
  for (const auto& total : totals) {
    // Part seconds are dropped: 2700 ms gives two events, and 999 ms gives none.
    const double seconds = std::floor(stSeconds(total.milliseconds));
    for (double s = 0; s < seconds; s += 1) QmToolDebugEvent(total.name);
  }
}

}  // namespace QmKernelTools::Sewing
