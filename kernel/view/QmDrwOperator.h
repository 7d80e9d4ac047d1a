#pragma once
// QmDrwOperator: an operator block of a drawing. Type id 1000169, PRC
// type 1308.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "view/QmDrawingBlock.h"

class QM_KERNEL_API QmDrwOperator : public QmDrawingBlock {
  QM_IDENTITY(QmDrwOperator)

 public:
  QmDrwOperator() = default;
  QmDrwOperator(const QmDrwOperator&) = default;
  ~QmDrwOperator() override;
};
