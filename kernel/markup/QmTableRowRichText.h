#pragma once
// QmTableRowRichText: a row of a rich-text table. No type identity;
// its content comes with the markup rich text.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmTableRowRichText : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmTableRowRichText)

 public:
  QmTableRowRichText() = default;
  QmTableRowRichText(const QmTableRowRichText&) = default;
  ~QmTableRowRichText() override;
};
