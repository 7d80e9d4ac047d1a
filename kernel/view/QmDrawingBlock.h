#pragma once
// QmDrawingBlock: a block of a drawing (a group of drawing entities).
// Type id 1000163, PRC type 1307.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "view/QmDrawingRepresentationItem.h"

class QM_KERNEL_API QmDrawingBlock : public QmDrawingRepresentationItem {
  QM_IDENTITY(QmDrawingBlock)

 public:
  QmDrawingBlock() = default;
  QmDrawingBlock(const QmDrawingBlock&) = default;
  ~QmDrawingBlock() override;
};
