/*
 * Keeps running totals as values arrive and turns them into a report tree on request. The average
 * is not stored but divided out of sum and count when BuildReport runs.
 */
#include "tools/metric/tessellation/DoubleStatisticsInterface.h"

#include "base/TValue.h"

namespace QmKernelTools::Metric::Tessellation {

using QmKernel::Accessor::ReportNode;

void ValueStatistics::Add(double value) {
  ++m_ullCount;
  m_dSum += value;
  // The minimum starts at infinity, so the first finite value replaces it.
  if (m_dMinimum > value) m_dMinimum = value;
  if (value > m_dMaximum) m_dMaximum = value;
}

void DoubleStatisticsInterface::AddValue(uint32_t status, const std::string& key, double value) {
  if (status != 0) {
    ++m_ullErrorCount;
    return;
  }
  if (!key.empty()) m_mStatistics[key].Add(value);
  m_mStatistics[kGlobalKey].Add(value);
}

ReportNode DoubleStatisticsInterface::BuildReport() const {
  ReportNode root("root");
  root.AddChild(ReportNode("Nb_errors", TValue(static_cast<int64_t>(m_ullErrorCount))));
  for (const auto& [key, statistics] : m_mStatistics) {
    // The reference is to the child held by root, so the leaves below land in the report.
    ReportNode& node = root.AddChild(ReportNode(key));
    node.AddChild(ReportNode("Min", TValue(statistics.m_dMinimum)));
    node.AddChild(ReportNode("Max", TValue(statistics.m_dMaximum)));
    node.AddChild(ReportNode("Average", TValue(statistics.GetAverage())));
  }
  return root;
}

}  // namespace QmKernelTools::Metric::Tessellation
