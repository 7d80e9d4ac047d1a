#pragma once
// ToolTrianglesWithNeighbors: a per-triangle metric tool that knows, for
// every triangle of the current item, the triangles sharing one of its
// edges. PreApply indexes all triangles of the item by edge (two vertex
// indices, smaller first, whatever the face), PostApply drops the index.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/QmKernelExport.h"
#include "tools/metric/tessellation/ToolTriangles.h"

namespace QmKernelTools::Metric::Tessellation {

class QM_KERNEL_API TriangleNeighbourData {
 public:
  // Appends every triangle of the input's tessellation, face by face.
  void Build(const TessellationToolInput& input);
  void Clear();

  // The triangles other than itself that share an edge with the triangle,
  // in ascending number order, each once.
  std::vector<const TriangleOnTessDataWithTopo*> GetNeighbours(const QmKernel::Tessellation::TriangleIndices& triangle) const;

  std::vector<TriangleOnTessDataWithTopo> m_aTriangles;
  // (face index, triangle index) -> triangle number.
  std::unordered_map<uint64_t, uint32_t> m_mTriangleIndex;
  // (smaller vertex index, larger vertex index) -> triangle numbers.
  std::unordered_map<uint64_t, std::vector<uint32_t>> m_mEdgeIndex;
};

class QM_KERNEL_API ToolTrianglesWithNeighbors : public ToolTriangles {
 public:
  // The input rules of every tessellation tool, then a fresh index.
  uint32_t PreApply(const QmExtractedItem& item) override;
  uint32_t PostApply(const QmExtractedItem& item) override;

  const TriangleNeighbourData& GetNeighbourData() const { return m_oNeighbours; }

 private:
  TriangleNeighbourData m_oNeighbours;
};

}  // namespace QmKernelTools::Metric::Tessellation
