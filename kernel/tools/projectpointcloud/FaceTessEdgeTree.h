#pragma once
// FaceTessEdgeTree: the tessellation wire segments of one face of the
// point-cloud projection in a spatial tree (one segment per leaf), to find
// the face's wire nearest a point. Vertex indexes are those of the first
// float of a vertex in the projection's merged coordinates.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "tools/spacepartitionning/SpacePartitionTree.h"

class Qm3DTessData;

namespace QmKernelTools::ProjectPointCloud {

struct WireSegment {
  uint32_t m_uiFirst = 0;
  uint32_t m_uiSecond = 0;
  uint32_t m_uiWire = 0;
};

class QM_KERNEL_API FaceTessEdgeTree : public SpacePartition::Tree {
 public:
  FaceTessEdgeTree() : Tree(1) {}

  // One segment per pair of consecutive points of each wire of the face,
  // the point indexes shifted by the tessellation's offset in the merged
  // coordinates. -1 for a wire past the wire index array.
  int32_t AddFaceWires(Qm3DTessData& tessellation, uint32_t face, uint32_t vertexOffset);
  // The segment boxes and the tree over them; nothing without segments.
  // -1 for a segment past the coordinates; a failing split's status.
  int32_t Build(const QmTArray<float>& coordinates);
  // The wire of the segment nearest the point within maxDistance: wire -1
  // and distance maxDistance when none is.
  void FindNearestWire(const double point[3], const QmTArray<float>& coordinates, double maxDistance,
                       uint32_t& wire, double& distance) const;

  const std::vector<WireSegment>& GetSegments() const { return m_aSegments; }
  uint32_t GetDepth() const { return m_uiDepth; }

 private:
  std::vector<WireSegment> m_aSegments;
  uint32_t m_uiDepth = 0;
};

}  // namespace QmKernelTools::ProjectPointCloud
