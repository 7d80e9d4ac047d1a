#pragma once
// QmDirection: a direction item (type id 1000064, PRC 234): a curve item
// with its origin and direction.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmCurve.h"

class QM_KERNEL_API QmDirection : public QmCurve {
  QM_IDENTITY(QmDirection)

 public:
  QmDirection() = default;
  ~QmDirection() override;

  uint64_t m_aullValues[4] = {0, 0, 0, 0};
};
