#pragma once
// QmGDTRichText: a feature control frame in the flow of a rich text. No type identity;
// its content comes with the markup rich text.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmBaseRichText.h"

class QM_KERNEL_API QmGDTRichText : public QmBaseRichText {
  QM_WITHOUT_IDENTITY(QmGDTRichText)

 public:
  QmGDTRichText() = default;
  QmGDTRichText(const QmGDTRichText&) = default;
  ~QmGDTRichText() override;
};
