#pragma once
// QmFractionRichText: a rich-text fraction (numerator over denominator). No type identity;
// its content comes with the markup rich text.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmBaseRichText.h"

class QM_KERNEL_API QmFractionRichText : public QmBaseRichText {
  QM_WITHOUT_IDENTITY(QmFractionRichText)

 public:
  QmFractionRichText() = default;
  QmFractionRichText(const QmFractionRichText&) = default;
  ~QmFractionRichText() override;
};
