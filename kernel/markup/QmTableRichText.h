#pragma once
// QmTableRichText: a rich-text table block. No type identity;
// its content comes with the markup rich text.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmBaseRichText.h"

class QM_KERNEL_API QmTableRichText : public QmBaseRichText {
  QM_WITHOUT_IDENTITY(QmTableRichText)

 public:
  QmTableRichText() = default;
  QmTableRichText(const QmTableRichText&) = default;
  ~QmTableRichText() override;
};
