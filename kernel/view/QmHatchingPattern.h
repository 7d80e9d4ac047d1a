#pragma once
// QmHatchingPattern: a hatching fill pattern. Type id 1001501 (shared
// with QmBrepDataTopoMapper), PRC type 724.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "view/QmPattern.h"

class QM_KERNEL_API QmHatchingPattern : public QmPattern {
  QM_IDENTITY(QmHatchingPattern)

 public:
  QmHatchingPattern() = default;
  QmHatchingPattern(const QmHatchingPattern&) = default;
  ~QmHatchingPattern() override;
};
