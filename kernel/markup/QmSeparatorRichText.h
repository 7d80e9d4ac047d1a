#pragma once
// QmSeparatorRichText: a rich-text separator block. No type identity;
// its content comes with the markup rich text.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmBaseRichText.h"

class QM_KERNEL_API QmSeparatorRichText : public QmBaseRichText {
  QM_WITHOUT_IDENTITY(QmSeparatorRichText)

 public:
  QmSeparatorRichText() = default;
  QmSeparatorRichText(const QmSeparatorRichText&) = default;
  ~QmSeparatorRichText() override;
};
