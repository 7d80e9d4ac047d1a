#pragma once
// QmSolidPattern: a solid fill pattern. Type id 1001502 (shared with the
// topology mapper templates), PRC type 725.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "view/QmPattern.h"

class QM_KERNEL_API QmSolidPattern : public QmPattern {
  QM_IDENTITY(QmSolidPattern)

 public:
  QmSolidPattern() = default;
  QmSolidPattern(const QmSolidPattern&) = default;
  ~QmSolidPattern() override;
};
