#pragma once
// QmTableRow: a row of a markup table. Type id 1000662.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmTableRow : public QmMemoryManageableObject {
  QM_IDENTITY(QmTableRow)

 public:
  QmTableRow() = default;
  QmTableRow(const QmTableRow&) = default;
  ~QmTableRow() override;
};
