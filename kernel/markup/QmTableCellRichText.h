#pragma once
// QmTableCellRichText: a cell of a rich-text table row. No type identity;
// its content comes with the markup rich text.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmTableCellRichText : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmTableCellRichText)

 public:
  QmTableCellRichText() = default;
  QmTableCellRichText(const QmTableCellRichText&) = default;
  ~QmTableCellRichText() override;
};
