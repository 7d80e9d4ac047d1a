#pragma once
// QmStoredTessData: a stored tessellation with its 16-bit state word (type
// id 1000214). The surface forms set their own starting state.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/anytessdata/QmAnyTessData.h"

class QM_KERNEL_API QmStoredTessData : public QmAnyTessData {
  QM_IDENTITY(QmStoredTessData)

 public:
  QmStoredTessData() = default;
  ~QmStoredTessData() override;

  uint16_t GetState() const { return m_usState; }

  uint32_t m_uiValue = 0;
  uint16_t m_usState = 0;
};
