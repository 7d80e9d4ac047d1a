#pragma once
// QmRichText: a rich-text run of text in one font. No type identity;
// its content comes with the markup rich text.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmBaseRichText.h"

class QM_KERNEL_API QmRichText : public QmBaseRichText {
  QM_WITHOUT_IDENTITY(QmRichText)

 public:
  QmRichText() = default;
  QmRichText(const QmRichText&) = default;
  ~QmRichText() override;
};
