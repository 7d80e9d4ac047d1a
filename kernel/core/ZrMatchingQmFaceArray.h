#pragma once
// ZrMatchingQmFaceArray: a block of face pointers (not counted) with a
// real value, exported for reader modules.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"

class QmFace;

class QM_KERNEL_API ZrMatchingQmFaceArray : public QmMemoryManageableObject {
 public:
  ZrMatchingQmFaceArray() = default;
  // Adopts the block (C heap, count face pointers).
  ZrMatchingQmFaceArray(uint32_t count, QmFace** faces, double value);
  // A new block with the same face pointers, the same value.
  ZrMatchingQmFaceArray(const ZrMatchingQmFaceArray& other);
  ZrMatchingQmFaceArray& operator=(const ZrMatchingQmFaceArray&) = delete;
  // Frees the block.
  ~ZrMatchingQmFaceArray() override;

  uint32_t m_uiCount = 0;
  QmFace** m_ppFaces = nullptr;
  double m_dValue = 0.0;
};
