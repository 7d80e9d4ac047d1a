#pragma once
// QmAnyTessDataPointer: a counted reference to a stored tessellation with
// the index of the part of it that is meant (-1: the whole).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QmAnyTessData;

class QM_KERNEL_API QmAnyTessDataPointer : public QmMemoryManageableObject {
  QM_IDENTITY(QmAnyTessDataPointer)

 public:
  QmAnyTessDataPointer() = default;
  QmAnyTessDataPointer(const QmAnyTessDataPointer&) = delete;
  QmAnyTessDataPointer& operator=(const QmAnyTessDataPointer&) = delete;
  // Releases the tessellation.
  ~QmAnyTessDataPointer() override;

  QmCstPtr<QmAnyTessData> m_pTessData;
  int32_t m_iIndex = -1;
};
