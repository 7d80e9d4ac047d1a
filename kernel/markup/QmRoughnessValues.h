#pragma once
// QmRoughnessValues: the values of a roughness symbol: its kind, the
// values around the symbol, the index of its lay symbol and its scale.
// No type identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmRoughnessValues : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmRoughnessValues)

 public:
  // Zeros, lay index -1, scale 1.0.
  QmRoughnessValues() = default;
  QmRoughnessValues(const QmRoughnessValues&) = default;
  ~QmRoughnessValues() override;

  double m_adValues[9] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  int32_t m_iLayIndex = -1;
  double m_dScale = 1.0;
};
