#pragma once
// DoubleStatisticsInterface: the statistics of the per-triangle metric
// tools: per key (a surface class name) and under "Global", the number of
// measured triangles with the minimum, maximum and sum of their values;
// and the number of triangles that could not be measured.
#include <cstdint>
#include <limits>
#include <map>
#include <string>

#include "accessor/ReportNode.h"
#include "base/QmKernelExport.h"

namespace QmKernelTools::Metric::Tessellation {

struct ValueStatistics {
  uint64_t m_ullCount = 0;
  double m_dMinimum = std::numeric_limits<double>::infinity();
  double m_dMaximum = 0.0;
  double m_dSum = 0.0;

  void Add(double value);
  double GetAverage() const { return m_ullCount == 0 ? 0.0 : m_dSum / static_cast<double>(m_ullCount); }
};

class QM_KERNEL_API DoubleStatisticsInterface {
 public:
  static constexpr const char* kGlobalKey = "Global";

  // A failing status counts one error and nothing else; a value goes to
  // its key's entry (when the key is not empty) and to "Global".
  void AddValue(uint32_t status, const std::string& key, double value);
  // "root": the leaf "Nb_errors", then per key in byte order an inner node
  // with the leaves "Min", "Max" and "Average".
  QmKernel::Accessor::ReportNode BuildReport() const;

  std::map<std::string, ValueStatistics> m_mStatistics;
  uint64_t m_ullErrorCount = 0;
};

}  // namespace QmKernelTools::Metric::Tessellation
