#pragma once
// QmFaceTessData: the record of one face inside a computed tessellation:
// its identifiers, its style, its triangle counts and start indexes, and
// its flag bytes (the last one marks a face whose tessellation failed).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

struct QM_KERNEL_API QmFaceTessData {
  static constexpr uint16_t kNoStyle = 0xFFFF;

  QmFaceTessData() = default;
  QmFaceTessData(const QmFaceTessData&) = default;
  // Copies the record with its arrays.
  QmFaceTessData& operator=(const QmFaceTessData&) = default;
  ~QmFaceTessData() = default;

  uint32_t m_uiIdentifier = 0;
  uint32_t m_uiPersistentIdentifier = 0;
  uint16_t m_usStyle = kNoStyle;
  // Behaviour bits of the face (1: shown) and the third identifier word
  // (the PRC unique identifier) beside the two above.
  uint16_t m_usBehaviour = 1;
  uint32_t m_uiUniqueIdentifier = 0;
  QmTArray<uint32_t> m_aSizesTriangulated;
  QmTArray<uint32_t> m_aSizesWire;
  QmTArray<uint16_t> m_aStyles;
  uint32_t m_uiStartTriangulated = 0;
  uint32_t m_uiStartWire = 0;
  uint8_t m_ucReversed = 0;
  uint8_t m_ucFailed = 0;
};
