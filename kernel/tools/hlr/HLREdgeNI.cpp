/*
 * Delays copying a wire's point indices out of the tessellation until they are needed. SetWire or
 * the constructor only notes a range, FillIndices copies it once, and until then the point count
 * comes from the noted range.
 */
#include "tools/hlr/HLREdgeNI.h"

#include "base/QmStrongAssertFailed.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tessellation/Qm3DTessData.h"
#include "tools/hlr/HLRFace.h"
#include "tools/hlr/HLRObjectData.h"

namespace QmKernelTools::HLR {

namespace {
constexpr const char16_t* kUnit = u"tools/hlr/hlr_edgeni";
}

HLREdgeNI::~HLREdgeNI() = default;

uint32_t HLREdgeNI::GetNumberOfPoints() const {
  return (m_ucFlags & kIndicesFilled) != 0 ? static_cast<uint32_t>(m_aPointIndices.size()) : m_uIndexCount;
}

void HLREdgeNI::SetWire(uint32_t firstIndex, uint32_t indexCount) {
  m_uFirstIndex = firstIndex;
  m_uIndexCount = indexCount;
  m_ucFlags = static_cast<uint8_t>(m_ucFlags & ~kIndicesFilled);
  m_aPointIndices.clear();
}

int32_t HLREdgeNI::FillIndices() {
  if ((m_ucFlags & kIndicesFilled) != 0) return 0;
  // Either face can lead to the tessellation, so at least one must be set before the first call.
  const HLRFace* face = m_pFace1 != nullptr ? m_pFace1 : m_pFace2;
  const Qm3DTessData* tessellation =
      face != nullptr && face->m_pObjectData != nullptr ? face->m_pObjectData->m_pTessellation : nullptr;
  if (tessellation == nullptr) {
    QmKGeomTraceError(200, kUnit, __LINE__, 0);
    return 200;
  }
  const QmTArray<unsigned int>& indexes = tessellation->m_aWireIndexes;
  // Summed in 64 bits: 4294967290 + 10 would wrap to 4 in 32 bits and pass as a valid range.
  if (uint64_t{m_uFirstIndex} + m_uIndexCount > indexes.GetCount()) ThrowStrongAssertFailed();
  m_aPointIndices.assign(indexes.GetData() + m_uFirstIndex, indexes.GetData() + m_uFirstIndex + m_uIndexCount);
  m_ucFlags |= kIndicesFilled;
  return 0;
}

}  // namespace QmKernelTools::HLR
