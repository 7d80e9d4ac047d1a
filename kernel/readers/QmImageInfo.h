#pragma once
// QmImageInfo: a picture a reader found in a file: its format (-1 when not
// known), its size in bytes and its data (a block from the C heap, owned).
#include <cstdint>

#include "base/QmKernelExport.h"

class QM_KERNEL_API QmImageInfo {
 public:
  QmImageInfo() = default;
  QmImageInfo(const QmImageInfo&) = delete;
  QmImageInfo& operator=(const QmImageInfo&) = delete;
  // Frees the data block.
  virtual ~QmImageInfo();

  int32_t m_iFormat = -1;
  uint32_t m_uiSize = 0;
  uint8_t* m_pData = nullptr;
};
