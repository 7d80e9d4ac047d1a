#pragma once
// QmLinesRichText: a rich-text part made of lines of text; its content
// comes with the markup rich text. No type identity.
#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmBaseRichText.h"

class QM_KERNEL_API QmLinesRichText : public QmBaseRichText {
  QM_WITHOUT_IDENTITY(QmLinesRichText)

 public:
  QmLinesRichText() = default;
  QmLinesRichText(const QmLinesRichText&) = default;
  ~QmLinesRichText() override;
};
