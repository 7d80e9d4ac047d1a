#pragma once
// QmPattern: the root of the fill patterns of drawings. Type id 1001500.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmPRCBase.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmPattern : public QmPRCBase {
  QM_IDENTITY(QmPattern)

 public:
  QmPattern() = default;
  QmPattern(const QmPattern&) = default;
  ~QmPattern() override;
};
