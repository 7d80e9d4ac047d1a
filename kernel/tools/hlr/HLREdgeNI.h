#pragma once
// QmKernelTools::HLR::HLREdgeNI: an edge of one tessellation wire of a face,
// its point indices read from the tessellation's wire index array on first
// use.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "tools/hlr/HLREdge.h"

namespace QmKernelTools::HLR {

class QM_KERNEL_API HLREdgeNI : public HLREdge {
 public:
  HLREdgeNI(uint32_t firstIndex, uint32_t indexCount) : m_uFirstIndex(firstIndex), m_uIndexCount(indexCount) {}
  ~HLREdgeNI() override;

  // The class answers as an edge.
  int32_t FillIndices() override;
  uint32_t GetNumberOfPoints() const override;
  // The wire of another face becomes this edge's (indices read anew).
  void SetWire(uint32_t firstIndex, uint32_t indexCount);

  uint32_t m_uFirstIndex = 0;  // position in the wire index array
  uint32_t m_uIndexCount = 0;
};

}  // namespace QmKernelTools::HLR
