#pragma once
// QmDimLineSymbol: the end symbol of a dimension line: its kind, its
// colour index, its size, an option and its angle in degrees. Type id
// 1000635.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmDimLineSymbol : public QmMemoryManageableObject {
  QM_IDENTITY(QmDimLineSymbol)

 public:
  // Kind 0, colour -1, size 1.0, option 0, angle 30.0.
  QmDimLineSymbol() = default;
  QmDimLineSymbol(const QmDimLineSymbol&) = default;
  ~QmDimLineSymbol() override;

  uint32_t m_uiKind = 0;
  int32_t m_iColor = -1;
  float m_fSize = 1.0f;
  uint32_t m_uiOption = 0;
  float m_fAngle = 30.0f;
  // The second symbol value (the size is the first, the angle the third).
  float m_fSecondValue = 0.0f;
};
