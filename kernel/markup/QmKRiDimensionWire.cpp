#include "markup/QmKRiDimensionWire.h"

#include <cstring>

#include "base/CheckedAllocation.h"

QmKRiDimensionWire::QmKRiDimensionWire(const QmKRiDimensionWire& other)
    : QmMemoryManageableObject(other), m_adParameters(other.m_adParameters) {
  for (int i = 0; i < 3; ++i) {
    m_aBlocks[i].m_pdPoints = CopyPoints(other.m_aBlocks[i]);
    if (m_aBlocks[i].m_pdPoints != nullptr) m_aBlocks[i].m_uiPointCount = other.m_aBlocks[i].m_uiPointCount;
  }
}

QmKRiDimensionWire::~QmKRiDimensionWire() {
  for (int i = 2; i >= 0; --i) {
    SafeFree(m_aBlocks[i].m_pdPoints);
    m_aBlocks[i].m_pdPoints = nullptr;
    m_aBlocks[i].m_uiPointCount = 0;
  }
}

double* QmKRiDimensionWire::CopyPoints(const Block& block) {
  if (block.m_pdPoints == nullptr || block.m_uiPointCount == 0) return nullptr;
  const uint32_t bytes = CheckedMultiplyUInt32(CheckedMultiplyUInt32(block.m_uiPointCount, 3), sizeof(double));
  auto* points = static_cast<double*>(AllocateZeroed(bytes));
  std::memcpy(points, block.m_pdPoints, bytes);
  return points;
}

QmKRiDimensionWireRadius::~QmKRiDimensionWireRadius() = default;
