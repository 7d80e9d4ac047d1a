#pragma once
// TessEdgeSegmentMap: for every segment of the tessellation wires of the
// point-cloud projection (a pair of vertex indexes into the merged
// coordinates) the faces and wires on both sides. Records come from
// blocks of 1000 and hang in one list per lower vertex index.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"

namespace QmKernelTools::ProjectPointCloud {

struct TessEdgeSegment {
  TessEdgeSegment* m_pNext = nullptr;
  uint32_t m_uiHigh = 0xFFFFFFFFu;
  uint32_t m_uiFaceA = 0xFFFFFFFFu;
  uint32_t m_uiFaceB = 0xFFFFFFFFu;
  uint32_t m_uiWireA = 0xFFFFFFFFu;
  uint32_t m_uiWireB = 0xFFFFFFFFu;
};

class QM_KERNEL_API TessEdgeSegmentMap {
 public:
  explicit TessEdgeSegmentMap(uint32_t heads);
  TessEdgeSegmentMap(const TessEdgeSegmentMap&) = delete;
  TessEdgeSegmentMap& operator=(const TessEdgeSegmentMap&) = delete;
  ~TessEdgeSegmentMap();

  // The segment (a, b) in either order: a segment met before takes the
  // face and wire into its second slots when its first ones are taken.
  void AddSegment(uint32_t a, uint32_t b, uint32_t face, uint32_t wire);
  // The record of the segment, null when it was never added.
  const TessEdgeSegment* Find(uint32_t a, uint32_t b) const;

 private:
  static constexpr uint32_t kBlockSize = 1000;
  std::vector<TessEdgeSegment*> m_aBlocks;
  TessEdgeSegment* m_pFree = nullptr;
  uint32_t m_uiFreeLeft = 0;
  std::vector<TessEdgeSegment*> m_aHeads;
};

}  // namespace QmKernelTools::ProjectPointCloud
