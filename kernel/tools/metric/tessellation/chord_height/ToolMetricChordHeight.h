#pragma once
// ToolMetricChordHeight: the per-triangle metric of the distance from a
// triangle's centroid to the surface of its face. Each projection starts
// from the surface parameters cached for one of the triangle's vertices
// (local projection inside the face's domain, kept when it ends on a foot
// point: orthogonal to the surface), else projects globally; the
// parameters of the foot point are cached for the vertices that have none
// yet. The cache holds one surface at a time: a triangle on another
// surface empties it.
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "base/QmKernelExport.h"
#include "tools/metric/tessellation/ToolTriangles.h"

class QmgSurface;

namespace QmKernelTools::Metric::Tessellation {

struct QM_KERNEL_API ChordHeightCache {
  std::map<std::pair<const QmgSurface*, uint32_t>, std::pair<double, double>> m_mEntries;
  const QmgSurface* m_pCurrentSurface = nullptr;
};

class QM_KERNEL_API ToolMetricChordHeight : public ToolTriangles {
 public:
  static constexpr double kProjectionTolerance = 5e-9;

  std::string GetName() const override { return "ChordHeight"; }
  // 200 (traced) for a triangle without face or surface; -1 when neither
  // projection gives a foot point.
  uint32_t ComputeTriangleValue(const TriangleOnTessDataWithTopo& triangle, double& value) override;

  const ChordHeightCache& GetCache() const { return m_oCache; }

 private:
  ChordHeightCache m_oCache;
};

}  // namespace QmKernelTools::Metric::Tessellation
