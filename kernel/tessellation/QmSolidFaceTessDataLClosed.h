#pragma once
// QmSolidFaceTessDataLClosed: the tessellation of a face closed along one
// parameter direction (type id 1000083); it keeps the indexes of the seam.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"

class QM_KERNEL_API QmSolidFaceTessDataLClosed : public QmSolidFaceTessData {
  QM_IDENTITY(QmSolidFaceTessDataLClosed)

 public:
  // The face defaults (no pool, flag 1, no styles), an empty seam.
  QmSolidFaceTessDataLClosed();
  ~QmSolidFaceTessDataLClosed() override;

  // Its own style indexes are copied into the array. 0.
  uint32_t GetStyleIndexes(QmTArray<uint16_t>& out) const override;

  uint64_t m_aullSeam[2] = {0, 0};
  // The closing stripe sets along the seam and the closing numbers.
  QmArrayBase<QmCstPtr<QmArrayOfStripes>> m_aClosingStripeSets;
  QmTArray<int> m_aSeamIndexes;
  uint8_t m_ucSeamFlags = 0;
  // 1 when the first closed loop is the rectangle of the whole domain (the
  // face covers its whole surface).
  uint8_t m_ucDomainOuter = 0;
  QmTArray<uint16_t> m_aStyleIndexes;
};
