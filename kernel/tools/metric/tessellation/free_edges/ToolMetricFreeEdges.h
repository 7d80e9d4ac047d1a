#pragma once
// ToolMetricFreeEdges: the edges of a tessellation used once only, compared
// by vertex index: holes and cracks. On open models the segments of the
// stored boundary wires pair with the triangle edges along them (a wire
// segment that no triangle uses is free itself). The total is that of the
// last item counted; the counts per surface class name accumulate.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "accessor/ToolsInterface.h"
#include "base/QmKernelExport.h"
#include "tools/metric/tessellation/TessellationToolInput.h"

namespace QmKernelTools::Metric::Tessellation {

struct FreeEdgeRecord {
  uint32_t m_uiSmaller = 0;
  uint32_t m_uiLarger = 0;
  uint32_t m_uiFace = 0;
};

// The report of the tools that count defects: "root" with the leaf
// "Global" (the total), then one count leaf per name in byte order.
QM_KERNEL_API QmKernel::Accessor::ReportNode BuildCountReport(uint64_t total,
                                                               const std::map<std::string, uint64_t>& counts);

class QM_KERNEL_API ToolMetricFreeEdges : public QmKernel::Accessor::ToolsInterface {
 public:
  std::string GetName() const override { return "FreeEdges"; }
  // The input rules of every tessellation tool; 200 (traced) as well for a
  // wire reaching past the wire indices.
  uint32_t Apply(const QmExtractedItem& item) override;
  QmKernel::Accessor::ReportNode GetReport() const override { return BuildCountReport(m_ullTotal, m_mCounts); }

  // The three edges of every triangle, face by face.
  static void CollectTriangleEdges(Qm3DTessData& tessellation, std::vector<FreeEdgeRecord>& out);
  // The segments of every wire of every face (open polylines): false when
  // a wire reaches past the wire indices.
  static bool CollectWireEdges(Qm3DTessData& tessellation, std::vector<FreeEdgeRecord>& out);
  // Keeps the records whose vertex pair occurs once (the order changes).
  static void KeepUnpairedEdges(std::vector<FreeEdgeRecord>& records);

  std::map<std::string, uint64_t> m_mCounts;
  uint64_t m_ullTotal = 0;
};

}  // namespace QmKernelTools::Metric::Tessellation
