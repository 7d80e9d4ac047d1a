#pragma once
// QmTableCell: a cell of a markup table. Type id 1000661.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmTableCell : public QmMemoryManageableObject {
  QM_IDENTITY(QmTableCell)

 public:
  QmTableCell() = default;
  QmTableCell(const QmTableCell&) = default;
  ~QmTableCell() override;
};
