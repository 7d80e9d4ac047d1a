#pragma once
// QmStoredFaceTessData: the face record of a stored raw solid tessellation:
// the face's identifiers, style and the sizes of its triangle entities.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

struct QM_KERNEL_API QmStoredFaceTessData {
  static constexpr uint16_t kNoStyle = 0xFFFF;

  QmStoredFaceTessData() = default;
  QmStoredFaceTessData(const QmStoredFaceTessData&) = default;
  QmStoredFaceTessData& operator=(const QmStoredFaceTessData&) = default;
  ~QmStoredFaceTessData() = default;

  uint32_t m_uiIdentifier = 0;
  uint32_t m_uiPersistentIdentifier = 0;
  uint16_t m_usStyle = kNoStyle;
  QmTArray<uint32_t> m_aSizes;
};
