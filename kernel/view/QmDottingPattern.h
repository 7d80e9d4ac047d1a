#pragma once
// QmDottingPattern: a dotting fill pattern. Type id 1001503 (shared with
// a topology mapper), PRC type 723.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "view/QmPattern.h"

class QM_KERNEL_API QmDottingPattern : public QmPattern {
  QM_IDENTITY(QmDottingPattern)

 public:
  QmDottingPattern() = default;
  QmDottingPattern(const QmDottingPattern&) = default;
  ~QmDottingPattern() override;
};
